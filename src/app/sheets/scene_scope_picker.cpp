/*
 * Lets a person choose which scenes to export: a row of mode buttons switches between four panes,
 * and selection() turns the choice into an ExportSelection. m_scope is the one record of that
 * choice; the pickers, checklist and shortcut buttons write to it, and the widgets are refilled
 * from it. Scenes are known throughout by their zero-based index in the breakdowns, not by list
 * row or printed number. While code rather than the person changes the pickers or the checklist,
 * m_updating is raised so that their signals do not write back into m_scope.
 */
#include "app/sheets/scene_scope_picker.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tolvex {

namespace {

// A small rounded button for the range shortcuts, its text at 85% of the normal size: 10 points
// become 8.5. Auto-default is off so that Enter in a surrounding dialog does not press it.
QPushButton *chip(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setAutoDefault(false);
    QFont font = button->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 10px; border-radius: 10px; background: palette(button); }"));
    return button;
}

QString segmentLabel(ExportMode mode)
{
    switch (mode) {
    case ExportMode::wholeScript:
        return QStringLiteral("Whole Script");
    case ExportMode::sceneRange:
        return QStringLiteral("Scene Range");
    case ExportMode::individual:
        return QStringLiteral("Individual");
    case ExportMode::byCharacter:
        return QStringLiteral("By Character");
    }
    return {};
}

} // namespace

// Pairs each scene's index with its label. The third scene, headed "INT. KITCHEN", gives {2, "3 ·
// INT. KITCHEN"} when it has no number, and {2, "12A · INT. KITCHEN"} when its number is 12A.
std::vector<std::pair<int, QString>> SceneScopePicker::sceneRows(const std::vector<SceneBreakdown> &breakdowns)
{
    std::vector<std::pair<int, QString>> rows;
    for (int i = 0; i < int(breakdowns.size()); ++i) {
        const SceneBreakdown &scene = breakdowns[size_t(i)];
        const QString number = scene.sceneNumber.value_or(QString::number(i + 1));
        rows.emplace_back(i, number + QStringLiteral(" · ") + scene.heading);
    }
    return rows;
}

// Keeps the rows whose label contains the filter, ignoring case, in their old order and with their
// old indexes. Spaces and tabs around the filter are dropped, so "  kit " finds "3 · INT.
// KITCHEN"; the number is part of the label, so "3" finds it too, and also scene 13. A blank
// filter keeps every row.
std::vector<std::pair<int, QString>> SceneScopePicker::filteredRows(const std::vector<std::pair<int, QString>> &rows,
                                                                    const QString &filter)
{
    qsizetype start = 0;
    qsizetype end = filter.size();
    while (start < end && (filter[start] == u' ' || filter[start] == u'\t'))
        ++start;
    while (end > start && (filter[end - 1] == u' ' || filter[end - 1] == u'\t'))
        --end;
    const QString needle = filter.mid(start, end - start).toLower();
    if (needle.isEmpty())
        return rows;
    std::vector<std::pair<int, QString>> kept;
    for (const auto &row : rows) {
        if (row.second.toLower().contains(needle))
            kept.push_back(row);
    }
    return kept;
}

// m_rows is built from m_breakdowns, not from the parameter, which has been moved from by then;
// the class must therefore declare m_breakdowns before m_rows. A pane passed as null is replaced
// by an empty widget, so each mode has a page to show.
SceneScopePicker::SceneScopePicker(std::vector<SceneBreakdown> breakdowns, std::optional<int> currentSceneIndex,
                                   const std::vector<ExportMode> &modes, const QString &help, QWidget *wholeScriptPane,
                                   QWidget *byCharacterPane, int listHeight, QWidget *parent)
    : QWidget(parent)
    , m_breakdowns(std::move(breakdowns))
    , m_rows(sceneRows(m_breakdowns))
    , m_currentSceneIndex(currentSceneIndex)
    , m_modes(modes)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    m_modeButtons = new QButtonGroup(this);
    for (ExportMode mode : m_modes) {
        auto *button = new QPushButton(segmentLabel(mode), this);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setToolTip(help);
        button->setObjectName(QStringLiteral("mode.") + rawValue(mode));
        // The mode's number serves as the button's id, which lets the click handler and setScope
        // go from one to the other without a table.
        m_modeButtons->addButton(button, int(mode));
        segments->addWidget(button);
    }
    layout->addLayout(segments);
    // idClicked comes from a click and not from setChecked, so setScope can check a button without
    // coming back through here.
    connect(m_modeButtons, &QButtonGroup::idClicked, this, [this](int id) {
        m_scope.mode = ExportMode(id);
        showMode();
        emit scopeChanged();
    });

    m_panes = new QStackedWidget(this);
    m_wholePane = wholeScriptPane ? wholeScriptPane : new QWidget(this);
    m_panes->addWidget(m_wholePane);

    m_rangePane = new QWidget(this);
    m_rangeLayout = new QVBoxLayout(m_rangePane);
    m_rangeLayout->setContentsMargins(0, 0, 0, 0);
    m_rangeLayout->setSpacing(10);
    auto *ends = new QHBoxLayout;
    ends->setSpacing(12);
    for (auto [caption, picker] : {std::pair{QStringLiteral("From"), &m_from}, std::pair{QStringLiteral("To"), &m_to}}) {
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        auto *label = new QLabel(caption, m_rangePane);
        label->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(label);
        *picker = new QComboBox(m_rangePane);
        // The scene index travels as item data, which is what findData looks for when a scope is
        // shown. Filling an empty combo box selects its first item, so the change handlers are
        // connected only after this loop; otherwise the filling would write into m_scope.
        for (const auto &[index, text] : m_rows)
            (*picker)->addItem(text, index);
        column->addWidget(*picker);
        ends->addLayout(column, 1);
    }
    m_from->setObjectName(QStringLiteral("rangeFrom"));
    m_to->setObjectName(QStringLiteral("rangeTo"));
    // The row is -1 when nothing is selected, as when findData does not know a scene; the stored
    // end is then left as it was.
    connect(m_from, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (m_updating || row < 0)
            return;
        m_scope.rangeFrom = m_from->itemData(row).toInt();
        emit scopeChanged();
    });
    connect(m_to, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (m_updating || row < 0)
            return;
        m_scope.rangeTo = m_to->itemData(row).toInt();
        emit scopeChanged();
    });
    m_rangeLayout->addLayout(ends);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(7);
    auto *whole = chip(QStringLiteral("Whole script"), m_rangePane);
    connect(whole, &QPushButton::clicked, this, &SceneScopePicker::applyWholeScript);
    chips->addWidget(whole);
    m_fromHere = chip(QStringLiteral("From here → End"), m_rangePane);
    connect(m_fromHere, &QPushButton::clicked, this, &SceneScopePicker::applyFromHere);
    chips->addWidget(m_fromHere);
    // Shown only when the current scene is known and within the script; applyFromHere makes the
    // same test before it uses the index.
    m_fromHere->setVisible(fromHereShown());
    auto *lastThird = chip(QStringLiteral("Last third"), m_rangePane);
    connect(lastThird, &QPushButton::clicked, this, &SceneScopePicker::applyLastThird);
    chips->addWidget(lastThird);
    chips->addStretch();
    m_rangeLayout->addLayout(chips);
    m_panes->addWidget(m_rangePane);

    m_individualPane = new QWidget(this);
    auto *individual = new QVBoxLayout(m_individualPane);
    individual->setContentsMargins(0, 0, 0, 0);
    individual->setSpacing(8);
    auto *filterRow = new QHBoxLayout;
    filterRow->setSpacing(8);
    m_filterField = new QLineEdit(m_individualPane);
    m_filterField->setPlaceholderText(QStringLiteral("Filter scenes…"));
    m_filterField->setClearButtonEnabled(true);
    connect(m_filterField, &QLineEdit::textChanged, this, &SceneScopePicker::setFilter);
    filterRow->addWidget(m_filterField, 1);
    auto *all = new QPushButton(QStringLiteral("Select All"), m_individualPane);
    all->setFlat(true);
    all->setAutoDefault(false);
    connect(all, &QPushButton::clicked, this, &SceneScopePicker::selectAll);
    filterRow->addWidget(all);
    auto *clear = new QPushButton(QStringLiteral("Clear"), m_individualPane);
    clear->setFlat(true);
    clear->setAutoDefault(false);
    connect(clear, &QPushButton::clicked, this, &SceneScopePicker::clearSelection);
    filterRow->addWidget(clear);
    individual->addLayout(filterRow);
    m_list = new QListWidget(m_individualPane);
    m_list->setFixedHeight(listHeight);
    // itemChanged reports any change to an item, including the data and tick set while the list is
    // filled, hence the guard. Only the changed scene's index is added or removed, so ticks on
    // scenes the filter hides are kept.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_updating)
            return;
        const int index = item->data(Qt::UserRole).toInt();
        if (item->checkState() == Qt::Checked)
            m_scope.individual.insert(index);
        else
            m_scope.individual.remove(index);
        emit scopeChanged();
    });
    individual->addWidget(m_list);
    m_panes->addWidget(m_individualPane);

    m_characterPane = byCharacterPane ? byCharacterPane : new QWidget(this);
    m_panes->addWidget(m_characterPane);
    layout->addWidget(m_panes);

    // Comes last because it touches the mode buttons, both pickers, the checklist and the panes.
    // The scopeChanged it emits is raised before a caller can connect to the new picker, so the
    // first state has to be read with selection().
    setScope(m_scope);
}

// Replaces the whole choice and brings every control into line, with one scopeChanged at the end.
// An index that is not in the pickers leaves them with nothing selected, while m_scope keeps the
// value given. A mode without a button still shows its pane.
void SceneScopePicker::setScope(const ExportSceneScope &scope)
{
    m_scope = scope;
    m_updating = true;
    if (QAbstractButton *button = m_modeButtons->button(int(scope.mode)))
        button->setChecked(true);
    m_from->setCurrentIndex(m_from->findData(scope.rangeFrom));
    m_to->setCurrentIndex(m_to->findData(scope.rangeTo));
    // Lowered before fillChecklist, which raises and lowers the same flag itself: the flag does
    // not nest, so a call made inside this stretch would end the guard early.
    m_updating = false;
    fillChecklist();
    showMode();
    emit scopeChanged();
}

// By Character yields nullopt, not the whole script, because m_scope does not say which scenes it
// means; the caller has to settle that case itself. The whole script falls through to the last
// line.
std::optional<ExportSelection> SceneScopePicker::selection() const
{
    switch (m_scope.mode) {
    case ExportMode::sceneRange:
        return ExportSelection::sceneRange(m_scope.rangeFrom, m_scope.rangeTo);
    case ExportMode::individual:
        return ExportSelection::individual(m_scope.individual);
    case ExportMode::byCharacter:
        return std::nullopt;
    case ExportMode::wholeScript:
        break;
    }
    return ExportSelection::wholeScript();
}

void SceneScopePicker::showMode()
{
    switch (m_scope.mode) {
    case ExportMode::wholeScript:
        m_panes->setCurrentWidget(m_wholePane);
        break;
    case ExportMode::sceneRange:
        m_panes->setCurrentWidget(m_rangePane);
        break;
    case ExportMode::individual:
        m_panes->setCurrentWidget(m_individualPane);
        break;
    case ExportMode::byCharacter:
        m_panes->setCurrentWidget(m_characterPane);
        break;
    }
    // The stack is as tall as the current pane alone: the hidden panes (the checklist is tall)
    // would otherwise stretch a short pane and leave gaps between its rows.
    for (int i = 0; i < m_panes->count(); ++i) {
        QWidget *pane = m_panes->widget(i);
        // Ignored takes a hidden pane's height out of the stack's size hint: with a checklist 240
        // high and a range pane 110 high, the stack asks for 110 while the range is shown. The
        // width policy stays Preferred for all panes, so the widest one still counts and the width
        // does not jump between modes.
        pane->setSizePolicy(QSizePolicy::Preferred,
                            pane == m_panes->currentWidget() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    m_panes->updateGeometry();
    // A sheet that holds the picker follows its content's height as the mode changes.
    if (QWidget *top = window(); top != this && top->isVisible())
        QMetaObject::invokeMethod(top, &QWidget::adjustSize, Qt::QueuedConnection);
}

// Rebuilds the visible rows from m_rows and the filter, and takes the ticks from
// m_scope.individual. The list itself holds nothing that must survive, so it can be cleared at
// will.
void SceneScopePicker::fillChecklist()
{
    m_updating = true;
    m_list->clear();
    for (const auto &[index, text] : filteredRows(m_rows, m_filter)) {
        // Giving the list as parent inserts the item at once and makes the list its owner, so the
        // three settings below already raise itemChanged and depend on m_updating.
        auto *item = new QListWidgetItem(text, m_list);
        item->setData(Qt::UserRole, index);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(m_scope.individual.contains(index) ? Qt::Checked : Qt::Unchecked);
    }
    m_updating = false;
}

// Moves both ends as one change: the pickers' own signals are held back, and listeners hear of it
// once, never with only one end moved. The mode is not touched.
void SceneScopePicker::setRange(int from, int to)
{
    m_scope.rangeFrom = from;
    m_scope.rangeTo = to;
    m_updating = true;
    m_from->setCurrentIndex(m_from->findData(from));
    m_to->setCurrentIndex(m_to->findData(to));
    m_updating = false;
    emit scopeChanged();
}

bool SceneScopePicker::fromHereShown() const
{
    const int last = lastSceneIndex(int(m_rows.size()));
    return m_currentSceneIndex && *m_currentSceneIndex >= 0 && *m_currentSceneIndex <= last;
}

// Spans the range pane's pickers over all scenes; the mode stays as it is, so in Scene Range
// selection() still returns a range.
void SceneScopePicker::applyWholeScript()
{
    setRange(0, lastSceneIndex(int(m_rows.size())));
}

void SceneScopePicker::applyFromHere()
{
    if (fromHereShown())
        setRange(*m_currentSceneIndex, lastSceneIndex(int(m_rows.size())));
}

void SceneScopePicker::applyLastThird()
{
    const int last = lastSceneIndex(int(m_rows.size()));
    // Multiplying before the integer division keeps the start from slipping too early: with a last
    // index of 8 it is 16 / 3 = 5, giving scenes 5 to 8, where 2 * (8 / 3) would start at 4.
    setRange(2 * last / 3, last);
}

// Takes every scene in m_rows, also those the filter hides at the moment; clearSelection likewise
// empties the whole set and not just the visible rows.
void SceneScopePicker::selectAll()
{
    m_scope.individual.clear();
    for (const auto &row : m_rows)
        m_scope.individual.insert(row.first);
    fillChecklist();
    emit scopeChanged();
}

void SceneScopePicker::clearSelection()
{
    m_scope.individual.clear();
    fillChecklist();
    emit scopeChanged();
}

// Serves both typing and calls from code. Setting the field's text raises textChanged, which calls
// this again with the same text; the comparison ends the loop there. No scopeChanged is sent,
// since a filter alters which rows are seen and not which are chosen.
void SceneScopePicker::setFilter(const QString &text)
{
    m_filter = text;
    if (m_filterField->text() != text)
        m_filterField->setText(text);
    fillChecklist();
}

// The note goes below the shortcut buttons, and the layout makes the range pane its parent, so it
// is shown in that mode alone and deleted with the pane.
void SceneScopePicker::addRangeNote(QWidget *note)
{
    m_rangeLayout->addWidget(note);
}

} // namespace tolvex
