/*
 * Lets the user choose which scenes a reading covers, with a row of mode buttons above a stack of
 * four panels. The choice is held in m_scope, and the widgets only mirror it. A control's handler
 * writes to m_scope and calls changed(), which runs refresh() to bring the widgets into line and
 * then emits scopeChanged(). While refresh() and refreshChecks() set widgets from code,
 * m_refreshing is true, and the picker and checkbox handlers return at once so that the update is
 * not taken for user input.
 */
#include "app/readaloud/scene_scope_selector_widget.h"
#include "app/kit/symbol_icon.h"
#include "app/kit/menu_text.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvex {

namespace {

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QLabel *emphasis(QWidget *parent)
{
    auto *label = new QLabel(parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

QPushButton *chip(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    // Inside a dialog an auto-default button would take the Enter key from the dialog's own
    // default button once focused.
    button->setAutoDefault(false);
    button->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 10px; border-radius: 10px; "
                                         "background: palette(button); }"));
    return button;
}

QPushButton *linkButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: palette(link); border: none; }"));
    return button;
}

// The number serves both as the button's id in m_modeGroup and as the page index in m_panels, so
// the enumerators' values have to match the order in which the constructor adds the panels.
int modeIndex(ScopeMode mode) { return int(mode); }

} // namespace

SceneScopeSelectorWidget::SceneScopeSelectorWidget(SceneScope scope, std::vector<SceneRow> rows,
                                                   std::optional<int> currentSceneIndex, std::vector<ScopeMode> modes,
                                                   QWidget *parent)
    : QWidget(parent), m_scope(std::move(scope)), m_rows(std::move(rows)), m_currentSceneIndex(currentSceneIndex),
      m_modes(std::move(modes))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *modeRow = new QHBoxLayout;
    modeRow->setSpacing(0);
    m_modeGroup = new QButtonGroup(this);
    m_modeGroup->setExclusive(true);
    // Only the modes passed in get a button, while all four panels are built regardless. A scope
    // whose mode has no button can therefore still show its panel.
    for (const ScopeMode mode : m_modes) {
        auto *button = new QPushButton(segmentTitle(mode), this);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setToolTip(QStringLiteral("Choose how much of the script to read"));
        button->setAccessibleName(QStringLiteral("Read scope: ") + segmentTitle(mode));
        m_modeGroup->addButton(button, modeIndex(mode));
        modeRow->addWidget(button);
    }
    modeRow->addStretch(1);
    column->addLayout(modeRow);

    m_panels = new QStackedWidget(this);
    // The order is fixed by modeIndex(): whole script, range, individual, from cursor. Swapping
    // two lines would show the wrong panel for a mode.
    m_panels->addWidget(makeWholePanel());
    m_panels->addWidget(makeRangePanel());
    m_panels->addWidget(makeIndividualPanel());
    m_panels->addWidget(makeFromCursorPanel());
    column->addWidget(m_panels);

    // idClicked fires on a user's click and not on setChecked(), so refresh() can tick a button
    // without coming back here.
    connect(m_modeGroup, &QButtonGroup::idClicked, this, [this](int id) { setMode(ScopeMode(id)); });
    // Calls refresh() and not changed(), so no scopeChanged() is emitted during construction; an
    // owner reads the opening scope itself.
    refresh();
}

QWidget *SceneScopeSelectorWidget::makeWholePanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(6);
    auto *icon = new QLabel(panel);
    icon->setPixmap(standardSymbolIcon(QStyle::SP_FileIcon, style()).pixmap(26, 26));
    icon->setAlignment(Qt::AlignHCenter);
    column->addWidget(icon);
    QLabel *title = emphasis(panel);
    title->setText(QStringLiteral("The entire script"));
    column->addWidget(title);
    m_wholeCount = caption(SceneScopeSelector::sceneCountText(m_rows), panel);
    m_wholeCount->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_wholeCount);
    column->addStretch(1);
    return panel;
}

QWidget *SceneScopeSelectorWidget::makeRangePanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // One picker above the other, each the panel's full width: side by side they cut scene
    // headings short. The list opens wide enough for the longest heading, and the chosen one is
    // in the tooltip should it still not fit.
    auto *pickers = new QVBoxLayout;
    pickers->setSpacing(8);
    // Builds one labelled picker and stores it through the reference, so the same code fills
    // m_from and m_to. The combo must be passed as the member itself, since refresh() and the
    // handlers below use it from there.
    const auto picker = [&](const QString &label, const QString &accessible, QComboBox *&combo) {
        auto *box = new QVBoxLayout;
        box->setSpacing(4);
        box->addWidget(caption(label, panel));
        combo = new QComboBox(panel);
        combo->setAccessibleName(accessible);
        int widest = 0;
        for (const SceneRow &row : m_rows) {
            // The scene index travels as item data, because the scope stores indices and not list
            // positions. refresh() finds the entry again with findData().
            combo->addItem(row.label, row.index);
            widest = std::max(widest, combo->fontMetrics().horizontalAdvance(row.label));
        }
        combo->setMinimumContentsLength(14);
        // Sizes the closed picker by the 14 characters set above and not by its longest entry, so
        // a long heading cannot force the panel wider.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        combo->view()->setTextElideMode(Qt::ElideNone);
        // Two scroll bar widths are added as room beside the text. With a widest heading of 300
        // pixels and a scroll bar of 16, the list is at least 332 wide.
        combo->view()->setMinimumWidth(widest + 2 * combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        QComboBox *self = combo;
        const auto showWhole = [self] { self->setToolTip(self->currentText()); };
        // This handler does not test m_refreshing, so the tooltip also follows changes made by
        // refresh(). The direct call after it is needed because the first entry became current
        // before the connection existed.
        connect(combo, &QComboBox::currentIndexChanged, combo, showWhole);
        showWhole();
        box->addWidget(combo);
        pickers->addLayout(box);
    };
    picker(QStringLiteral("From"), QStringLiteral("From scene"), m_from);
    picker(QStringLiteral("To"), QStringLiteral("To scene"), m_to);
    column->addLayout(pickers);

    auto *chips = new QHBoxLayout;
    chips->setSpacing(7);
    m_wholeChip = chip(QStringLiteral("Whole script"), panel);
    m_fromHereChip = chip(QStringLiteral("From here → End"), panel);
    m_lastThirdChip = chip(QStringLiteral("Last third"), panel);
    chips->addWidget(m_wholeChip);
    chips->addWidget(m_fromHereChip);
    chips->addWidget(m_lastThirdChip);
    chips->addStretch(1);
    column->addLayout(chips);

    m_warning = new QLabel(QString::fromUtf16(SceneScopeSelector::reversedRangeWarning), panel);
    QFont small = m_warning->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    m_warning->setFont(small);
    m_warning->setStyleSheet(QStringLiteral("color: #d9822b;"));
    column->addWidget(m_warning);
    column->addStretch(1);

    // Connected after the pickers are filled: adding the first entry moves the current index from
    // -1 to 0, which would otherwise overwrite the range start. A position of -1 means nothing is
    // selected and has no scene index to store.
    connect(m_from, &QComboBox::currentIndexChanged, this, [this](int position) {
        if (m_refreshing || position < 0)
            return;
        m_scope.rangeFrom = m_from->itemData(position).toInt();
        changed();
    });
    connect(m_to, &QComboBox::currentIndexChanged, this, [this](int position) {
        if (m_refreshing || position < 0)
            return;
        m_scope.rangeTo = m_to->itemData(position).toInt();
        changed();
    });
    // Each chip lets a helper rewrite m_scope and then goes through changed(), so the pickers and
    // the warning follow without being set here.
    connect(m_wholeChip, &QPushButton::clicked, this, [this] {
        SceneScopeSelector::applyWholeScriptPreset(m_scope, m_rows);
        changed();
    });
    connect(m_fromHereChip, &QPushButton::clicked, this, [this] {
        SceneScopeSelector::applyFromHerePreset(m_scope, m_rows, m_currentSceneIndex);
        changed();
    });
    connect(m_lastThirdChip, &QPushButton::clicked, this, [this] {
        SceneScopeSelector::applyLastThirdPreset(m_scope, m_rows);
        changed();
    });
    return panel;
}

QWidget *SceneScopeSelectorWidget::makeIndividualPanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_filter = new QLineEdit(panel);
    m_filter->setPlaceholderText(QStringLiteral("Filter scenes…"));
    m_selectAll = linkButton(QStringLiteral("Select All"), panel);
    m_clear = linkButton(QStringLiteral("Clear"), panel);
    row->addWidget(m_filter, 1);
    row->addWidget(m_selectAll);
    row->addWidget(m_clear);
    column->addLayout(row);

    auto *scroll = new QScrollArea(panel);
    scroll->setFixedHeight(170);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setFrameShape(QFrame::StyledPanel);
    auto *list = new QWidget(scroll);
    list->setBackgroundRole(QPalette::Base);
    list->setAutoFillBackground(true);
    m_checkColumn = new QVBoxLayout(list);
    m_checkColumn->setContentsMargins(8, 8, 8, 8);
    m_checkColumn->setSpacing(4);
    // Checkboxes are appended in row order, so m_checks[i] belongs to m_rows[i]. refreshChecks()
    // walks both by the same position and relies on this.
    for (const SceneRow &sceneRow : m_rows) {
        auto *check = new QCheckBox(menuText(sceneRow.label), list);
        const int index = sceneRow.index;
        connect(check, &QCheckBox::toggled, this, [this, index](bool on) {
            // refreshChecks() ticks boxes from m_scope, and without this test each such tick would
            // be written back and start another round of changed().
            if (m_refreshing)
                return;
            SceneScopeSelector::setPicked(m_scope, index, on);
            changed();
        });
        m_checkColumn->addWidget(check);
        m_checks.push_back(check);
    }
    // Keeps the remaining boxes together at the top when the filter hides the others.
    m_checkColumn->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll);

    // Typing a filter alters what is listed but not what is picked, so this bypasses changed() and
    // emits no scopeChanged().
    connect(m_filter, &QLineEdit::textChanged, this, [this] { refreshChecks(); });
    // The full row list is handed over, not the filtered one, so the text in the filter plays no
    // part here.
    connect(m_selectAll, &QPushButton::clicked, this, [this] {
        SceneScopeSelector::selectAll(m_scope, m_rows);
        changed();
    });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        SceneScopeSelector::clearPicked(m_scope);
        changed();
    });
    return panel;
}

QWidget *SceneScopeSelectorWidget::makeFromCursorPanel()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(6);
    auto *icon = new QLabel(panel);
    icon->setPixmap(standardSymbolIcon(QStyle::SP_ArrowForward, style()).pixmap(24, 24));
    icon->setAlignment(Qt::AlignHCenter);
    column->addWidget(icon);
    m_cursorTitle = emphasis(panel);
    m_cursorTitle->setWordWrap(true);
    column->addWidget(m_cursorTitle);
    m_cursorNote = caption(QString(), panel);
    m_cursorNote->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_cursorNote);
    column->addStretch(1);
    // Both texts are set once here, from the rows and the current scene; refresh() does not touch
    // them.
    const FromCursorSummary summary = SceneScopeSelector::fromCursorSummary(m_rows, m_currentSceneIndex);
    m_cursorTitle->setText(summary.title);
    m_cursorNote->setText(summary.note);
    return panel;
}

void SceneScopeSelectorWidget::setMode(ScopeMode mode)
{
    m_scope.mode = mode;
    changed();
}

// Stores the bounds unchecked. setRange(5, 2) stays reversed, and an index with no row leaves its
// picker empty without altering the stored value. scopeChanged() is emitted even if the bounds are
// the same as before.
void SceneScopeSelectorWidget::setRange(int from, int to)
{
    m_scope.rangeFrom = from;
    m_scope.rangeTo = to;
    changed();
}

// Returns null for a mode that was not among those passed to the constructor.
QPushButton *SceneScopeSelectorWidget::modeButton(ScopeMode mode) const
{
    return qobject_cast<QPushButton *>(m_modeGroup->button(modeIndex(mode)));
}

QList<QCheckBox *> SceneScopeSelectorWidget::visibleCheckboxes() const
{
    QList<QCheckBox *> shown;
    for (QCheckBox *check : m_checks) {
        // isHidden() reports just the filter's own setHidden(). isVisible() would also be false
        // for every box while another panel is showing or the window is not yet open.
        if (!check->isHidden())
            shown.append(check);
    }
    return shown;
}

QString SceneScopeSelectorWidget::fromCursorTitle() const { return m_cursorTitle->text(); }
QString SceneScopeSelectorWidget::fromCursorNote() const { return m_cursorNote->text(); }
QString SceneScopeSelectorWidget::wholeScriptCount() const { return m_wholeCount->text(); }

// The way out for every edit of m_scope made here. Widgets are brought into line first, so a
// listener to scopeChanged() finds them in agreement with the scope.
void SceneScopeSelectorWidget::changed()
{
    refresh();
    emit scopeChanged();
}

// Applies the filter and the picks to the checkboxes. Hidden boxes get their tick as well, so a
// pick survives being filtered out and is still there when the filter is cleared.
void SceneScopeSelectorWidget::refreshChecks()
{
    const std::vector<SceneRow> shown = SceneScopeSelector::filteredRows(m_rows, m_filter->text());
    QSet<int> shownIndices;
    for (const SceneRow &row : shown)
        shownIndices.insert(row.index);
    // Remembers the old value and restores it below, so a caller that had already raised the guard
    // would not find it lowered afterwards.
    const bool wasRefreshing = std::exchange(m_refreshing, true);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_checks[i]->setHidden(!shownIndices.contains(m_rows[i].index));
        m_checks[i]->setChecked(m_scope.individual.contains(m_rows[i].index));
    }
    m_refreshing = wasRefreshing;
}

// Writes m_scope out to the widgets without changing it or emitting scopeChanged().
void SceneScopeSelectorWidget::refresh()
{
    m_refreshing = true;
    // Null when the scope's mode has no button; the group then keeps whatever was ticked before.
    if (QAbstractButton *button = m_modeGroup->button(modeIndex(m_scope.mode)))
        button->setChecked(true);
    m_panels->setCurrentIndex(modeIndex(m_scope.mode));
    // Bounds outside the rows select nothing in the pickers; they are left as they are.
    m_from->setCurrentIndex(m_from->findData(m_scope.rangeFrom));
    m_to->setCurrentIndex(m_to->findData(m_scope.rangeTo));
    m_fromHereChip->setVisible(SceneScopeSelector::offersFromHerePreset(m_rows, m_currentSceneIndex));
    m_warning->setVisible(SceneScopeSelector::showsReversedRangeWarning(m_scope));
    // Lowered before the call below, since refreshChecks() raises the guard for itself.
    m_refreshing = false;
    refreshChecks();
}

} // namespace tolvex
