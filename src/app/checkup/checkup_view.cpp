/*
 * Shows the checkup's results and redraws them from scratch in rebuild() whenever something
 * visible changes. runCheckup() analyses the stored inputs at once into m_report, while
 * startCraftPass() has the backend proofread one scene after another in the background, gathers
 * the notes in a shared Pass and publishes them in finishCraft(). setInputs() keeps both kinds of
 * finding in step with edits. Since widgets are thrown away on each redraw, what must survive one,
 * such as the report, the craft findings and the opened rows, lives in members.
 */
#include "app/checkup/checkup_view.h"

#include "app/checkup/scene_texts.h"
#include "app/kit/app_theme.h"
#include "app/kit/background_call.h"
#include "app/kit/badge.h"
#include "app/kit/form_kit.h"
#include "app/kit/symbol_icon.h"
#include "scriptci/consistency_engine.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace tolvex {

// The state of one craft pass, shared between the view and the callbacks of its scenes. m_pass
// names the current one, and a callback holding a different pass is ignored.
struct CheckupView::Pass
{
    // Shared, because each background call holds its own reference and may still be using the
    // backend when the pass is let go.
    std::shared_ptr<LLMBackend> backend;
    ParsedFountain parsed;   ///< the script as the pass read it
    std::vector<SceneText> scenes;
    // Kept apart from m_craftFindings until the pass ends, so the ranges in here all refer to the
    // parse stored above and can be moved together.
    std::vector<ConsistencyFinding> gathered;
    // Index of the scene being read; it equals the number of scenes already finished.
    size_t next = 0;
    bool cancelled = false;
};

namespace {

// Plain text is forced because titles, details and excerpts come from the script, and anything in
// them that looks like markup must appear as typed.
QLabel *label(const QString &text, QWidget *parent, FontStyle style = FontStyle::caption,
              QFont::Weight weight = QFont::Normal, QPalette::ColorRole role = QPalette::WindowText)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(styledFont(style, weight, l->font()));
    l->setForegroundRole(role);
    return l;
}

/// A card of the checkup: themed surface, optional click.
class Card : public QFrame
{
public:
    Card(CardRole role, QWidget *parent) : QFrame(parent), m_role(role) {}
    // Empty for a card that does not react to clicks.
    std::function<void()> onClick;

protected:
    // A click counts when the left button is released inside the card, so dragging off it before
    // letting go cancels. The base handler still runs on this card after onClick, so a handler
    // must not delete the card directly.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && onClick && rect().contains(event->position().toPoint()))
            onClick();
        QFrame::mouseReleaseEvent(event);
    }
    // The themed surface is painted first, so the frame and the child labels lie on top of it.
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintCardSurface(painter, QRectF(rect()),
                         cardStyle(m_role, ThemeManager::instance().currentTheme(), palette()));
        QFrame::paintEvent(event);
    }

private:
    CardRole m_role;
};

// How a severity is drawn, with the words that stand for the symbol in assistive technology.
struct SeverityLook
{
    Symbol symbol;
    QColor colour;
    QString spoken;
};

// The switch has no default, so a compiler can warn when a severity is added without a look; a
// value outside the enumeration gets an empty one.
SeverityLook look(ConsistencyFinding::Severity severity)
{
    switch (severity) {
    case ConsistencyFinding::Severity::info: return {Symbol::info, QColor(0x0A, 0x84, 0xFF), QStringLiteral("Information")};
    case ConsistencyFinding::Severity::warning: return {Symbol::warning, ThemeColors::statusOrange(), QStringLiteral("Warning")};
    case ConsistencyFinding::Severity::error: return {Symbol::error, ThemeColors::statusRed(), QStringLiteral("Error")};
    }
    return {};
}

struct HeadingPlace
{
    QString text;
    SourceRange range;
};

// Lists the scene headings in the order of the parsed elements, which followHeadings() relies on
// to count repeats. Headings without a source range are left out, and texts are trimmed so that
// surrounding spaces do not make two headings differ.
std::vector<HeadingPlace> headingPlaces(const ParsedFountain &parsed)
{
    std::vector<HeadingPlace> places;
    for (const FountainElement &element : parsed.elements) {
        if (element.type == FountainElementType::sceneHeading && element.sourceRange)
            places.push_back({element.text.trimmed(), *element.sourceRange});
    }
    return places;
}

/// Moves findings that point at a scene heading of `from` to the same heading in `to`: the n-th
/// heading with that text stays the n-th. A finding whose heading is gone keeps no range, so it
/// no longer takes the writer into text that moved.
void followHeadings(std::vector<ConsistencyFinding> &findings, const ParsedFountain &from, const ParsedFountain &to)
{
    const std::vector<HeadingPlace> before = headingPlaces(from);
    const std::vector<HeadingPlace> after = headingPlaces(to);
    for (ConsistencyFinding &finding : findings) {
        if (!finding.sourceRange)
            continue;
        // The range must match exactly, so `from` has to be the parse the findings currently point
        // into. With another parse, the findings would lose their ranges.
        const auto was = std::find_if(before.begin(), before.end(),
                                      [&](const HeadingPlace &place) { return place.range == *finding.sourceRange; });
        // Cleared before the search, so each way out that finds no counterpart leaves the finding
        // without a range.
        finding.sourceRange.reset();
        if (was == before.end())
            continue;
        // Counts the equal headings before this one. With INT. HOUSE, EXT. YARD, INT. HOUSE and a
        // finding on the third, ordinal is 1.
        auto ordinal = std::count_if(before.begin(), was, [&](const HeadingPlace &place) { return place.text == was->text; });
        for (const HeadingPlace &place : after) {
            // The ordinal goes down only on headings with the same text. Starting from 1, the
            // first INT. HOUSE lowers it to 0 and the second one matches.
            if (place.text == was->text && ordinal-- == 0) {
                finding.sourceRange = place.range;
                break;
            }
        }
    }
}

} // namespace

// The factory may be empty; craft checks are then not offered. The first rebuild() draws the empty
// state, since there is no report yet.
CheckupView::CheckupView(BackendFactory backends, QWidget *parent) : QWidget(parent), m_backends(std::move(backends))
{
    setObjectName(QStringLiteral("checkupView"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    rebuild();
}

// The pass is shared with callbacks and can outlive the view, so it is marked cancelled here.
CheckupView::~CheckupView()
{
    if (m_pass)
        m_pass->cancelled = true;
}

// Takes over new inputs and redraws only if something on screen depends on them. Without a report
// or craft findings the inputs are just stored for the next run.
void CheckupView::setInputs(const ParsedFountain &parsed, const CastProfiles &castProfiles,
                            const Schedule &schedule, Navigate onNavigate)
{
    const bool couldNavigate = bool(m_navigate);
    // Compared before the members are overwritten below. Refreshes that bring identical data
    // therefore cost no new analysis and leave the widgets alone.
    const bool inputsChanged = !(parsed == m_parsed) || !(castProfiles == m_castProfiles) || !(schedule == m_schedule);
    // The old parse is kept because the craft findings still point into it and followHeadings()
    // needs both sides.
    const ParsedFountain previous = std::exchange(m_parsed, parsed);
    m_castProfiles = castProfiles;
    m_schedule = schedule;
    m_navigate = std::move(onNavigate);
    if (inputsChanged && (m_report || !m_craftFindings.empty())) {
        // Findings follow the edits: a report on screen is run again on what the window now
        // holds, and craft findings move with their scene headings, so none of them points
        // into text that has moved.
        followHeadings(m_craftFindings, previous, m_parsed);
        // Craft findings can be there without a new analysis being due; a report is remade only if
        // one was already shown. Findings of a pass still running are not touched here but moved
        // in finishCraft().
        if (m_report && !m_isRunning)
            m_report = ConsistencyEngine::analyze(m_parsed, m_castProfiles, m_schedule);
        rebuild();
        return;
    }
    // Whether navigation is possible decides on chevrons, tooltips and cursors, so a change of
    // that needs a redraw. Swapping one callback for another does not, because the rows read
    // m_navigate at the time of the click.
    if (couldNavigate != bool(m_navigate))
        rebuild();
}

// Asks the factory for a fresh backend on each call and drops it again after the question. It runs
// during redraws, so the factory should stay cheap.
bool CheckupView::craftAvailable() const
{
    if (!m_backends)
        return false;
    const std::unique_ptr<LLMBackend> backend = m_backends();
    return backend && backend->supportsCraftChecks();
}

// Decides whether a row leads somewhere. A top-level finding needs a source range or a tab, a
// child needs a source range or a cast character. makeRow() and rebuild() must use the same
// answer, since a row that navigates does not open its list of children.
bool CheckupView::navigates(const ConsistencyFinding &finding, bool child, bool canNavigate)
{
    if (!canNavigate)
        return false;
    if (child)
        return finding.sourceRange.has_value() || finding.castCharacter.has_value();
    return finding.sourceRange.has_value() || finding.navTab.has_value();
}

// The analysis runs on the calling thread, and the screen is redrawn once it is complete. Craft
// findings from an earlier pass stay as they are.
void CheckupView::runCheckup()
{
    m_isRunning = true;
    m_report = ConsistencyEngine::analyze(m_parsed, m_castProfiles, m_schedule);
    m_isRunning = false;
    rebuild();
}

// Starts a new pass over all scenes and drops the findings of the previous one. A call during a
// running pass does nothing.
void CheckupView::startCraftPass()
{
    if (m_craftRunning)
        return;
    m_craftFindings.clear();
    m_craftRunning = true;
    auto pass = std::make_shared<Pass>();
    m_pass = pass;
    // The pass reads the script as it is now; later edits do not change what it reads.
    if (m_backends)
        pass->backend = m_backends();
    // Without a capable backend the pass ends at once with no findings, going through
    // finishCraft() so that the running flag is cleared and craftPassFinished is still emitted.
    if (!pass->backend || !pass->backend->supportsCraftChecks()) {
        finishCraft(pass);
        return;
    }
    pass->parsed = m_parsed;
    pass->scenes = sceneTexts(m_parsed);
    // Progress counts finished scenes: for 12 scenes it starts at 0 of 12 and reaches 12 of 12
    // just before finishCraft() clears it.
    m_craftProgress = Progress{0, int(pass->scenes.size())};
    rebuild();
    proofreadNext(pass);
}

// Reads one scene and calls itself again from the completion callback, so no two scenes of a pass
// are with the backend at the same time. A script without scenes goes straight to finishCraft().
void CheckupView::proofreadNext(const std::shared_ptr<Pass> &pass)
{
    if (pass != m_pass)
        return;
    // Cancellation is looked at before each scene.
    if (pass->cancelled || pass->next >= pass->scenes.size()) {
        finishCraft(pass);
        return;
    }
    const SceneText scene = pass->scenes[pass->next];
    std::shared_ptr<LLMBackend> backend = pass->backend;
    // The work function captures copies of the backend pointer and the prose and touches neither
    // the view nor the pass; the results are stored in the completion function.
    runInBackground<std::vector<CraftNote>>(
        this, [backend, prose = scene.prose] { return backend->proofread(prose); },
        [this, pass, scene](Outcome<std::vector<CraftNote>> outcome) {
            // Checked again here because time has passed since the scene was sent off.
            if (pass != m_pass)
                return;
            // A failed scene adds nothing; the pass goes on.
            if (outcome.value) {
                for (const CraftNote &note : *outcome.value)
                    pass->gathered.emplace_back(ConsistencyFinding::Check::craftProofreading,
                                                ConsistencyFinding::Severity::info, note.excerpt, note.note,
                                                scene.prose.heading, scene.headingRange);
            }
            // Advanced for a failed scene too; otherwise the same scene would be sent again
            // without end.
            ++pass->next;
            m_craftProgress = Progress{int(pass->next), int(pass->scenes.size())};
            rebuild();
            proofreadNext(pass);
        });
}

// The single end of a pass, whether it ran through, was cancelled or could not start. Notes
// gathered before a cancellation are kept and shown.
void CheckupView::finishCraft(const std::shared_ptr<Pass> &pass)
{
    if (pass != m_pass)
        return;
    m_craftFindings = pass->gathered;
    // The script may have changed while the pass ran.
    followHeadings(m_craftFindings, pass->parsed, m_parsed);
    m_craftRunning = false;
    m_craftProgress.reset();
    rebuild();
    // Sent last, so a receiver sees the finished state and the redrawn rows.
    emit craftPassFinished();
}

// Only raises a flag. The scene being read is not interrupted: its notes are still added when it
// returns, and then proofreadNext() ends the pass.
void CheckupView::cancelCraftPass()
{
    if (m_pass)
        m_pass->cancelled = true;
}

// Null when no craft check is on offer: before the first report, during a pass or without a
// capable backend. The pointer holds until the next rebuild().
QPushButton *CheckupView::craftButton() const
{
    return m_craft;
}

// The finding rows from top to bottom, verified ones before craft ones. Each rebuild() replaces
// them, so the list should not be kept.
QList<QWidget *> CheckupView::findingRows() const
{
    return m_rows;
}

// Empty for a row that is closed, has no children or navigates instead of opening.
QList<QWidget *> CheckupView::childRows(QWidget *row) const
{
    return m_children.value(row);
}

QString CheckupView::shownText() const
{
    // The widgets of the current layout only: those replaced wait for deletion.
    QStringList texts;
    for (int i = 0; i < m_column->count(); ++i) {
        QWidget *widget = m_column->itemAt(i)->widget();
        if (!widget)
            continue;
        for (const QLabel *l : widget->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                texts << l->text();
    }
    return texts.join(QLatin1Char('\n'));
}

// Builds the title line. On its right stand the progress and Cancel during a pass, or the craft
// button once there is a report and a capable backend, followed by the run button.
QWidget *CheckupView::makeHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 10, 16, 10);
    auto *title = label(QStringLiteral("Checkup"), header, FontStyle::subheadline, QFont::DemiBold);
    QFont f = title->font();
    f.setPointSizeF(f.pointSizeF() * 1.15);
    title->setFont(f);
    auto *mark = new QLabel(header);
    mark->setFont(f);
    showSymbol(mark, Symbol::checklist, {}, QString());
    row->addWidget(mark);
    row->addWidget(title);
    row->addStretch();
    // The previous button is about to be deleted, so the pointer must not survive into a header
    // that has none.
    m_craft = nullptr;
    if (m_craftRunning) {
        auto *spinner = new QProgressBar(header);
        spinner->setObjectName(QStringLiteral("craftSpinner"));
        // Equal minimum and maximum make Qt show a busy indicator instead of a percentage.
        spinner->setRange(0, 0);
        spinner->setMaximumWidth(60);
        spinner->setTextVisible(false);
        row->addWidget(spinner);
        if (m_craftProgress) {
            auto *progress = label(QStringLiteral("Checking scene %1 of %2\u2026").arg(m_craftProgress->done).arg(m_craftProgress->total),
                                   header, FontStyle::caption, QFont::Normal, QPalette::PlaceholderText);
            progress->setObjectName(QStringLiteral("craftProgress"));
            progress->setAccessibleName(QStringLiteral("Craft check in progress, scene %1 of %2")
                                            .arg(m_craftProgress->done)
                                            .arg(m_craftProgress->total));
            row->addWidget(progress);
        }
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), header);
        cancel->setObjectName(QStringLiteral("craftCancel"));
        cancel->setFont(styledFont(FontStyle::caption, QFont::Normal, cancel->font()));
        connect(cancel, &QPushButton::clicked, this, &CheckupView::cancelCraftPass);
        row->addWidget(cancel);
    } else if (m_report && craftAvailable()) {
        m_craft = new QPushButton(symbolIcon(Symbol::sparkle, ThemeColors::accentPurple()), QStringLiteral("Craft check"), header);
        m_craft->setObjectName(QStringLiteral("craftCheck"));
        m_craft->setToolTip(QStringLiteral("On-device proofreading of each scene \u2014 private, never leaves your computer"));
        connect(m_craft, &QPushButton::clicked, this, &CheckupView::startCraftPass);
        row->addWidget(m_craft);
    }
    m_run = new QPushButton(symbolIcon(Symbol::play), m_report ? QStringLiteral("Re-run") : QStringLiteral("Run Checkup"),
                            header);
    m_run->setObjectName(QStringLiteral("runCheckup"));
    m_run->setToolTip(QStringLiteral("Check the script for consistency issues \u2014 pages, scenes, runtime, and cast"));
    // Both kinds of run block this button, so a new report cannot be asked for while scenes are
    // being read.
    m_run->setEnabled(!m_isRunning && !m_craftRunning);
    connect(m_run, &QPushButton::clicked, this, &CheckupView::runCheckup);
    row->addWidget(m_run);
    return header;
}

// Needs m_report to be set and m_content to exist; rebuild() calls it after both are certain.
QWidget *CheckupView::makeMetrics()
{
    const ConsistencyMetrics &m = m_report->metrics;
    auto *card = new Card(CardRole::panel, m_content);
    card->setObjectName(QStringLiteral("metricsCard"));
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->addWidget(label(QStringLiteral("Script"), card, FontStyle::subheadline, QFont::DemiBold, QPalette::PlaceholderText));
    auto *cells = new QHBoxLayout;
    cells->setSpacing(28);
    // Adds one column of the card: the large value, its caption and, if given, a fainter second
    // line. The stretch at the end keeps the values level when some columns lack that line.
    const auto cell = [&](const QString &value, const QString &caption, const QString &second) {
        auto *box = new QVBoxLayout;
        box->setSpacing(1);
        auto *v = new QLabel(value, card);
        v->setObjectName(QStringLiteral("metricValue"));
        QFont big = v->font();
        big.setPointSizeF(big.pointSizeF() * 1.5);
        big.setWeight(QFont::DemiBold);
        v->setFont(big);
        box->addWidget(v);
        box->addWidget(label(caption, card, FontStyle::caption, QFont::Normal, QPalette::PlaceholderText));
        if (!second.isEmpty()) {
            auto *s = label(second, card, FontStyle::caption, QFont::Normal, QPalette::PlaceholderText);
            setDimmedColor(s, 0.7, QPalette::PlaceholderText, QPalette::PlaceholderText);
            box->addWidget(s);
        }
        box->addStretch();
        cells->addLayout(box);
    };
    cell(QString::number(m.bodyPages), QStringLiteral("Pages"),
         m.hasTitlePage ? QStringLiteral("+ title page when printed") : QString());
    cell(QString::number(m.sceneCount), QStringLiteral("Scenes"), QString());
    cell(m.runtimeEstimate.isEmpty() ? QStringLiteral("\u2014") : m.runtimeEstimate, QStringLiteral("Runtime"), QString());
    // 1 reads "character", while 0 and 2 read "characters".
    cell(QString::number(m.speakingCharacters), QStringLiteral("Speaking"),
         m.speakingCharacters == 1 ? QStringLiteral("character") : QStringLiteral("characters"));
    cells->addStretch();
    column->addLayout(cells);
    return card;
}

// Builds the card of one top-level finding. The key identifies the row in m_expanded across
// redraws, so it must come out the same for the same finding each time. Leading somewhere takes
// precedence over opening a list of children.
QWidget *CheckupView::makeRow(const ConsistencyFinding &finding, const QString &key)
{
    const bool navigable = navigates(finding, false, bool(m_navigate));
    const bool hasChildren = !finding.children.empty();
    const bool expanded = m_expanded.contains(key);
    auto *card = new Card(CardRole::row, m_content);
    card->setObjectName(QStringLiteral("findingRow"));
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    card->setProperty("findingTitle", finding.title);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(10, 8, 10, 8);
    const SeverityLook sev = look(finding.severity);
    auto *symbol = new QLabel(card);
    symbol->setObjectName(QStringLiteral("severity"));
    showSymbol(symbol, sev.symbol, sev.colour, sev.spoken);
    row->addWidget(symbol, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleRow = new QHBoxLayout;
    auto *title = label(finding.title, card, FontStyle::subheadline, QFont::Medium);
    title->setWordWrap(true);
    titleRow->addWidget(title, 1);
    if (finding.isCraft()) {
        auto *badge = new ProvenanceBadge(QStringLiteral("CRAFT"), ThemeColors::accentPurple(), card);
        badge->setAccessibleName(QStringLiteral("Craft check \u2014 on-device, review"));
        titleRow->addWidget(badge);
    }
    texts->addLayout(titleRow);
    if (!finding.detail.isEmpty()) {
        auto *detail = label(finding.detail, card, FontStyle::caption, QFont::Normal, QPalette::PlaceholderText);
        detail->setWordWrap(true);
        texts->addWidget(detail);
    }
    row->addLayout(texts, 1);
    if (navigable || hasChildren) {
        // The arrow points down only for an open list. A row that navigates keeps the
        // right-pointing one even if its key is in m_expanded.
        auto *chevron = label(navigable || !expanded ? QStringLiteral("\u203A") : QStringLiteral("\u2304"), card,
                              FontStyle::caption, QFont::Normal, QPalette::PlaceholderText);
        chevron->setObjectName(QStringLiteral("chevron"));
        row->addWidget(chevron, 0, Qt::AlignVCenter);
    }
    if (navigable) {
        card->setToolTip(QStringLiteral("Go to scene"));
        card->setCursor(Qt::PointingHandCursor);
        // The finding is captured by value, because the sorted list it comes from is local to
        // rebuild() and gone by the time of a click.
        card->onClick = [this, finding] {
            if (m_navigate)
                m_navigate(finding);
        };
    } else if (hasChildren) {
        card->setToolTip(expanded ? QStringLiteral("Hide list") : QStringLiteral("Show list"));
        card->setCursor(Qt::PointingHandCursor);
        card->onClick = [this, key] {
            if (m_expanded.contains(key))
                m_expanded.remove(key);
            else
                m_expanded.insert(key);
            // Rebuilt after the click has been handled: the row is replaced.
            QMetaObject::invokeMethod(this, &CheckupView::rebuild, Qt::QueuedConnection);
        };
    }
    return card;
}

// Builds the indented line below an opened row. It has no key and opens nothing further; a click
// on it can only navigate.
QWidget *CheckupView::makeChild(const ConsistencyFinding &child)
{
    const bool navigable = navigates(child, true, bool(m_navigate));
    auto *box = new Card(CardRole::row, m_content);
    box->setObjectName(QStringLiteral("childRow"));
    box->setProperty("findingTitle", child.title);
    box->setFrameShape(QFrame::NoFrame);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(30, 2, 10, 2);
    row->addWidget(label(QStringLiteral("\u2022"), box, FontStyle::caption2, QFont::Normal, QPalette::PlaceholderText));
    row->addWidget(label(child.title, box), 1);
    if (navigable) {
        row->addWidget(label(QStringLiteral("\u203A"), box, FontStyle::caption2, QFont::Normal, QPalette::PlaceholderText));
        box->setToolTip(child.castCharacter ? QStringLiteral("Open in Cast") : QStringLiteral("Go to scene"));
        box->setCursor(Qt::PointingHandCursor);
        box->onClick = [this, child] {
            if (m_navigate)
                m_navigate(child);
        };
    }
    return box;
}

// Replaces the whole content of the view with one that matches the members. It may be called from
// a click on a widget it replaces, as the run, craft and cancel paths show, so old widgets are
// never deleted on the spot.
void CheckupView::rebuild()
{
    // Read before the old scroll area is taken out, and put back at the end. Coming from the empty
    // state there is no area and the value stays 0.
    int scroll = 0;
    if (auto *area = findChild<QScrollArea *>(QStringLiteral("checkupScroll")))
        scroll = area->verticalScrollBar()->value();
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Deletion waits for the event loop, and until then the widget is still a child of the
            // view, so it is hidden to keep it from showing beside its replacement.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // These point at the widgets just scheduled for deletion and are emptied before new ones are
    // added.
    m_rows.clear();
    m_children.clear();
    m_footnote = nullptr;
    m_column->addWidget(makeHeader());
    m_column->addWidget(sectionDivider(this));

    if (!m_report) {
        auto *empty = new QWidget(this);
        empty->setObjectName(QStringLiteral("checkupEmpty"));
        auto *column = new QVBoxLayout(empty);
        column->addStretch();
        auto *symbol = new QLabel(empty);
        QFont big = symbol->font();
        big.setPointSize(36);
        symbol->setFont(big);
        symbol->setForegroundRole(QPalette::PlaceholderText);
        symbol->setAlignment(Qt::AlignCenter);
        showSymbol(symbol, Symbol::checklist, {}, QStringLiteral("Checkup"));
        column->addWidget(symbol);
        auto *text = new QLabel(
            QStringLiteral("Run a checkup to see page, scene, and runtime counts \u2014 plus cast consistency."), empty);
        text->setWordWrap(true);
        // A wrapped label placed with an alignment is laid out at its one-line size hint, so it
        // is given the width and the height its lines need at that width.
        text->setFixedWidth(360);
        text->setMinimumHeight(text->heightForWidth(360));
        text->setAlignment(Qt::AlignCenter);
        text->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(text, 0, Qt::AlignHCenter);
        column->addStretch();
        m_column->addWidget(empty, 1);
        return;
    }

    auto *area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("checkupScroll"));
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    // Created before the cards, because makeMetrics(), makeRow() and makeChild() use it as their
    // parent.
    m_content = new QWidget(area);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(18);
    column->addWidget(makeMetrics());

    // Sorted as a copy, so the report keeps the order the engine gave it.
    std::vector<ConsistencyFinding> verified = m_report->findings;
    sortFindings(verified);
    std::vector<ConsistencyFinding> craft = m_craftFindings;
    sortFindings(craft);
    // The all-clear line waits for a running craft pass, which may still bring findings.
    if (verified.empty() && craft.empty() && !m_craftRunning) {
        auto *line = new QWidget(m_content);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        auto *seal = new QLabel(line);
        showSymbol(seal, Symbol::ok, ThemeColors::statusGreen(), QStringLiteral("Passed"));
        row->addWidget(seal);
        row->addWidget(label(QStringLiteral("No consistency issues found."), line, FontStyle::subheadline,
                             QFont::Normal, QPalette::PlaceholderText),
                       1);
        column->addWidget(line);
    } else {
        // Findings that share an id are told apart by their place among those equals, so each
        // row opens and closes on its own.
        QHash<QString, int> seen;
        // Adds a headed list of findings and registers its rows in m_rows and m_children. The
        // count is left off when the list is empty, so three findings read "Verified checks (3)"
        // and none reads "Verified checks".
        const auto addSection = [&](const QString &title, const std::vector<ConsistencyFinding> &findings,
                                    bool craftSection) {
            auto *section = new QWidget(m_content);
            auto *list = new QVBoxLayout(section);
            list->setContentsMargins(0, 0, 0, 0);
            list->setSpacing(6);
            auto *heading = new QHBoxLayout;
            heading->addWidget(label(findings.empty() ? title : QStringLiteral("%1 (%2)").arg(title).arg(findings.size()),
                                     section, FontStyle::subheadline, QFont::DemiBold, QPalette::PlaceholderText));
            if (craftSection) {
                auto *badge = new ProvenanceBadge(QStringLiteral("AI \u00B7 REVIEW"), ThemeColors::accentPurple(), section);
                badge->setAccessibleName(QStringLiteral("Craft checks \u2014 on-device AI, review"));
                heading->addWidget(badge);
            }
            heading->addStretch();
            list->addLayout(heading);
            for (const ConsistencyFinding &finding : findings) {
                const QString id = finding.id();
                // Two findings with the id "a" get the keys "a#0" and "a#1". The counter is shared
                // by both sections, so a craft finding cannot take the key of a verified one.
                const QString key = id + QLatin1Char('#') + QString::number(seen[id]++);
                QWidget *row = makeRow(finding, key);
                list->addWidget(row);
                m_rows << row;
                // The same test as in makeRow(): children appear only under a row whose click
                // opens and closes it.
                if (!navigates(finding, false, bool(m_navigate)) && m_expanded.contains(key)) {
                    for (const ConsistencyFinding &child : finding.children) {
                        QWidget *childRow = makeChild(child);
                        list->addWidget(childRow);
                        m_children[row] << childRow;
                    }
                }
            }
            // An empty craft section is added only while a pass is running, which is why its text
            // speaks of reading. An empty verified section can stand above craft findings.
            if (findings.empty())
                list->addWidget(label(craftSection ? QStringLiteral("Reading scenes on-device\u2026")
                                                   : QStringLiteral("No verified issues \u2014 pages, scenes, and cast all reconcile."),
                                      section, FontStyle::caption, QFont::Normal, QPalette::PlaceholderText));
            column->addWidget(section);
        };
        addSection(QStringLiteral("Verified checks"), verified, false);
        if (m_craftRunning || !craft.empty())
            addSection(QStringLiteral("Craft checks"), craft, true);
    }

    // Asked again on each redraw, so the footnote follows what the factory returns now.
    const bool craftHere = craftAvailable();
    m_footnote = label(craftHere ? QStringLiteral("Craft checks run on-device \u2014 private, nothing leaves your computer.")
                                 : QStringLiteral("More checks become available with an on-device language model."),
                       m_content, FontStyle::caption2, QFont::Normal, QPalette::PlaceholderText);
    m_footnote->setObjectName(QStringLiteral("checkupFootnote"));
    if (craftHere) {
        auto *footnoteRow = new QHBoxLayout;
        footnoteRow->setSpacing(4);
        auto *lock = new QLabel(m_content);
        lock->setObjectName(QStringLiteral("footnoteLock"));
        lock->setForegroundRole(QPalette::PlaceholderText);
        showSymbol(lock, Symbol::lock, {}, QStringLiteral("Private"));
        footnoteRow->addWidget(lock, 0, Qt::AlignTop);
        footnoteRow->addWidget(m_footnote, 1);
        column->addLayout(footnoteRow);
    } else {
        column->addWidget(m_footnote);
    }
    column->addStretch();
    // The scroll area takes ownership of the content, which is therefore deleted along with it in
    // the next rebuild().
    area->setWidget(m_content);
    m_column->addWidget(area, 1);
    // The list keeps its place when a row opens or a result arrives; the bar's range is known
    // once the layout has run.
    QPointer<QScrollArea> guard(area);
    // Another rebuild() may have replaced the area before the timer fires, hence the guard.
    // setValue() limits the old position to the new range, so a list that became shorter ends up
    // at its bottom.
    QTimer::singleShot(0, this, [guard, scroll] {
        if (guard)
            guard->verticalScrollBar()->setValue(scroll);
    });
}

} // namespace tolvex
