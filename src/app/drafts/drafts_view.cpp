/*
 * Shows the draft history as a dialog of rows and turns clicks on them into edits, comparisons and
 * restores. The list is drawn from m_inputs: a handler changes the inputs, the picks or the
 * restore notice, then rebuild() makes the rows again and updateChrome() brings the header,
 * compare bar and footer into line. The dialog does not write to the document itself. It works out
 * a new history with DraftStore and emits it, or emits a restore request; DraftActions applies
 * these and sends fresh inputs back through setInputs().
 */
#include "app/drafts/drafts_view.h"

#include "app/drafts/script_diff_view.h"
#include "app/kit/app_theme.h"
#include "app/kit/form_kit.h"
#include "app/kit/symbol_icon.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {

namespace {

QLabel *sectionCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = styledFont(FontStyle::caption2, QFont::DemiBold, label->font());
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    label->setFont(font);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// `alpha` runs from 0 (clear) to 1 (opaque). The colour is taken by value, so the caller's palette
// entry keeps its own.
QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

/// A row or card of the list: taps reach `onTap`; a card draws its rounded fill and border.
class DraftRow : public QFrame
{
public:
    DraftRow(bool card, QWidget *parent) : QFrame(parent), m_card(card) {}

    std::function<void()> onTap;
    // Read only when the row is a card; makeRow() sets it for landmarks and leaves it unset on
    // history rows.
    QColor fill;
    QColor border = Qt::transparent;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // onTap may rebuild the list, which retires this very row. rebuild() only schedules the
        // deletion, so the base class call below still runs on a live widget; deleting rows at
        // once would break it.
        if (event->button() == Qt::LeftButton && onTap)
            onTap();
        QFrame::mousePressEvent(event);
    }
    void paintEvent(QPaintEvent *event) override
    {
        // The painter lives only inside this block: it has to end before QFrame::paintEvent()
        // paints on the same widget, since a widget takes one active painter at a time.
        if (m_card) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            // A 1-pixel pen is centred on its path, so the box is drawn in by half a pixel to keep
            // the whole stroke inside. In a row 200 wide the path runs from 0.5 to 199.5 and the
            // stroke covers 0 to 200.
            const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            QPainterPath shape;
            shape.addRoundedRect(box, 9, 9);
            painter.fillPath(shape, fill);
            painter.strokePath(shape, QPen(border, 1));
        }
        QFrame::paintEvent(event);
    }

private:
    bool m_card;
};

// Only exactly 1 takes `one`; 0 takes `many`. Both words are read as Latin-1, so other characters
// cannot be passed here.
QString plural(qint64 n, const char *one, const char *many)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

} // namespace

namespace DraftsText {

// Picks the largest unit that fits and divides with whole numbers, so the amount is rounded down:
// 90 seconds give "1 min. ago", 29 days give "4 wk. ago" (29 / 7) and 364 days give "12 mo. ago"
// (364 / 30). Months count as 30 days and years as 365. A `when` later than `now`, as after a
// clock change, reads "in 2 hr.", while equal times read "0 sec. ago".
QString relativeTime(const QDateTime &when, const QDateTime &now)
{
    const qint64 seconds = when.secsTo(now);
    const bool future = seconds < 0;
    const qint64 span = std::abs(seconds);
    QString amount;
    if (span < 60)
        amount = plural(span, "sec.", "sec.");
    else if (span < 3600)
        amount = plural(span / 60, "min.", "min.");
    else if (span < 86400)
        amount = plural(span / 3600, "hr.", "hr.");
    else if (span < 7 * 86400)
        amount = plural(span / 86400, "day", "days");
    else if (span < 30 * 86400)
        amount = plural(span / (7 * 86400), "wk.", "wk.");
    else if (span < 365 * 86400)
        amount = plural(span / (30 * 86400), "mo.", "mo.");
    else
        amount = plural(span / (365 * 86400), "yr.", "yr.");
    return future ? QStringLiteral("in ") + amount : amount + QStringLiteral(" ago");
}

// An empty name counts as no name, as it does in landmarks(). The fallback is worked out against
// `now`, so a label that is stored, such as the one in the restore notice, keeps the age it had
// then.
QString label(const DraftEntry &entry, const QDateTime &now)
{
    if (entry.name && !entry.name->isEmpty())
        return *entry.name;
    return relativeTime(entry.timestamp, now);
}

// For a draft of 12 pages and 8 scenes kept three days ago: "3 days ago  ·  12p · ", the runtime
// band as stored, then " · 8 sc". The counts are those recorded with the draft and are not worked
// out again from its text.
QString summaryLine(const DraftEntry &entry, const QDateTime &now)
{
    return relativeTime(entry.timestamp, now) + QStringLiteral("  \u00B7  ") + QString::number(entry.pageCount)
        + QStringLiteral("p \u00B7 ") + entry.runtimeBand + QStringLiteral(" \u00B7 ")
        + QString::number(entry.sceneCount) + QStringLiteral(" sc");
}

} // namespace DraftsText

// Builds the fixed frame once; afterwards only the rows inside m_list and the state set by
// updateChrome() change. Empty inputs are fine: DraftActions constructs the view with none and
// fills it through updateTimeline() before presenting it.
DraftsView::DraftsView(const Inputs &inputs, QWidget *parent) : QDialog(parent), m_inputs(inputs)
{
    setObjectName(QStringLiteral("draftsView"));
    setWindowTitle(QStringLiteral("Drafts"));
    setMinimumSize(520, 460);
    setMaximumHeight(760);
    resize(580, 580);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: the title and what the timeline does; Compare once there are two drafts.
    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 12, 20, 12);
    auto *titles = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Drafts"), header);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    titles->addWidget(title);
    auto *subtitle = new QLabel(
        QStringLiteral("Every version, kept automatically. Star or name the ones that matter; restore any."), header);
    subtitle->setWordWrap(true);
    subtitle->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(subtitle);
    headerRow->addLayout(titles, 1);
    m_headerCompare = new QPushButton(QStringLiteral("Compare"), header);
    m_headerCompare->setObjectName(QStringLiteral("draftsCompare"));
    m_headerCompare->setToolTip(QStringLiteral("Compare two drafts \u2014 pick A and B"));
    // A push button in a dialog is auto-default unless told otherwise, and Return could then press
    // it in place of Done. The compare bar's buttons and Undo are set the same way.
    m_headerCompare->setAutoDefault(false);
    connect(m_headerCompare, &QPushButton::clicked, this, &DraftsView::toggleCompareMode);
    headerRow->addWidget(m_headerCompare, 0, Qt::AlignTop);
    column->addWidget(header);
    column->addWidget(sectionDivider(this));

    // The compare bar, while compare mode is on.
    m_compareBar = new QWidget(this);
    m_compareBar->setObjectName(QStringLiteral("compareBar"));
    // A plain widget does not paint its palette's Window colour by itself; without this the tint
    // set below would not show.
    m_compareBar->setAutoFillBackground(true);
    QPalette barPalette = m_compareBar->palette();
    barPalette.setColor(QPalette::Window, withAlpha(palette().color(QPalette::Highlight), 0.08f));
    m_compareBar->setPalette(barPalette);
    auto *bar = new QHBoxLayout(m_compareBar);
    bar->setContentsMargins(20, 6, 20, 6);
    auto *arrows = new QLabel(m_compareBar);
    arrows->setForegroundRole(QPalette::PlaceholderText);
    showSymbol(arrows, Symbol::arrowsSwap, {}, QString());
    bar->addWidget(arrows);
    m_compareCaption = new QLabel(m_compareBar);
    m_compareCaption->setFont(styledFont(FontStyle::caption, QFont::Normal, m_compareCaption->font()));
    bar->addWidget(m_compareCaption, 1);
    m_barCompare = new QPushButton(QStringLiteral("Compare"), m_compareBar);
    m_barCompare->setObjectName(QStringLiteral("compareSelected"));
    m_barCompare->setAutoDefault(false);
    connect(m_barCompare, &QPushButton::clicked, this, &DraftsView::compareSelected);
    bar->addWidget(m_barCompare);
    auto *barDone = new QPushButton(QStringLiteral("Done"), m_compareBar);
    barDone->setObjectName(QStringLiteral("compareDone"));
    barDone->setFlat(true);
    barDone->setAutoDefault(false);
    connect(barDone, &QPushButton::clicked, this, &DraftsView::endCompare);
    bar->addWidget(barDone);
    column->addWidget(m_compareBar);

    auto *scroll = new QScrollArea(this);
    // Lets the list host follow the viewport's width and grow as rows are added; otherwise it
    // would keep the size it was given and the rows would not fill the dialog.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_listHost = new QWidget(scroll);
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(20, 16, 20, 16);
    m_list->setSpacing(6);
    scroll->setWidget(m_listHost);
    column->addWidget(scroll, 1);
    column->addWidget(sectionDivider(this));

    // Footer: the restore notice with Undo, and Done.
    auto *footer = new QWidget(this);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(20, 10, 20, 10);
    m_notice = new QWidget(footer);
    m_notice->setObjectName(QStringLiteral("restoreNotice"));
    auto *noticeRow = new QHBoxLayout(m_notice);
    noticeRow->setContentsMargins(0, 0, 0, 0);
    auto *check = new QLabel(m_notice);
    showSymbol(check, Symbol::ok, ThemeColors::statusGreen(), QStringLiteral("Restored"));
    noticeRow->addWidget(check);
    m_noticeLabel = new QLabel(m_notice);
    m_noticeLabel->setTextFormat(Qt::RichText);
    noticeRow->addWidget(m_noticeLabel, 1);
    m_undo = new QPushButton(QStringLiteral("Undo"), m_notice);
    m_undo->setObjectName(QStringLiteral("undoRestore"));
    m_undo->setAutoDefault(false);
    connect(m_undo, &QPushButton::clicked, this, &DraftsView::undoRestore);
    noticeRow->addWidget(m_undo);
    footerRow->addWidget(m_notice, 1);
    // Takes up the free width while the notice is hidden, so that Done stays at the right edge.
    footerRow->addStretch();
    m_done = new QPushButton(QStringLiteral("Done"), footer);
    m_done->setObjectName(QStringLiteral("draftsDone"));
    connect(m_done, &QPushButton::clicked, this, &QDialog::accept);
    footerRow->addWidget(m_done);
    column->addWidget(footer);

    // Has to come last: it ends in updateChrome(), which touches the header button, the compare
    // bar, the notice and Done, and all of them must exist by then.
    rebuild();
}

// Replaces everything the timeline shows. Compare mode, the picks, the restore notice and an open
// naming dialog are kept outside the inputs and survive. The relative times are worked out while
// rows are made, so they too move on only with a rebuild.
void DraftsView::setInputs(const Inputs &inputs)
{
    m_inputs = inputs;
    rebuild();
}

// Drafts with a name or a star, the last stored first. The condition is the exact opposite of the
// one in automaticDrafts(), which puts each draft in one section and one only; a change to either
// must be made to both.
std::vector<DraftEntry> DraftsView::landmarks() const
{
    std::vector<DraftEntry> result;
    for (auto it = m_inputs.history.entries.rbegin(); it != m_inputs.history.entries.rend(); ++it)
        if ((it->name && !it->name->isEmpty()) || it->starred)
            result.push_back(*it);
    return result;
}

// The drafts landmarks() leaves out, in the same reversed order. rebuild() shows the first of them
// as "Latest", which relies on the history being stored oldest first.
std::vector<DraftEntry> DraftsView::automaticDrafts() const
{
    std::vector<DraftEntry> result;
    for (auto it = m_inputs.history.entries.rbegin(); it != m_inputs.history.entries.rend(); ++it)
        if (!((it->name && !it->name->isEmpty()) || it->starred))
            result.push_back(*it);
    return result;
}

// Returns a pointer into m_inputs, or null when the id is not in the history. It holds only until
// the history is replaced, so copy the entry, or finish with it, before calling editHistory() or
// emitting a signal that may lead to setInputs().
const DraftEntry *DraftsView::find(const QUuid &id) const
{
    for (const DraftEntry &entry : m_inputs.history.entries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// Null when the id has no row. The pointer is good until the next rebuild, which every pick, star,
// rename and restore brings about.
QWidget *DraftsView::rowFor(const QUuid &id) const
{
    return m_rows.value(id);
}

bool DraftsView::showsEmptyState() const
{
    return m_inputs.history.entries.empty();
}

// Throws all rows away and makes them again from m_inputs, the picks and the compare mode. It is
// often reached from a click on one of those rows, so the old widgets are deleted later, once
// their own event handlers have returned. They are hidden at once because they have left the
// layout but remain children of the list host until then.
void DraftsView::rebuild()
{
    m_rows.clear();
    while (QLayoutItem *item = m_list->takeAt(0)) {
        // Spacers and stretches carry no widget, so only the item is freed for them. takeAt()
        // hands over the item, and deleting it does not delete its widget.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // The empty state skips both sections but still runs updateChrome(), so that Compare and the
    // notice match a history without drafts.
    if (m_inputs.history.entries.empty()) {
        m_list->addStretch();
        auto *clock = new QLabel(m_listHost);
        clock->setObjectName(QStringLiteral("draftsEmptySymbol"));
        clock->setAlignment(Qt::AlignCenter);
        clock->setForegroundRole(QPalette::PlaceholderText);
        QFont large = clock->font();
        large.setPointSizeF(30);
        clock->setFont(large);
        showSymbol(clock, Symbol::clock, {}, QStringLiteral("No drafts"));
        m_list->addWidget(clock);
        auto *empty = new QLabel(m_listHost);
        empty->setObjectName(QStringLiteral("draftsEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setTextFormat(Qt::RichText);
        empty->setText(QStringLiteral("<b>No drafts yet</b><br>"
                                      "<small>As you write, Tolvex keeps your versions here automatically.</small>"));
        empty->setForegroundRole(QPalette::PlaceholderText);
        m_list->addWidget(empty);
        m_list->addStretch();
        updateChrome();
        return;
    }
    const std::vector<DraftEntry> marks = landmarks();
    if (!marks.empty()) {
        m_list->addWidget(sectionCaption(QStringLiteral("LANDMARKS"), m_listHost));
        for (const DraftEntry &entry : marks)
            m_list->addWidget(makeRow(entry, true, false));
        m_list->addSpacing(20);
    }
    m_list->addWidget(sectionCaption(QStringLiteral("HISTORY"), m_listHost));
    const std::vector<DraftEntry> automatic = automaticDrafts();
    for (size_t i = 0; i < automatic.size(); ++i)
        m_list->addWidget(makeRow(automatic[i], false, i == 0));
    // Keeps a short list together at the top; without it the rows would spread over the height.
    m_list->addStretch();
    updateChrome();
}

// Sets everything outside the list from the current state. It can be called alone when no row
// changes, as restore() and undoRestore() do for the notice.
void DraftsView::updateChrome()
{
    // Comparing picks needs two drafts. With a single one, its menu can still compare it with the
    // current text.
    m_headerCompare->setVisible(m_inputs.history.entries.size() >= 2);
    // Starts from the dialog's palette on each call, so leaving compare mode brings the button's
    // ordinary text colour back.
    QPalette palette = this->palette();
    if (m_compareMode)
        palette.setColor(QPalette::ButtonText, this->palette().color(QPalette::Highlight));
    m_headerCompare->setPalette(palette);
    m_headerCompare->setIcon(symbolIcon(Symbol::arrowsSwap, m_compareMode ? palette.color(QPalette::ButtonText) : QColor()));
    m_compareBar->setVisible(m_compareMode);
    const bool two = m_selection.size() == 2;
    m_compareCaption->setText(two ? QStringLiteral("Two drafts picked \u2014 compare them.")
                                  : QStringLiteral("Compare \u2014 pick two drafts (A, then B)."));
    m_barCompare->setEnabled(two);
    m_notice->setVisible(m_restoredLabel.has_value());
    // The notice is rich text and the label may be a name the writer typed: unescaped, a draft
    // called "A <b> B" would lose part of its name to markup.
    if (m_restoredLabel)
        m_noticeLabel->setText(QStringLiteral("Restored <b>") + m_restoredLabel->toHtmlEscaped() + QStringLiteral("</b>."));
    // With the notice up, Escape is Done; otherwise Return is.
    m_done->setDefault(!m_restoredLabel.has_value());
}

// Makes one row and records it in m_rows. `landmark` chooses the card look; `latest` matters only
// for history rows and marks the first of them. Taps do something only in compare mode, where they
// pick the draft.
QWidget *DraftsView::makeRow(const DraftEntry &entry, bool landmark, bool latest)
{
    auto *row = new DraftRow(landmark, m_listHost);
    row->setObjectName(landmark ? QStringLiteral("landmarkCard") : QStringLiteral("historyRow"));
    // The handlers keep the id, not the entry: `entry` belongs to a list local to rebuild() and is
    // gone by the time anyone clicks.
    const QUuid id = entry.id;
    row->onTap = [this, id] {
        if (m_compareMode)
            toggleSelection(id);
    };
    const bool picked = m_selection.contains(id);
    if (landmark) {
        const AppTheme theme = ThemeManager::instance().currentTheme();
        row->fill = theme == AppTheme::warm       ? ThemeColors::warmCardFill()
                    : theme == AppTheme::warmDark ? ThemeColors::warmDarkCardFill()
                                                  : palette().color(QPalette::Base);
        // A pick outranks a star, so a starred card that is picked shows the highlight outline.
        // History rows draw no border and show a pick by their circle and badge alone.
        if (m_compareMode && picked)
            row->border = withAlpha(palette().color(QPalette::Highlight), 0.6f);
        else
            row->border = entry.starred ? withAlpha(QColor(Qt::yellow).darker(110), 0.35f) : QColor(Qt::transparent);
    }
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(landmark ? 12 : 0, landmark ? 12 : 4, landmark ? 12 : 0, landmark ? 12 : 4);
    layout->setSpacing(10);
    if (QWidget *leading = leadingControl(entry, landmark, latest, row))
        layout->addWidget(leading);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    // One reading of the clock serves the title and the summary, so a row cannot show two
    // different ages.
    const QDateTime at = now();
    auto *title = new QLabel(row);
    title->setObjectName(QStringLiteral("draftTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = styledFont(FontStyle::subheadline, QFont::Normal, title->font());
    if (landmark) {
        // A card without a name is here for its star. Its age is still in the summary line below.
        title->setText(entry.name && !entry.name->isEmpty() ? *entry.name : QStringLiteral("(unnamed)"));
        titleFont.setWeight(QFont::DemiBold);
    } else if (latest) {
        // Takes the place of the age in the title; the summary line still begins with it.
        title->setText(QStringLiteral("Latest"));
        titleFont.setWeight(QFont::DemiBold);
    } else {
        title->setText(DraftsText::relativeTime(entry.timestamp, at));
    }
    title->setFont(titleFont);
    texts->addWidget(title);
    auto *summary = new QLabel(DraftsText::summaryLine(entry, at), row);
    summary->setObjectName(QStringLiteral("draftSummary"));
    summary->setTextFormat(Qt::PlainText);
    summary->setFont(styledFont(FontStyle::caption2, QFont::Normal, summary->font()));
    summary->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(summary);
    layout->addLayout(texts, 1);
    // Comes after the row has its layout: on a card, trailingControls() finds that layout through
    // the parent and puts the star at its start.
    layout->addWidget(trailingControls(entry, landmark, row));
    m_rows.insert(id, row);
    return row;
}

// The widget at the row's left edge: a pick circle on every row in compare mode, otherwise a
// timeline dot on history rows. It is null for a card outside compare mode, which the caller must
// check.
QWidget *DraftsView::leadingControl(const DraftEntry &entry, bool landmark, bool latest, QWidget *parent)
{
    const QUuid id = entry.id;
    if (m_compareMode) {
        auto *pick = new QLabel(parent);
        pick->setObjectName(QStringLiteral("pickIndicator"));
        const bool picked = m_selection.contains(id);
        showSymbol(pick, picked ? Symbol::circleDot : Symbol::circle,
                   picked ? palette().color(QPalette::Highlight) : palette().color(QPalette::PlaceholderText),
                   picked ? QStringLiteral("Picked") : QStringLiteral("Not picked"));
        return pick;
    }
    if (landmark)
        return nullptr;   // the card's star leads it (see trailingControls)
    // The timeline's dot: larger and in the accent colour for the latest draft.
    auto *dot = new QLabel(parent);
    dot->setObjectName(QStringLiteral("timelineDot"));
    QFont font = dot->font();
    font.setPointSizeF(latest ? 11 : 7);
    dot->setFont(font);
    // The same width for the large dot and the small ones keeps the texts of all history rows in
    // one column.
    dot->setFixedWidth(14);
    dot->setAlignment(Qt::AlignCenter);
    showSymbol(dot, Symbol::circleFill,
               latest ? palette().color(QPalette::Highlight) : withAlpha(palette().color(QPalette::PlaceholderText), 0.5f),
               latest ? QStringLiteral("Latest draft") : QString());
    return dot;
}

// The star and the menu, or in compare mode just the badge of a picked draft. Leaving the star and
// menu out there means no row offers a rename, star or restore while drafts are being picked. The
// box is returned even when empty, as the caller adds it without a check.
QWidget *DraftsView::trailingControls(const DraftEntry &entry, bool landmark, QWidget *parent)
{
    const QUuid id = entry.id;
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (m_compareMode) {
        // -1 for a draft that is not picked. The place in the list is the letter: 0 is A and 1 is
        // B, and toggleSelection() never leaves a third.
        const qsizetype position = m_selection.indexOf(id);
        if (position >= 0) {
            auto *badge = new QLabel(position == 0 ? QStringLiteral("A") : QStringLiteral("B"), box);
            badge->setObjectName(QStringLiteral("pickBadge"));
            badge->setAlignment(Qt::AlignCenter);
            badge->setMinimumWidth(20);
            badge->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; border-radius: 8px;"
                                                " padding: 0 6px; background: %1; }")
                                     .arg(palette().color(QPalette::Highlight).name()));
            row->addWidget(badge);
        }
        return box;
    }
    // The star sits before the menu on history rows; on a card it leads the row.
    auto *star = new QToolButton(box);
    star->setObjectName(QStringLiteral("star"));
    star->setAutoRaise(true);
    star->setIcon(entry.starred ? symbolIcon(Symbol::starFill, QColor(0xE0, 0xB0, 0x00))
                                : symbolIcon(Symbol::star, palette().color(QPalette::PlaceholderText)));
    star->setToolTip(entry.starred ? QStringLiteral("Unstar") : QStringLiteral("Star this draft"));
    star->setAccessibleName(star->toolTip());
    connect(star, &QToolButton::clicked, this, [this, id] { toggleStar(id); });

    auto *menuButton = new QToolButton(box);
    menuButton->setObjectName(QStringLiteral("draftMenu"));
    menuButton->setAutoRaise(true);
    menuButton->setIcon(symbolIcon(Symbol::ellipsis));
    // The dots already say "more"; the style's menu arrow would sit over them.
    menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    menuButton->setToolTip(QStringLiteral("More"));
    menuButton->setAccessibleName(QStringLiteral("Draft actions"));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    // setMenu() does not take ownership; the button as parent is what frees the menu when its row
    // goes.
    auto *menu = new QMenu(menuButton);
    menu->addAction(QStringLiteral("Restore this draft"), this, [this, id] { restore(id); })
        ->setObjectName(QStringLiteral("restoreDraft"));
    const bool named = entry.name && !entry.name->isEmpty();
    menu->addAction(named ? QStringLiteral("Rename\u2026") : QStringLiteral("Name\u2026"), this,
                    [this, id] { startNaming(id); })
        ->setObjectName(QStringLiteral("nameDraft"));
    menu->addSeparator();
    menu->addAction(QStringLiteral("Compare with current draft"), this, [this, id] { compareWithCurrent(id); })
        ->setObjectName(QStringLiteral("compareWithCurrent"));
    menuButton->setMenu(menu);

    if (landmark) {
        // The card leads with its star: move it to the row's start.
        star->setParent(parent);
        if (auto *rowLayout = qobject_cast<QHBoxLayout *>(parent->layout()))
            rowLayout->insertWidget(0, star);
    } else {
        row->addWidget(star);
    }
    row->addWidget(menuButton);
    return box;
}

// Leaving compare mode drops the picks, so the next comparison starts with none. Rows need a
// rebuild because their leading and trailing controls differ between the modes.
void DraftsView::toggleCompareMode()
{
    m_compareMode = !m_compareMode;
    if (!m_compareMode)
        m_selection.clear();
    rebuild();
}

void DraftsView::endCompare()
{
    m_compareMode = false;
    m_selection.clear();
    rebuild();
}

// A second tap on a picked draft takes the pick back. With A and B picked, tapping a third draft C
// leaves B and C, which then carry the badges A and B.
void DraftsView::toggleSelection(const QUuid &id)
{
    if (m_selection.contains(id)) {
        m_selection.removeAll(id);
    } else {
        m_selection.append(id);
        if (m_selection.size() == 3)
            m_selection.removeFirst();   // the oldest pick goes; the former B becomes A
    }
    rebuild();
}

// Puts the earlier draft first whatever the order of picking: if A is from 15:00 and B from 14:00,
// the sheet runs from B to A. With equal times A counts as the older. The picks stay in place
// while the sheet is open.
void DraftsView::compareSelected()
{
    if (m_selection.size() != 2)
        return;
    const DraftEntry *a = find(m_selection[0]);
    const DraftEntry *b = find(m_selection[1]);
    // setInputs() can replace the history without touching the picks, so a picked id may have no
    // entry any more.
    if (!a || !b)
        return;
    const bool aIsOlder = a->timestamp <= b->timestamp;
    const DraftEntry *older = aIsOlder ? a : b;
    const DraftEntry *newer = aIsOlder ? b : a;
    const QDateTime at = now();
    openDiff(older->text(), newer->text(), DraftsText::label(*older, at), DraftsText::label(*newer, at));
}

// Compares with the script as the last inputs gave it. It uses no picks and works outside compare
// mode.
void DraftsView::compareWithCurrent(const QUuid &id)
{
    const DraftEntry *entry = find(id);
    if (!entry)
        return;
    openDiff(entry->text(), m_inputs.currentText, DraftsText::label(*entry, now()), QStringLiteral("current draft"));
}

void DraftsView::openDiff(const QString &older, const QString &newer, const QString &olderLabel,
                          const QString &newerLabel)
{
    // Only one sheet is kept at a time. close() is not an accept, so the picks survive it, and
    // WA_DeleteOnClose frees the old sheet.
    if (m_diff)
        m_diff->close();
    auto *view = new ScriptDiffView(QStringLiteral("between ") + olderLabel + QStringLiteral(" and ") + newerLabel, this);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowModality(Qt::WindowModal);
    // Done empties the picks; closing the sheet any other way only closes it.
    connect(view, &QDialog::accepted, this, [this] {
        m_selection.clear();
        rebuild();
    });
    m_diff = view;
    view->compare(older, newer);
    view->open();
    emit diffOpened(view);
}

// The one way the dialog changes the history, in an order that matters. The view takes the new
// history first, so that when DraftActions refuses it, its updateTimeline() sees a difference and
// puts the document's own history back. The rebuild comes last and shows whichever of the two
// m_inputs then holds.
void DraftsView::editHistory(const DraftHistory &history)
{
    m_inputs.history = history;
    emit historyEdited(history);
    rebuild();
}

// Records the current text as a draft, then asks for the chosen text to be put into the script.
// The notice is prepared before either signal goes out and withdrawn if the restore is refused.
void DraftsView::restore(const QUuid &id)
{
    const DraftEntry *entry = find(id);
    if (!entry)
        return;
    // A copy, since editHistory() replaces the entries that `entry` points into, and the text is
    // needed after that.
    const DraftEntry chosen = *entry;
    // The text being replaced is kept as a draft first, one the next snapshot never refreshes in
    // place, so a restore can always be taken back.
    DraftHistory recorded;
    recorded.entries = DraftStore::keepBeforeRestore(m_inputs.history.entries, m_inputs.currentText, now(),
                                                     m_inputs.currentPageCount, m_inputs.currentSceneCount,
                                                     DraftStore::coalesceWindow, m_inputs.currentRuntimeBand);
    // Taken before restoreRequested is emitted: once the document has the restored text, new
    // inputs may overwrite currentText, and undoRestore() would have nothing to go back to.
    m_textBeforeRestore = m_inputs.currentText;
    m_restoredLabel = DraftsText::label(chosen, now());
    editHistory(recorded);
    // The receiver answers through this pointer, so it has to be connected directly: a queued slot
    // would run after the local is gone and the check below would always see true.
    bool restored = true;
    emit restoreRequested(chosen.text(), &restored);
    // A restore the document refused (past a limit) is not said to have happened.
    if (!restored)
        m_restoredLabel.reset();
    // The rebuild in editHistory() has already put the notice up; this takes it down again after a
    // refusal.
    updateChrome();
}

// The label doubles as the sign that there is a restore to take back, so a second call does
// nothing. Only the latest restore is remembered: another one replaces both the label and the
// text. DraftActions decides whether to step the undo stack back or to write the old text in
// again.
void DraftsView::undoRestore()
{
    if (!m_restoredLabel)
        return;
    // The script as it was just before the restore, not the restored text the window now shows.
    emit undoRestoreRequested(m_textBeforeRestore);
    m_restoredLabel.reset();
    updateChrome();
}

// Opens a window-modal dialog and returns at once; the result arrives in the finished handler.
// m_renaming holds the draft's id until saveName() or cancelNaming() ends the naming, so the
// history may be replaced meanwhile without leaving a stale pointer.
void DraftsView::startNaming(const QUuid &id)
{
    const DraftEntry *entry = find(id);
    if (!entry)
        return;
    m_renaming = id;
    if (m_namingDialog)
        m_namingDialog->deleteLater();
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("nameDraftDialog"));
    dialog->setWindowTitle(QStringLiteral("Name this draft"));
    dialog->setWindowModality(Qt::WindowModal);
    auto *column = new QVBoxLayout(dialog);
    column->addWidget(new QLabel(QStringLiteral("Name this draft"), dialog));
    auto *field = new QLineEdit(entry->name.value_or(QString()), dialog);
    field->setPlaceholderText(QStringLiteral("e.g. Producer draft"));
    column->addWidget(field);
    auto *buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    column->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(dialog, &QDialog::finished, this, [this, dialog, field](int result) {
        // A dialog that was replaced by a newer one, or already let go by cancelNaming(), no
        // longer matches and must not end the current naming.
        if (dialog != m_namingDialog)
            return;
        if (result == QDialog::Accepted)
            saveName(field->text());
        else
            cancelNaming();
    });
    m_namingDialog = dialog;
    m_nameField = field;
    dialog->open();
}

// Does nothing to the history when no naming is under way, but closes the dialog in either case. A
// draft that ends up with an empty name counts as unnamed and, without a star, is listed under
// HISTORY.
void DraftsView::saveName(const QString &name)
{
    if (m_renaming) {
        DraftHistory named;
        named.entries = DraftStore::rename(*m_renaming, name, m_inputs.history.entries);
        editHistory(named);
    }
    cancelNaming();
}

// The common end of naming, after a save as well as a cancel; calling it with no dialog open is
// harmless.
void DraftsView::cancelNaming()
{
    m_renaming.reset();
    if (QDialog *dialog = m_namingDialog) {
        // Cleared before the dialog is hidden, so nothing it still signals is taken for the
        // current one. The deletion is put off because this usually runs inside the dialog's own
        // finished signal.
        m_namingDialog = nullptr;
        dialog->hide();
        dialog->deleteLater();
    }
}

// Flips the star as stored in the history, not as drawn on the button. The rebuild then moves the
// draft to its section: an unnamed draft goes from HISTORY to LANDMARKS when starred and back when
// unstarred, while a named one stays a landmark either way.
void DraftsView::toggleStar(const QUuid &id)
{
    const DraftEntry *entry = find(id);
    if (!entry)
        return;
    DraftHistory starred;
    starred.entries = DraftStore::setStarred(id, !entry->starred, m_inputs.history.entries);
    editHistory(starred);
}

} // namespace tolvex
