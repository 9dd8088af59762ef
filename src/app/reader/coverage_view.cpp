/*
 * Shows the script report as a dialog: engine figures from the grounding pack, followed by
 * sections an on-device model wrote. The phase decides which of two pages and which buttons are
 * visible; setPhase stores it and refresh applies it. generate runs the model in the background,
 * stores the answer, has buildResult lay out the result page and then switches to it. Each run
 * carries a number from m_generation, so cancelling, closing or starting again makes an older
 * answer fall away. openDeepRead opens a second dialog on the same script and keeps its record for
 * the next opening.
 */
#include "app/kit/counted.h"
#include "app/kit/menu_text.h"
#include "app/reader/coverage_view.h"

#include "app/kit/background_call.h"
#include "app/reader/analysis_settings.h"
#include "app/reader/deep_read_view.h"
#include "app/reader/reader_services.h"
#include "app/reader/reader_widgets.h"
#include "grounding/on_device_runtime.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {

using namespace reader_ui;

namespace {

// The same colour as the 169,120,31 used for the facts card's border and dark-theme wash; change
// them together.
const QString kGold = QStringLiteral("#A9781F");

// Upper-cases the name itself, so callers may pass it in any case. The colour is a palette role
// rather than a fixed value and so follows the theme's highlight.
QLabel *sectionHeading(const QString &name, QWidget *parent)
{
    QLabel *heading = label(name.toUpper(), TextStyle::caption, parent);
    QFont font = heading->font();
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    heading->setFont(font);
    heading->setForegroundRole(QPalette::Highlight);
    return heading;
}

// Puts each item in a row of its own. The text takes all the stretch and the bullet is aligned to
// the top, so the bullet stays beside the first line when a long item wraps.
QWidget *bulletList(const QStringList &items, QWidget *parent)
{
    auto *list = new QWidget(parent);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    for (const QString &item : items) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        QLabel *bullet = label(QStringLiteral("•"), TextStyle::body, list);
        bullet->setForegroundRole(QPalette::Highlight);
        bullet->setAlignment(Qt::AlignTop);
        row->addWidget(bullet);
        row->addWidget(label(item, TextStyle::body, list), 1);
        column->addLayout(row);
    }
    return list;
}

} // namespace

// Builds both pages and all the buttons once, then picks the starting phase. Which of them are
// visible is left to refresh, so the call to it has to come last, after the widgets and the phase
// are in place.
CoverageView::CoverageView(GroundingPack pack, QString scriptText, std::optional<StoredCoverage> stored,
                           std::optional<StoredDeepCoverage> deepStored, Callbacks callbacks, QWidget *parent)
    : QDialog(parent), m_pack(std::move(pack)), m_scriptText(std::move(scriptText)), m_deepStored(std::move(deepStored)),
      m_callbacks(std::move(callbacks))
{
    setObjectName(QStringLiteral("coverageView"));
    setWindowTitle(QStringLiteral("Script Report"));
    setMinimumSize(560, 460);
    resize(620, 640);
    setMaximumHeight(860);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 12, 20, 12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(label(QStringLiteral("Script Report — ") + m_pack.facts.title, TextStyle::title2, this));
    titles->addWidget(label(QStringLiteral("Engine-verified facts + a premise-level first glance from your logline — "
                                           "not a read of the pages."),
                            TextStyle::caption, this, true));
    header->addLayout(titles, 1);
    m_badge = label(QStringLiteral("On-device · private"), TextStyle::caption, this);
    m_badge->setToolTip(QStringLiteral("Runs entirely on this computer — your script never leaves the machine"));
    m_badge->setWordWrap(false);
    header->addWidget(m_badge, 0, Qt::AlignTop);
    outer->addLayout(header);
    auto *top = new QFrame(this);
    top->setFrameShape(QFrame::HLine);
    outer->addWidget(top);

    m_pages = new QStackedWidget(this);
    auto *plainScroll = new QScrollArea(m_pages);
    plainScroll->setWidgetResizable(true);
    plainScroll->setFrameShape(QFrame::NoFrame);
    m_plainPage = new QWidget(plainScroll);
    m_plainLayout = new QVBoxLayout(m_plainPage);
    m_plainLayout->setContentsMargins(20, 20, 20, 20);
    m_plainLayout->setSpacing(18);
    plainScroll->setWidget(m_plainPage);
    // Must be the first page added: refresh reaches it as widget(0).
    m_pages->addWidget(plainScroll);
    // Stays empty until buildResult gives it a widget, so the result phase may be entered only
    // after buildResult has run.
    m_resultScroll = new QScrollArea(m_pages);
    m_resultScroll->setWidgetResizable(true);
    m_resultScroll->setFrameShape(QFrame::NoFrame);
    m_pages->addWidget(m_resultScroll);
    outer->addWidget(m_pages, 1);

    auto *bottom = new QFrame(this);
    bottom->setFrameShape(QFrame::HLine);
    outer->addWidget(bottom);
    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(20, 12, 20, 12);
    actions->setSpacing(12);
    auto *done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("done"));
    actions->addWidget(done);
    actions->addStretch(1);
    m_generate = new QPushButton(QStringLiteral("Generate"), this);
    m_generate->setObjectName(QStringLiteral("generate"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_deeper = new QPushButton(QStringLiteral("Go deeper with Claude…"), this);
    m_deeper->setObjectName(QStringLiteral("goDeeper"));
    m_regenerate = new QPushButton(QStringLiteral("Regenerate"), this);
    m_regenerate->setObjectName(QStringLiteral("regenerate"));
    m_store = new QPushButton(QStringLiteral("Store in Materials"), this);
    m_store->setObjectName(QStringLiteral("storeInMaterials"));
    m_export = new QPushButton(QStringLiteral("Export…"), this);
    m_export->setObjectName(QStringLiteral("export"));
    // Push buttons in a dialog are auto-default, so Enter could otherwise start a run or an
    // export. Done is left out of the loop and keeps that role.
    for (QPushButton *button : {m_generate, m_cancel, m_deeper, m_regenerate, m_store, m_export}) {
        button->setAutoDefault(false);
        actions->addWidget(button);
    }
    outer->addLayout(actions);

    // Done goes through reject, as Escape and closing the window do, so there is one place that
    // invalidates a running generation and tells the owner.
    connect(done, &QPushButton::clicked, this, &CoverageView::reject);
    connect(m_generate, &QPushButton::clicked, this, &CoverageView::generate);
    connect(m_regenerate, &QPushButton::clicked, this, &CoverageView::generate);
    connect(m_cancel, &QPushButton::clicked, this, &CoverageView::cancelGeneration);
    connect(m_deeper, &QPushButton::clicked, this, &CoverageView::openDeepRead);
    connect(m_store, &QPushButton::clicked, this, [this] {
        if (m_result && m_callbacks.onStoreToMaterials)
            m_callbacks.onStoreToMaterials(*m_result);
    });
    connect(m_export, &QPushButton::clicked, this, [this] {
        if (m_result && m_callbacks.onExport)
            m_callbacks.onExport(*m_result);
    });
    // Switching the cloud features on or off while the sheet is open shows or hides the
    // deeper-read button at once.
    connect(&AnalysisSettings::instance(), &AnalysisSettings::changed, this, &CoverageView::refresh);

    // A kept report opens at once, whether or not a model is there to make a new one.
    if (stored) {
        m_result = stored->coverage;
        m_generatedAt = stored->generatedAt;
        m_phase = Phase::result;
        // buildResult reads both the coverage and its time, so they are assigned first.
        buildResult();
    } else if (!ReaderServices::shared().onDeviceBackend || !ReaderServices::shared().onDeviceBackend()) {
        // Two things count as having no model: no resolver installed, and a resolver that returns
        // null.
        m_phase = Phase::unavailable;
    }
    refresh();
}

DeepReadView *CoverageView::deepReadView() const
{
    return m_deepRead.data();
}

// Asks the resolver afresh at each call instead of remembering the answer. refresh uses it for the
// badge and also to enable Generate, so the two agree about whether a model is there.
bool CoverageView::showsBadge() const
{
    const auto &resolve = ReaderServices::shared().onDeviceBackend;
    return resolve && resolve() != nullptr;
}

// Decides which sections exist and in what order, for the page and its jump menu alike.
// buildResult compares these strings literally, so a name added or changed here needs the matching
// branch there. Logline is listed even when empty, because the page then explains why it is
// missing.
QStringList CoverageView::sectionNames() const
{
    QStringList names{QStringLiteral("Logline")};
    if (!m_pack.synopsis.trimmed().isEmpty())
        names << QStringLiteral("Synopsis");
    // Before there is a report, only the sections that need no model output are named: a pack with
    // a synopsis gives Logline and Synopsis.
    if (!m_result)
        return names;
    const Coverage &c = *m_result;
    if (!c.conceptNote.isEmpty())
        names << QStringLiteral("Premise");
    if (!c.structureNotes.isEmpty())
        names << QStringLiteral("Structure");
    if (!c.pacing.isEmpty())
        names << QStringLiteral("Pacing");
    if (!c.productionScale.isEmpty())
        names << QStringLiteral("Production scale");
    if (!c.comparables.isEmpty())
        names << QStringLiteral("Comparables");
    if (!c.strengths.isEmpty())
        names << QStringLiteral("Strengths");
    if (!c.concerns.isEmpty())
        names << QStringLiteral("Concerns");
    // This section hangs on the pack's characters, not on the model's text; cast notes are added
    // beneath the list.
    if (!m_pack.characters.empty())
        names << QStringLiteral("Cast & character notes");
    return names;
}

// Makes a new card at each call, since the plain page and the result page each need their own. The
// figures come from the pack alone, so the card can be shown before any model has run.
QWidget *CoverageView::factsCard(QWidget *parent) const
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("factsCard"));
    // A cream card with dark ink on a light theme; on a dark one a faint gold wash under the
    // theme's own text, so the card does not glare out of the sheet.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    // The selectors are tied to the object name, which keeps the border and background off the
    // child widgets. The gold labels below set a style sheet of their own, and that wins over the
    // ink colour given here.
    card->setStyleSheet(
        QStringLiteral("#factsCard { background: %1; border: 1px solid rgba(169,120,31,0.35); border-radius: 9px; }"
                       " #factsCard QLabel { color: %2; }")
            .arg(dark ? QStringLiteral("rgba(169,120,31,0.16)") : QStringLiteral("#FBF2DD"),
                 dark ? palette().color(QPalette::WindowText).name() : QStringLiteral("#3a2a08")));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    QLabel *title = label(QStringLiteral("ENGINE-VERIFIED"), TextStyle::caption2, card);
    title->setStyleSheet(QStringLiteral("color: ") + kGold + QStringLiteral("; font-weight: bold;"));
    column->addWidget(title);
    // Adds one line of name, value and optional note. The fixed width of the name lines the values
    // up in a column, and the closing stretch keeps the note next to its value; an empty note adds
    // no label.
    const auto row = [&](const QString &name, const QString &value, const QString &note) {
        auto *line = new QHBoxLayout;
        line->setSpacing(8);
        QLabel *key = label(name, TextStyle::body, card);
        QFont bold = key->font();
        bold.setWeight(QFont::DemiBold);
        key->setFont(bold);
        key->setFixedWidth(84);
        line->addWidget(key);
        QLabel *v = label(value, TextStyle::body, card);
        v->setWordWrap(false);
        line->addWidget(v);
        if (!note.isEmpty()) {
            QLabel *n = label(QStringLiteral("(") + note + QStringLiteral(")"), TextStyle::caption, card);
            n->setWordWrap(false);
            n->setStyleSheet(QStringLiteral("color: ") + kGold + QStringLiteral("; font-style: italic;"));
            line->addWidget(n);
        }
        line->addStretch(1);
        column->addLayout(line);
    };
    const GroundingFacts &facts = m_pack.facts;
    row(QStringLiteral("Pages"), QString::number(facts.pages), QStringLiteral("Courier monospace"));
    row(QStringLiteral("Runtime"), facts.runtimeBand, QStringLiteral("content-based"));
    row(QStringLiteral("Scenes"), QString::number(facts.sceneCount),
        QStringLiteral("~") + QString::number(facts.locationCount) + QStringLiteral(" production locations"));
    // Genre is optional and may also be present but empty; either way the row is left out.
    if (facts.genre && !facts.genre->isEmpty())
        row(QStringLiteral("Genre"), *facts.genre, QString());
    QLabel *footer = label(QStringLiteral("From Tolvex's engine — measured, not estimated."), TextStyle::caption2, card);
    footer->setStyleSheet(QStringLiteral("color: ") + kGold + QStringLiteral("; font-style: italic;"));
    column->addWidget(footer);
    return card;
}

// Brings the whole sheet in line with the phase. It can be called at any time, including from a
// settings change, because it derives each button's state anew and relies on nothing from the call
// before.
void CoverageView::refresh()
{
    m_badge->setVisible(showsBadge());
    const bool result = m_phase == Phase::result;
    const bool canStart = m_phase == Phase::ready || m_phase == Phase::failed;
    m_generate->setVisible(canStart);
    // Generate is offered when ready and again after a failure, where it serves as the retry, but
    // it can be pressed only while a model is available.
    m_generate->setEnabled(showsBadge());
    m_cancel->setVisible(m_phase == Phase::generating);
    m_deeper->setVisible(result && AnalysisSettings::cloudEnabled());
    m_regenerate->setVisible(result);
    m_store->setVisible(result);
    m_store->setEnabled(bool(m_callbacks.onStoreToMaterials));
    m_export->setVisible(result);
    m_export->setEnabled(bool(m_callbacks.onExport));
    // The result page was already laid out by buildResult, so it is only brought to the front.
    // Leaving here keeps the reader's scroll position when a settings change triggers a refresh.
    if (result) {
        m_pages->setCurrentWidget(m_resultScroll);
        return;
    }

    // The plain page is filled from scratch at each refresh; without emptying it first, every call
    // would add another facts card and message.
    clear(m_plainLayout);
    m_plainLayout->addWidget(factsCard(m_plainPage));
    switch (m_phase) {
    case Phase::ready:
        m_plainLayout->addWidget(messageBlock(QStyle::SP_DialogYesButton, QStringLiteral("Generate report"),
                                              QStringLiteral("Engine-verified facts + a premise-level first glance "
                                                             "from your logline — on-device. Not a read of the pages."),
                                              m_plainPage, 380));
        break;
    case Phase::failed:
        m_plainLayout->addWidget(messageBlock(QStyle::SP_MessageBoxWarning, QStringLiteral("Couldn't generate"),
                                              m_failure, m_plainPage, 380));
        break;
    case Phase::unavailable: {
        QWidget *block = messageBlock(QStyle::SP_MessageBoxInformation,
                                      QStringLiteral("The report's read isn't available on this computer"),
                                      QStringLiteral("The premise read runs entirely on-device and needs an on-device "
                                                     "language model, which Tolvex on Linux doesn't have. Nothing is "
                                                     "sent to the cloud."),
                                      m_plainPage, 380);
        block->setObjectName(QStringLiteral("unavailable"));
        m_plainLayout->addWidget(block);
        break;
    }
    case Phase::generating: {
        auto *column = new QVBoxLayout;
        column->setSpacing(10);
        auto *spinner = new QProgressBar(m_plainPage);
        // A range of 0 to 0 makes the bar a moving busy indicator, as the model reports no
        // progress.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedWidth(160);
        column->addWidget(spinner, 0, Qt::AlignHCenter);
        QLabel *reading = label(QStringLiteral("Reading your script…"), TextStyle::callout, m_plainPage, true);
        reading->setAlignment(Qt::AlignHCenter);
        column->addWidget(reading);
        QLabel *local = label(QStringLiteral("On this computer — this can take a few seconds."), TextStyle::caption,
                              m_plainPage, true);
        local->setAlignment(Qt::AlignHCenter);
        column->addWidget(local);
        m_plainLayout->addLayout(column);
        break;
    }
    // The early return above has dealt with this phase; the case is here so that the switch names
    // it.
    case Phase::result:
        break;
    }
    // Takes up the spare height, so the card and message stay at the top.
    m_plainLayout->addStretch(1);
    m_pages->setCurrentWidget(m_pages->widget(0));
}

// Lays out the result page from m_result, which must be set. The page is assembled as a widget
// without a parent and handed to the scroll area only at the end, so the previous report stays in
// place until the new one is complete.
void CoverageView::buildResult()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 20);
    column->setSpacing(16);

    auto *summary = new QHBoxLayout;
    summary->setContentsMargins(20, 8, 20, 8);
    summary->addWidget(label(QString::number(m_pack.facts.pages) + QStringLiteral("p · ") + m_pack.facts.runtimeBand
                                 + QStringLiteral(" · ") + QString::number(m_pack.facts.sceneCount)
                                 + QStringLiteral(" sc · on-device"),
                             TextStyle::caption, content, true));
    summary->addStretch(1);
    m_jump = new QToolButton(content);
    m_jump->setObjectName(QStringLiteral("jumpTo"));
    m_jump->setText(QStringLiteral("Jump to"));
    m_jump->setPopupMode(QToolButton::InstantPopup);
    m_jump->setAutoRaise(true);
    auto *menu = new QMenu(m_jump);
    m_jump->setMenu(menu);
    summary->addWidget(m_jump);
    column->addLayout(summary);

    auto *facts = new QVBoxLayout;
    facts->setContentsMargins(20, 16, 20, 0);
    facts->addWidget(factsCard(content));
    column->addLayout(facts);

    auto *sections = new QVBoxLayout;
    sections->setContentsMargins(20, 0, 20, 0);
    sections->setSpacing(16);
    if (m_generatedAt) {
        QLabel *when = label(QStringLiteral("Generated ") + dateText(*m_generatedAt) + QStringLiteral(" · on-device"),
                             TextStyle::caption2, content, true);
        when->setObjectName(QStringLiteral("generatedLine"));
        sections->addWidget(when);
    }
    const Coverage &c = *m_result;
    // Maps a section's name to its box. The section helper fills it, and the jump menu reads it
    // once all the sections exist.
    QHash<QString, QWidget *> anchors;
    // Wraps a body in a box under its heading and records the box as a jump target. `name` is the
    // key from sectionNames and `heading` the text shown. The body was created under another
    // parent and moves into the box, so it lives and dies with its section.
    const auto section = [&](const QString &name, const QString &heading, QWidget *body) {
        auto *box = new QWidget(content);
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(sectionHeading(heading, box));
        body->setParent(box);
        layout->addWidget(body);
        sections->addWidget(box);
        anchors.insert(name, box);
    };
    // Report text can be selected with the mouse, so the writer can copy parts of it.
    const auto text = [&](const QString &value, TextStyle style = TextStyle::body) {
        QLabel *l = label(value, style, content);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    for (const QString &name : sectionNames()) {
        if (name == QLatin1String("Logline")) {
            // An empty logline shows a hint on how to supply one in place of the text.
            section(name, name, c.logline.isEmpty()
                                    ? label(QStringLiteral("Not generated — Tolvex won't invent a premise it can't "
                                                           "verify. Add a logline or synopsis in Document Settings and "
                                                           "the report will ground its read on it."),
                                            TextStyle::callout, content, true)
                                    : text(c.logline));
        } else if (name == QLatin1String("Synopsis")) {
            section(name, name, text(m_pack.synopsis.trimmed()));
        } else if (name == QLatin1String("Premise")) {
            section(name, QStringLiteral("PREMISE"), text(c.conceptNote, TextStyle::title3));
        } else if (name == QLatin1String("Structure")) {
            section(name, name, text(c.structureNotes));
        } else if (name == QLatin1String("Pacing")) {
            section(name, name, text(c.pacing));
        } else if (name == QLatin1String("Production scale")) {
            section(name, name, text(c.productionScale));
        } else if (name == QLatin1String("Comparables")) {
            auto *body = new QWidget(content);
            auto *layout = new QVBoxLayout(body);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(bulletList(c.comparables, body));
            // Positioning has no section of its own: it appears beneath the comparables, and only
            // when there are any.
            if (!c.positioning.isEmpty())
                layout->addWidget(text(c.positioning));
            section(name, name, body);
        } else if (name == QLatin1String("Strengths")) {
            section(name, name, bulletList(c.strengths, content));
        } else if (name == QLatin1String("Concerns")) {
            section(name, name, bulletList(c.concerns, content));
        } else if (name == QLatin1String("Cast & character notes")) {
            auto *body = new QWidget(content);
            auto *layout = new QVBoxLayout(body);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(4);
            for (const CharacterProminence &character : m_pack.characters) {
                auto *row = new QHBoxLayout;
                row->setSpacing(6);
                row->addWidget(label(character.name, TextStyle::body, body));
                row->addWidget(label(counted(character.sceneCount, QStringLiteral("scene")), TextStyle::body,
                                     body, true));
                row->addStretch(1);
                layout->addLayout(row);
            }
            if (!c.castNotes.isEmpty())
                layout->addWidget(text(c.castNotes));
            section(name, name, body);
        }
    }
    sections->addWidget(label(QStringLiteral("Every number above is engine-verified. The read is a premise-level first "
                                             "glance from your logline — not a read of the pages, and no verdict."),
                              TextStyle::caption, content, true));
    column->addLayout(sections);
    column->addStretch(1);

    // A second pass over the same names, so the menu lists exactly the sections on the page, in
    // their order.
    for (const QString &name : sectionNames()) {
        QWidget *anchor = anchors.value(name);
        // The position is worked out when the entry is chosen, not now, because it shifts as the
        // text wraps to the window's width. A box 900 pixels down the page sets the scroll bar to
        // 900, or to its maximum if the page ends sooner. The captured box stays valid as long as
        // the menu, since both belong to the same page.
        menu->addAction(menuText(name), this, [this, anchor] {
            if (anchor)
                m_resultScroll->verticalScrollBar()->setValue(anchor->mapTo(m_resultScroll->widget(), QPoint()).y());
        });
    }
    // setWidget would delete the old page on the spot. Taking it out first makes this function its
    // owner and lets the deletion wait for the event loop.
    QWidget *old = m_resultScroll->takeWidget();
    if (old)
        old->deleteLater();
    m_resultScroll->setWidget(content);
}

// Whatever the new phase displays has to be stored beforehand, because refresh reads it straight
// away: m_failure before failed, and a built page before result.
void CoverageView::setPhase(Phase phase)
{
    m_phase = phase;
    refresh();
}

// Serves both Generate and Regenerate. The model is looked up again here, as it may have gone
// since the buttons were last refreshed; in that case the sheet changes to the unavailable message
// and no run starts.
void CoverageView::generate()
{
    const auto &resolve = ReaderServices::shared().onDeviceBackend;
    std::shared_ptr<const LLMBackend> backend = resolve ? resolve() : nullptr;
    if (!backend) {
        setPhase(Phase::unavailable);
        return;
    }
    // Numbers the run so that its answer can be recognised. If run 4 is cancelled the counter goes
    // to 5, and a new start makes it 6; when the answer to 4 arrives, 4 differs from 6 and it is
    // dropped, although the phase is generating again.
    const int generation = ++m_generation;
    setPhase(Phase::generating);
    // The background work uses only what it captured: a shared pointer that keeps the model alive
    // and its own copy of the pack. It touches no member of the sheet, which may change or close
    // meanwhile.
    runInBackground<Coverage>(
        this, [backend, pack = m_pack] { return backend->coverage(pack); },
        [this, generation](Outcome<Coverage> outcome) {
            // A cancelled or superseded generation changes nothing and calls nothing.
            if (generation != m_generation || m_phase != Phase::generating)
                return;
            if (!outcome.ok()) {
                // Every kind of failure gets this one sentence; the error's own text is not shown.
                m_failure = QStringLiteral("The on-device model couldn't finish. Try again.");
                setPhase(Phase::failed);
                return;
            }
            // The order matters: buildResult needs the coverage and its time, and setPhase shows
            // the page that buildResult made. The owner is told last, when the sheet already
            // displays the new report.
            m_result = *outcome.value;
            m_generatedAt = ReaderServices::shared().now();
            buildResult();
            setPhase(Phase::result);
            if (m_callbacks.onGenerated)
                m_callbacks.onGenerated(*m_result);
        });
}

// Does not stop the model, which is given no cancellation flag and runs to its end in the
// background. Raising the number only ensures that its answer is ignored, even if another run is
// started before it arrives.
void CoverageView::cancelGeneration()
{
    ++m_generation;
    setPhase(Phase::ready);
}

// Opens the deep read as a dialog over this sheet, starting from the last record if there is one.
// Export, storing and unseen failures go directly to this sheet's own callbacks; only a finished
// read is intercepted, to keep a copy.
void CoverageView::openDeepRead()
{
    DeepReadView::Callbacks deep;
    // This sheet has nothing to do when the deep read closes, so the callback is empty.
    deep.onDone = [] {};
    deep.onExport = m_callbacks.onExportDeep;
    // A deep read outlives this sheet when the sheet closes mid-run: its answer still goes to the
    // document, and to this sheet only while it is open.
    deep.onGenerated = [self = QPointer<CoverageView>(this),
                        onDeepGenerated = m_callbacks.onDeepGenerated](const StoredDeepCoverage &record) {
        // The pointer turns null once the sheet is destroyed. Keeping the record here lets the
        // next opening show this read without running it again.
        if (self)
            self->m_deepStored = record;
        // Called through a captured copy, not through the member, so it works without the sheet.
        if (onDeepGenerated)
            onDeepGenerated(record);
    };
    deep.onStoreToMaterials = m_callbacks.onStoreDeep;
    deep.onUnseenFailure = m_callbacks.onUnseenDeepFailure;
    m_deepRead = new DeepReadView(m_scriptText, m_pack, m_deepStored, deep, this);
    // Each opening creates a new dialog, so a closed one deletes itself instead of piling up as a
    // child of the sheet.
    m_deepRead->setAttribute(Qt::WA_DeleteOnClose);
    // open returns at once and does not wait for the dialog to close; the callbacks above run
    // later.
    m_deepRead->open();
}

void CoverageView::reject()
{
    // The phase may still be generating at this point, so the changed number is what keeps a late
    // answer from rebuilding a closed sheet or reporting to the owner.
    ++m_generation;
    // Runs before the base class closes the dialog, so onDone must not destroy the sheet directly:
    // the call below still uses it.
    if (m_callbacks.onDone)
        m_callbacks.onDone();
    QDialog::reject();
}

} // namespace tolvex
