/*
 * Shows a script's scenes as a filtered, scrolling column of cards, with a second pane for
 * locations that is made on first use. A scene's position ties the breakdowns, keys, heading
 * counts, scripted scenes and cards together, so the first three are replaced in one go. The
 * filter and the set of open scenes live in the view model: clicks and typing change the model,
 * and its signals bring the change back to the list. Cards are made only as they are needed, so
 * each setter updates the cards that exist and makeRow gives later ones the stored state. Edits
 * are passed on as signals for the owner to store.
 */
#include "app/production/breakdown_view.h"

#include "app/kit/counted.h"
#include "app/kit/unmarked_speakers_note.h"
#include "app/production/breakdown_row_view.h"
#include "app/production/breakdown_view_model.h"
#include "app/production/card_column.h"
#include "app/production/kept_records_sheet.h"
#include "app/production/location_consolidation_pane.h"
#include "production/repeated_headings.h"
#include "production/same_scenes.h"
#include "production/scene_key.h"

#include <QButtonGroup>
#include <algorithm>
#include <utility>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {
namespace {

QFont scaledFont(const QWidget *widget, qreal scale, QFont::Weight weight = QFont::Normal)
{
    QFont font = widget->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setWeight(weight);
    return font;
}

struct ExportItem
{
    const char16_t *section;
    const char16_t *text;
    BreakdownExport which;
};

// Rows of one section must stand together, since buildHeader starts a new menu section wherever
// the name differs from the row before.
const ExportItem exportItems[] = {
    {u"Breakdown Sheets", u"Scene Breakdown Sheet (PDF)\u2026", BreakdownExport::sceneBreakdownSheetPDF},
    {u"Breakdown Sheets", u"Department Pull Lists (PDF)\u2026", BreakdownExport::departmentPullListsPDF},
    {u"Breakdown Sheets", u"Department Pull Lists (CSV)\u2026", BreakdownExport::departmentPullListsCSV},
    {u"Breakdown Sheets", u"Background / Extras Report (PDF)\u2026", BreakdownExport::backgroundReportPDF},
    {u"Breakdown Sheets", u"Background Breakdown\u2026", BreakdownExport::backgroundScanPDF},
    {u"Breakdown Sheets", u"Scene Breakdown (CSV)\u2026", BreakdownExport::sceneBreakdownCSV},
    {u"Camera", u"Shot List (PDF)\u2026", BreakdownExport::shotListPDF},
    {u"Camera", u"Shot List (CSV)\u2026", BreakdownExport::shotListCSV},
};

} // namespace

// For a caller with only a parsed script: copies it and works out the page lengths here, then
// hands both to the constructor below, which shares them instead of copying.
BreakdownView::BreakdownView(std::vector<SceneBreakdown> breakdowns, BreakdownViewModel *viewModel,
                             const ShotList &shotList, const ParsedFountain &parsed,
                             const ConsolidationData &consolidation, AppTheme theme, QWidget *parent)
    : BreakdownView(std::move(breakdowns), viewModel, shotList, std::make_shared<const ParsedFountain>(parsed),
                    std::make_shared<const PageEighthsCalculator>(parsed), consolidation, theme, parent)
{
}

// Keys are made from the m_breakdowns member, as the parameter has been moved from by then, and
// the heading counts from the keys. Members are initialised in the order the class declares them,
// so these three must stay declared in that order.
BreakdownView::BreakdownView(std::vector<SceneBreakdown> breakdowns, BreakdownViewModel *viewModel,
                             const ShotList &shotList, std::shared_ptr<const ParsedFountain> parse,
                             std::shared_ptr<const PageEighthsCalculator> lengths,
                             const ConsolidationData &consolidation, AppTheme theme, QWidget *parent)
    : QWidget(parent)
    , m_breakdowns(std::move(breakdowns))
    , m_keys(SceneKey::keysForScenes(m_breakdowns))
    , m_sameHeading(RepeatedHeadings::sameHeadingCounts(m_keys))
    , m_viewModel(viewModel)
    , m_shotList(shotList)
    , m_parse(std::move(parse))
    , m_lengths(std::move(lengths))
    , m_consolidation(consolidation)
    , m_theme(theme)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(0);

    auto *switchRow = new QHBoxLayout;
    switchRow->setSpacing(0);
    m_scenesSegment = new QPushButton(u"Scenes"_qs, this);
    m_locationsSegment = new QPushButton(u"Locations"_qs, this);
    // A button group is exclusive by default, so checking one segment unchecks the other.
    auto *segments = new QButtonGroup(this);
    for (QPushButton *segment : {m_scenesSegment, m_locationsSegment}) {
        segment->setCheckable(true);
        segment->setToolTip(u"Switch between the scene breakdown and the location consolidation"_qs);
        segment->setMaximumWidth(160);
        segments->addButton(segment);
    }
    m_scenesSegment->setChecked(true);
    switchRow->addStretch(1);
    switchRow->addWidget(m_scenesSegment);
    switchRow->addWidget(m_locationsSegment);
    switchRow->addStretch(1);
    column->addLayout(switchRow);
    // Connected to clicked, which setChecked does not emit, so the setChecked call inside setPane
    // can't call it again.
    connect(m_scenesSegment, &QPushButton::clicked, this, [this] { setPane(BreakdownPane::scenes); });
    connect(m_locationsSegment, &QPushButton::clicked, this, [this] { setPane(BreakdownPane::locations); });

    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack, 1);

    auto *scroll = new QScrollArea(m_stack);
    m_scroll = scroll;
    scroll->setWidgetResizable(true);
    // Cards are made as they scroll into view; without this the list would stay blank below the
    // first screenful.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { buildCardsInView(); });
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *centring = new QHBoxLayout(content);
    centring->setContentsMargins(24, 24, 24, 24);
    auto *list = new QWidget(content);
    // In a window wider than this the list stops growing and the layout centres it in the space
    // left.
    list->setMaximumWidth(1100);
    centring->addWidget(list);
    m_rowsLayout = new QVBoxLayout(list);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(8);
    m_rowsLayout->addWidget(buildHeader());
    m_rowsLayout->addSpacing(8);
    // The column knows nothing of scenes. It calls back here to make the card for a position, to
    // fill in a card, and to guess the height of one from the height of a closed card.
    m_column = new CardColumn(
        [this](int index) { return makeRow(index); },
        [this](QWidget *card) {
            // An open card fills in its chips only on screen.
            auto *row = static_cast<BreakdownRowView *>(card);
            // While the view is hidden, an open card keeps only its reserved room; showEvent runs
            // the placing again once isVisible holds.
            if (row->isExpanded() && isVisible())
                row->ensureDetails();
        },
        [this](int index, int closedHeight) {
            // With closed cards 40 high and an estimate of 460, an open scene counts as 500, which
            // keeps the length of the scrolled list close to right before its card is made.
            const bool open = m_viewModel && m_viewModel->expandedScenes().count(index);
            return open ? closedHeight + BreakdownRowView::detailsHeightEstimate() : closedHeight;
        },
        8, list);
    m_rowsLayout->addWidget(m_column);
    connect(m_column, &CardColumn::relaidOut, this, [this] { buildCardsInView(); });
    m_rowsLayout->addStretch(1);
    scroll->setWidget(content);
    m_stack->addWidget(scroll);

    if (m_viewModel) {
        // Done before filterChanged is connected, so taking over the model's filter doesn't run a
        // pass over the list that rebuildRows is about to make anyway.
        m_filterField->setText(m_viewModel->filter());
        // The change may have come from the field itself. Setting the text again would move the
        // cursor to the end while the writer types in the middle of a word, hence the comparison.
        connect(m_viewModel, &BreakdownViewModel::filterChanged, this, [this] {
            if (m_filterField->text() != m_viewModel->filter())
                m_filterField->setText(m_viewModel->filter());
            refilterRows();
        });
        connect(m_viewModel, &BreakdownViewModel::expandedScenesChanged, this, &BreakdownView::refreshExpansion);
    }
    m_unmarkedSpeakers->setScript(m_parse);
    // Comes last because it needs the column and the header's subtitle and expand button.
    rebuildRows();
}

// Makes the widgets that later calls write to, among them the subtitle, filter field, expand
// button and the notes, so it has to run before the constructor touches any of them.
QWidget *BreakdownView::buildHeader()
{
    auto *header = new QWidget(this);
    auto *rows = new QVBoxLayout(header);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    rows->addLayout(row);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto *title = new QLabel(u"Production Breakdown"_qs, header);
    title->setFont(scaledFont(this, 1.3, QFont::DemiBold));
    m_subtitle = new QLabel(header);
    m_subtitle->setObjectName(u"subtitle"_qs);
    m_subtitle->setFont(scaledFont(this, 0.85));
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    m_deletedScenes = new QLabel(header);
    m_deletedScenes->setObjectName(u"deletedScenes"_qs);
    m_deletedScenes->setFont(scaledFont(this, 0.85));
    m_deletedScenes->setWordWrap(true);
    // Stays hidden, with the button beside it, until setDeletedSceneRecords brings something to
    // tell.
    m_deletedScenes->setVisible(false);
    titles->addWidget(title);
    titles->addWidget(m_subtitle);
    row->addLayout(titles);
    row->addStretch(1);

    m_filterField = new QLineEdit(header);
    m_filterField->setPlaceholderText(u"Filter scenes, cast, props..."_qs);
    m_filterField->setFont(scaledFont(this, 0.85));
    m_filterField->setFixedWidth(220);
    m_filterField->setClearButtonEnabled(true);
    // The list isn't filtered from here: the text goes to the model, whose filterChanged leads to
    // refilterRows. Without a model, typing has no effect.
    connect(m_filterField, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_viewModel)
            m_viewModel->setFilter(text);
    });
    row->addWidget(m_filterField);

    m_expandButton = new QPushButton(header);
    m_expandButton->setFont(scaledFont(this, 0.85));
    m_expandButton->setFlat(true);
    connect(m_expandButton, &QPushButton::clicked, this, &BreakdownView::toggleAll);
    row->addWidget(m_expandButton);

    m_exportButton = new QToolButton(header);
    m_exportButton->setText(u"Export\u2026"_qs);
    m_exportButton->setFont(scaledFont(this, 0.85));
    m_exportButton->setAutoRaise(true);
    // The button has no action of its own; one click opens the menu.
    m_exportButton->setPopupMode(QToolButton::InstantPopup);
    m_exportButton->setToolTip(u"Export breakdown-derived documents \u2014 breakdown sheets, department pull lists, "
                               u"background report, and the shot list."_qs);
    auto *menu = new QMenu(m_exportButton);
    QString section;
    // The table's eight rows give two headed sections, six entries under "Breakdown Sheets" and
    // two under "Camera".
    for (const ExportItem &item : exportItems) {
        if (section != QString::fromUtf16(item.section)) {
            section = QString::fromUtf16(item.section);
            menu->addSection(section);
        }
        const BreakdownExport which = item.which;
        QAction *action =
            menu->addAction(QString::fromUtf16(item.text), this, [this, which] { emit exportRequested(which); });
        action->setData(int(which));   // lets the window tell which exports it can run
    }
    m_exportButton->setMenu(menu);
    row->addWidget(m_exportButton);

    // The note on what deleted scenes left behind takes the whole width under the title row,
    // with the way to deal with it beside it.
    m_reviewKept = new QPushButton(u"Review\u2026"_qs, header);
    m_reviewKept->setObjectName(u"reviewKept"_qs);
    m_reviewKept->setFont(scaledFont(this, 0.85));
    m_reviewKept->setToolTip(u"Look at what is kept, give it to a scene or discard it"_qs);
    m_reviewKept->setVisible(false);
    connect(m_reviewKept, &QPushButton::clicked, this, &BreakdownView::openKeptRecords);
    auto *keptRow = new QHBoxLayout;
    keptRow->setSpacing(8);
    keptRow->addWidget(m_deletedScenes, 1);
    keptRow->addWidget(m_reviewKept, 0, Qt::AlignVCenter);
    rows->addLayout(keptRow);
    m_unmarkedSpeakers = new UnmarkedSpeakersNote(header);
    rows->addWidget(m_unmarkedSpeakers);
    return header;
}

// The old scenes, keys and heading counts are held until the cards have been compared, since the
// members already carry the new ones by then. Kept cards keep their open fields and their place.
void BreakdownView::setBreakdowns(std::vector<SceneBreakdown> breakdowns)
{
    const std::vector<SceneBreakdown> before = std::exchange(m_breakdowns, std::move(breakdowns));
    const QList<SceneKey> keysBefore = std::exchange(m_keys, SceneKey::keysForScenes(m_breakdowns));
    const QList<qint64> sameHeadingBefore =
        std::exchange(m_sameHeading, RepeatedHeadings::sameHeadingCounts(m_keys));
    // Each build of the breakdowns gives every scene a new id, so a row is kept by what it shows:
    // the card of a place whose scene says what it said, under the same key, stays; any other
    // (a scene changed, or another scene come to its place) is made again from the scene now
    // there, so that no row shows one scene with the records of another. Making every card
    // again held the window at each rebuild of a script of thousands of scenes.
    m_subtitle->setText(subtitleText());
    // With a scene inserted at position 1 of three, the card at 0 stays, while those at 1 and 2
    // now stand for other keys and are dropped. The size tests must come first, because
    // saysTheSame indexes both lists.
    m_column->dropCards([&](int index) {
        const auto at = size_t(index);
        return at >= m_breakdowns.size() || at >= before.size() || m_keys.value(index) != keysBefore.value(index)
            || m_sameHeading.value(index) != sameHeadingBefore.value(index)
            || !saysTheSame(m_breakdowns[at], before[at]);
    });
    // Needed even when no card was dropped: changed scenes may match the filter differently, and
    // the number of scenes decides what the expand button says.
    refilterRows();
    if (m_locationsPane)
        m_locationsPane->setInputs(m_breakdowns, m_lengths);
    // An open sheet offers the scenes as targets, so its choices must follow the new list.
    if (m_keptSheet)
        m_keptSheet->setRecords(m_kept, sceneChoices());
}

void BreakdownView::setShotList(const ShotList &shotList)
{
    m_shotList = shotList;
    // Includes cards the filter hides, which would otherwise come back with an old count. Cards
    // not made yet read m_shotList in makeRow.
    for (QWidget *card : m_column->cards())
        static_cast<BreakdownRowView *>(card)->setShotList(shotList);
}

// The parse and the lengths should come from the same script. The scenes are left alone here;
// setBreakdowns replaces those, and each of the two calls hands the locations pane the latest of
// both.
void BreakdownView::setParsed(std::shared_ptr<const ParsedFountain> parse,
                              std::shared_ptr<const PageEighthsCalculator> lengths)
{
    m_parse = std::move(parse);
    m_lengths = std::move(lengths);
    m_unmarkedSpeakers->setScript(m_parse);
    if (m_locationsPane)
        m_locationsPane->setInputs(m_breakdowns, m_lengths);
}

void BreakdownView::setConsolidation(const ConsolidationData &consolidation)
{
    m_consolidation = consolidation;
    if (m_locationsPane)
        m_locationsPane->setConsolidation(consolidation);
}

// Also works when called from code rather than by a click, which is why it checks the segment
// itself.
void BreakdownView::setPane(BreakdownPane pane)
{
    m_pane = pane;
    (pane == BreakdownPane::scenes ? m_scenesSegment : m_locationsSegment)->setChecked(true);
    if (pane == BreakdownPane::locations && !m_locationsPane) {
        // Made on the first visit from the values held at that moment, so setters called earlier
        // only had to store theirs.
        m_locationsPane = new LocationConsolidationPane(m_breakdowns, m_lengths, m_consolidation, m_stack);
        connect(m_locationsPane, &LocationConsolidationPane::consolidationEdited, this,
                [this](const ConsolidationData &edited) {
                    // Stored before the signal goes out, so that m_consolidation is already
                    // current when the owner reacts.
                    m_consolidation = edited;
                    emit consolidationEdited(edited);
                });
        m_stack->addWidget(m_locationsPane);
    }
    // The scene list was added to the stack first, in the constructor, and the locations pane is
    // added just once, so the indexes 0 and 1 hold.
    m_stack->setCurrentIndex(pane == BreakdownPane::scenes ? 0 : 1);
}

void BreakdownView::setCorrections(const BreakdownOverrides &corrections)
{
    if (corrections == m_corrections)
        return;
    m_corrections = corrections;
    showCorrections();
}

// The list has to follow the same scene order as the breakdowns, since scriptedScene pairs them by
// position and not by key.
void BreakdownView::setScripted(std::vector<SceneBreakdown> scripted)
{
    if (sameScenes(scripted, m_scripted))
        return;
    m_scripted = std::move(scripted);
    showCorrections();
}

// A scene without a stored correction gets a default one, which clears marks left from a
// correction since removed. Each row compares for itself and skips the work when nothing changed
// for it.
void BreakdownView::showCorrections()
{
    const QMap<int, QWidget *> &cards = m_column->cards();
    for (auto it = cards.cbegin(); it != cards.cend(); ++it) {
        static_cast<BreakdownRowView *>(it.value())
            ->setCorrection(m_corrections.value(m_keys.value(it.key())), scriptedScene(it.key()));
    }
}

// An empty scene stands in when the scripted list is shorter than the breakdowns, as it is until
// setScripted is first called.
SceneBreakdown BreakdownView::scriptedScene(int index) const
{
    return index >= 0 && size_t(index) < m_scripted.size() ? m_scripted[size_t(index)] : SceneBreakdown{};
}

// Two records give one line, their summaries joined by a semicolon. An empty list hides both the
// note and its button, and a sheet still open is given the new records, so it follows a reattach
// or a discard once the owner has stored it.
void BreakdownView::setDeletedSceneRecords(std::vector<DeletedSceneRecords::Kept> records)
{
    m_kept = std::move(records);
    // Work done for a scene that is gone is kept, not handed to another scene; say where it is.
    QStringList lines;
    for (const DeletedSceneRecords::Kept &record : m_kept)
        lines << record.summaryLine();
    m_deletedScenes->setText(lines.isEmpty() ? QString()
                                             : u"Kept from deleted scenes: "_qs + lines.join(u"; "_qs));
    m_deletedScenes->setVisible(!lines.isEmpty());
    m_reviewKept->setVisible(!lines.isEmpty());
    if (m_keptSheet)
        m_keptSheet->setRecords(m_kept, sceneChoices());
}

void BreakdownView::openKeptRecords()
{
    // One sheet at a time: a second click brings the open one to the front.
    if (m_keptSheet) {
        m_keptSheet->raise();
        m_keptSheet->activateWindow();
        return;
    }
    m_keptSheet = new KeptRecordsSheet(m_kept, sceneChoices(), this);
    // The sheet is deleted on closing, so m_keptSheet has to be a pointer that clears itself; the
    // test above depends on it.
    m_keptSheet->setAttribute(Qt::WA_DeleteOnClose);
    // Both requests are passed straight on. Nothing changes here until the owner calls
    // setDeletedSceneRecords with what is left.
    connect(m_keptSheet, &KeptRecordsSheet::reattachRequested, this, &BreakdownView::keptRecordsReattached);
    connect(m_keptSheet, &KeptRecordsSheet::discardRequested, this, &BreakdownView::keptRecordsDiscarded);
    m_keptSheet->open();
}

KeptRecordsSheet *BreakdownView::keptRecordsSheet() const
{
    return m_keptSheet;
}

// Lists the scenes in script order, whatever the filter shows, so a record can go to a hidden
// scene too.
QList<std::pair<SceneKey, QString>> BreakdownView::sceneChoices() const
{
    QList<std::pair<SceneKey, QString>> choices;
    for (qsizetype index = 0; index < m_keys.size() && size_t(index) < m_breakdowns.size(); ++index) {
        const SceneBreakdown &scene = m_breakdowns[size_t(index)];
        // An empty number counts as none, so the third scene is then listed as 3. The default
        // count of 1 below stands for a heading that isn't repeated.
        const QString number = scene.sceneNumber && !scene.sceneNumber->isEmpty() ? *scene.sceneNumber
                                                                                  : QString::number(index + 1);
        choices.push_back({m_keys[index], number + u"  "_qs
                                              + RepeatedHeadings::distinct(scene.heading, m_keys[index].occurrence,
                                                                           m_sameHeading.value(index, 1))});
    }
    return choices;
}

QString BreakdownView::deletedScenesText() const
{
    return m_deletedScenes->text();
}

QString BreakdownView::subtitleText() const
{
    return counted(qsizetype(m_breakdowns.size()), u"scene"_qs) + u" \u00B7 auto-tagged \u00B7 review and correct as needed"_qs;
}

// Gives a new card all the view holds for its scene, because the setters reach only cards that
// exist. The index must be a valid position in both m_breakdowns and m_keys.
BreakdownRowView *BreakdownView::makeRow(int index)
{
    const bool expanded = m_viewModel && m_viewModel->expandedScenes().count(index);
    auto *row = new BreakdownRowView(m_breakdowns[size_t(index)], index, m_keys[index], expanded, m_shotList, m_theme,
                                     m_column);
    row->setSameHeadingCount(m_sameHeading.value(index, 1));
    row->setCorrection(m_corrections.value(m_keys[index]), scriptedScene(index));
    // The position can be captured because a card never moves to another one: setBreakdowns drops
    // it if a different scene comes to its place. The card opens or closes when the model reports
    // the change, through refreshExpansion.
    connect(row, &BreakdownRowView::toggleRequested, this, [this, index] {
        if (m_viewModel)
            m_viewModel->toggleExpanded(index);
    });
    // Edits are reported under the scene's key, which names the scene itself, not its place in the
    // list.
    const SceneKey key = m_keys[index];
    connect(row, &BreakdownRowView::listEdited, this,
            [this, key](const QString &category, const QStringList &items) { emit listEdited(key, category, items); });
    // Each card holds the whole script's shot list and sends it back whole. If the others weren't
    // updated, the next edit made on one of them would carry the old list and undo this one.
    connect(row, &BreakdownRowView::shotListEdited, this, [this](const ShotList &edited) {
        m_shotList = edited;
        for (QWidget *other : m_column->cards())
            static_cast<BreakdownRowView *>(other)->setShotList(edited);
        emit shotListEdited(edited);
    });
    return row;
}

// Keyed by the scene's position in the script, so with a filter on the keys can have gaps, such as
// 0, 4 and 7.
QMap<int, BreakdownRowView *> BreakdownView::rows() const
{
    QMap<int, BreakdownRowView *> rows;
    const QMap<int, QWidget *> shown = m_column->shownCards();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        rows.insert(it.key(), static_cast<BreakdownRowView *>(it.value()));
    return rows;
}

// Drops all cards without comparing, unlike setBreakdowns, which keeps those whose scene is
// unchanged.
void BreakdownView::rebuildRows()
{
    m_subtitle->setText(subtitleText());
    m_column->dropCards();
    refilterRows();
}

void BreakdownView::refilterRows()
{
    // Positions refer to the full scene list. Without a view model the result is empty and the
    // list shows no cards.
    const std::vector<int> shown =
        m_viewModel ? m_viewModel->filteredPositions(m_breakdowns) : std::vector<int>{};
    // Cards the filter hides are kept for when it shows them again; a filter keystroke makes
    // only the cards it brings into view for the first time.
    m_column->setEntries(shown);
    refreshExpandButton();
    buildCardsInView();
}

// Connected only when there is a view model, so the pointer isn't tested here. The anchor has to
// be taken before the first card changes height, or it would record a place that has already
// shifted.
void BreakdownView::refreshExpansion()
{
    // The scene the writer is looking at stays where it is while the cards above it open or close.
    const CardAnchor anchor = m_column->anchorInView(m_scroll);
    // Only the cards whose state changed open or close, so the others keep their open fields.
    for (QWidget *card : m_column->cards()) {
        auto *row = static_cast<BreakdownRowView *>(card);
        const bool expanded = m_viewModel->expandedScenes().count(row->index());
        if (row->isExpanded() != expanded)
            row->setExpanded(expanded);
    }
    refreshExpandButton();
    // Placing the cards with the anchor is what puts the scene in view back where it was, whatever
    // the cards above it gained or lost in height.
    buildCardsInView(anchor);
}

void BreakdownView::fitListToCards()
{
    // Placed now rather than on the layout's next turn, so that the scroll bar's range is the
    // list's at once.
    QWidget *content = m_scroll->widget();
    // The inner layout goes first, since the size the content asks for below depends on the rows
    // inside it.
    m_rowsLayout->activate();
    content->layout()->activate();
    // Never shorter than the visible area: cards 300 high in a viewport of 600 give 600, and cards
    // of 4000 give 4000 and a scroll bar.
    const int height = std::max(content->sizeHint().height(), m_scroll->viewport()->height());
    if (content->height() != height)
        content->resize(content->width(), height);
}

// Scrolling, resizing, filtering and opening cards all end here. The column is handed
// fitListToCards so that it can bring the list's height up to date as it places cards. Without an
// anchor given, the default of the parameter applies.
void BreakdownView::buildCardsInView(const CardAnchor &keep)
{
    if (!m_scroll)
        return;
    // A view not on screen yet takes a window's height of cards.
    m_column->placeCardsInView(m_scroll, isVisible() ? m_scroll->viewport()->height() : 1000,
                               [this] { fitListToCards(); }, keep);
}

// By now isVisible is true, so open cards get their chips and the real viewport height replaces
// the assumed 1000.
void BreakdownView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    buildCardsInView();
}

// A taller window uncovers further cards without any scrolling, so they have to be made here.
void BreakdownView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    buildCardsInView();
}

// An empty script counts as not expanded, so the button then offers "Expand all".
bool BreakdownView::allScenesExpanded() const
{
    if (!m_viewModel || m_breakdowns.empty())
        return false;
    // Positions left over from a longer script match no row; counting them would call a list
    // with one open scene fully open.
    const std::set<int> &expanded = m_viewModel->expandedScenes();
    const size_t count = m_breakdowns.size();
    // The set holds no position twice, so reaching the count means that every scene is in it. With
    // three scenes and the set 0, 5, 6 only one is in range, and the answer is false.
    const auto inRange = std::count_if(expanded.begin(), expanded.end(),
                                       [count](int position) { return position >= 0 && size_t(position) < count; });
    return size_t(inRange) == count;
}

// Has to be called after a change to either the open scenes or the number of scenes, as the label
// depends on both.
void BreakdownView::refreshExpandButton()
{
    m_expandButton->setText(allScenesExpanded() ? u"Collapse all"_qs : u"Expand all"_qs);
}

// With only some scenes open, this opens the rest; it closes them only when all are open. Only the
// model is changed here, and the cards follow through its signal.
void BreakdownView::toggleAll()
{
    if (!m_viewModel)
        return;
    if (allScenesExpanded()) {
        m_viewModel->setExpandedScenes({});
        return;
    }
    // Every scene, also those the filter hides.
    std::set<int> all;
    // Opening thousands of scenes this way stays cheap, since cards fill in their chips only when
    // they come into view.
    for (int i = 0; i < int(m_breakdowns.size()); ++i)
        all.insert(i);
    m_viewModel->setExpandedScenes(all);
}

} // namespace tolvex
