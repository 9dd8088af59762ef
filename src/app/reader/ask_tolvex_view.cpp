/*
 * Runs a chat dialog about the script: a question goes to the cloud model in a background call,
 * and the answer joins a thread of turns that is redrawn whole. Members such as the thread, the
 * busy flag and the error hold the state, so code changes them first and then calls
 * rebuildConversation, which ends in refresh, or refresh alone when no row changes. The view works
 * on its own copies of thread, brief and saved reports and tells the host through callbacks, each
 * checked before use. One shared cancel flag covers the requests it starts.
 */
#include "app/kit/symbol_icon.h"
#include "app/reader/ask_tolvex_view.h"

#include "app/kit/background_call.h"
#include "app/kit/window_fit.h"
#include "app/reader/analysis_settings.h"
#include "app/reader/api_key_state.h"
#include "app/reader/cloud_error_message.h"
#include "app/reader/formatted_markdown.h"
#include "app/reader/reader_services.h"
#include "app/reader/reader_widgets.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvex {

using namespace reader_ui;

namespace {

// Builds the quiet buttons of the report rows and answers. The font is scaled from the button's
// own, so 10 points become 8.5.
QPushButton *smallButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setAutoDefault(false);
    QFont font = button->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    button->setFont(font);
    return button;
}

} // namespace

// Cuts a question down to a title of at most 50 characters plus an ellipsis. It gives the
// suggested report name, the fallback when that name is left blank, and the title of a note in the
// materials.
QString AskTolvexView::shortTitle(const QString &question)
{
    const QString trimmed = question.trimmed();
    // Counted in characters as a reader sees them, so an accent never splits from its letter.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, trimmed);
    int count = 0;
    qsizetype cut = -1;
    // Each step passes the end of one more character. The cut is noted at the 50th but used only
    // when a 51st turns up, so a question of exactly 50 characters comes back whole, while one of
    // 51 gives its first 50 and the ellipsis. An empty text has no boundary to step to and is
    // returned as it is.
    while (finder.toNextBoundary() >= 0) {
        if (++count == 50)
            cut = finder.position();
        if (count > 50)
            return trimmed.left(cut) + QStringLiteral("…");
    }
    return trimmed;
}

// Builds both pages once, whatever the settings say, then wires the signals. The conversation is
// filled last, because rebuildConversation and refresh use widgets from all over this constructor.
AskTolvexView::AskTolvexView(Inputs inputs, Callbacks callbacks, QWidget *parent)
    : QDialog(parent), m_scriptText(std::move(inputs.scriptText)), m_pack(std::move(inputs.pack)),
      m_callbacks(std::move(callbacks)), m_cancel(std::make_shared<std::atomic<bool>>(false)),
      m_brief(inputs.projectBrief), m_documentIsSaved(inputs.documentIsSaved)
{
    setObjectName(QStringLiteral("askTolvexView"));
    setWindowTitle(QStringLiteral("Reader — Claude"));
    setMinimumSize(640, 520);
    resize(760, 700);
    // Without a stored conversation the thread starts empty, and the hint takes its place.
    if (inputs.stored)
        m_thread = inputs.stored->turns;
    m_savedReports = inputs.savedReports;
    // The pack brings a brief of its own, which is overwritten here and again at each edit, so
    // that a request carries the same text the editor shows.
    m_pack.projectBrief = m_brief;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 10, 12, 10);
    header->addWidget(label(QStringLiteral("Reader — Claude"), TextStyle::title2, this));
    header->addStretch(1);
    m_copyAll = new QPushButton(QStringLiteral("Copy"), this);
    m_copyAll->setObjectName(QStringLiteral("copyConversation"));
    m_copyAll->setToolTip(QStringLiteral("Copy the whole conversation as clean text."));
    m_exportAll = new QPushButton(QStringLiteral("Export…"), this);
    m_exportAll->setObjectName(QStringLiteral("exportConversation"));
    auto *done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("done"));
    for (QPushButton *button : {m_copyAll, m_exportAll, done}) {
        button->setAutoDefault(false);
        header->addWidget(button);
    }
    outer->addLayout(header);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    outer->addWidget(line);

    // The stack holds two pages, the set-up note and the chat itself. refresh picks one from the
    // cloud switch and the key state, so a change made in the settings swaps the page of an open
    // dialog.
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack, 1);
    m_notSetUp = messageBlock(QStyle::SP_FileDialogDetailedView, QStringLiteral("Set up Reader in Settings"),
                              QStringLiteral("Open Settings (Ctrl+,) → Tolvex AI to turn on the cloud features and add "
                                             "your Anthropic API key. Off by default — your script only leaves the "
                                             "device once you enable it there."),
                              m_stack);
    m_notSetUp->setObjectName(QStringLiteral("notSetUp"));
    m_stack->addWidget(m_notSetUp);

    m_setUp = new QWidget(m_stack);
    auto *column = new QVBoxLayout(m_setUp);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_banner = new QFrame(m_setUp);
    m_banner->setObjectName(QStringLiteral("unsavedBanner"));
    // The selector names the object, so the tint stays on the frame and isn't taken over by the
    // labels inside. The name in the rule must match the object name set above.
    m_banner->setStyleSheet(QStringLiteral("#unsavedBanner { background: rgba(255,149,0,0.10); border-radius: 8px; }"));
    auto *bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(10, 10, 10, 10);
    auto *bannerIcon = new QLabel(m_banner);
    bannerIcon->setPixmap(standardSymbolIcon(QStyle::SP_MessageBoxWarning, style()).pixmap(16, 16));
    bannerRow->addWidget(bannerIcon, 0, Qt::AlignTop);
    auto *bannerText = new QVBoxLayout;
    bannerText->setSpacing(1);
    QLabel *bannerTitle = label(QStringLiteral("Save the document to keep this"), TextStyle::caption, m_banner);
    QFont bold = bannerTitle->font();
    bold.setWeight(QFont::DemiBold);
    bannerTitle->setFont(bold);
    bannerText->addWidget(bannerTitle);
    bannerText->addWidget(label(QStringLiteral("Your Reader history, brief, and saved reports live inside the .qndl file "
                                               "— until you save it, they're lost when you close."),
                                TextStyle::caption2, m_banner, true));
    bannerRow->addLayout(bannerText, 1);
    auto *saveDocument = new QPushButton(QStringLiteral("Save…"), m_banner);
    saveDocument->setObjectName(QStringLiteral("saveDocument"));
    saveDocument->setAutoDefault(false);
    bannerRow->addWidget(saveDocument);
    auto *bannerHolder = new QVBoxLayout;
    bannerHolder->setContentsMargins(12, 8, 12, 0);
    bannerHolder->addWidget(m_banner);
    column->addLayout(bannerHolder);

    auto *briefGroup = new QVBoxLayout;
    briefGroup->setContentsMargins(12, 8, 12, 0);
    m_briefToggle = new QToolButton(m_setUp);
    m_briefToggle->setObjectName(QStringLiteral("briefToggle"));
    m_briefToggle->setText(QStringLiteral("Project brief"));
    m_briefToggle->setCheckable(true);
    m_briefToggle->setArrowType(Qt::RightArrow);
    m_briefToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_briefToggle->setAutoRaise(true);
    briefGroup->addWidget(m_briefToggle);
    m_briefBody = new QWidget(m_setUp);
    auto *briefColumn = new QVBoxLayout(m_briefBody);
    briefColumn->setContentsMargins(0, 4, 0, 0);
    m_briefEditor = new QPlainTextEdit(m_brief, m_briefBody);
    m_briefEditor->setObjectName(QStringLiteral("briefEditor"));
    m_briefEditor->setMinimumHeight(90);
    m_briefEditor->setMaximumHeight(200);
    briefColumn->addWidget(m_briefEditor);
    briefColumn->addWidget(label(QStringLiteral("Your project's memory: Tolvex saves this in the document and loads it "
                                                "into every answer. The AI starts each session fresh — Tolvex is what "
                                                "remembers."),
                                 TextStyle::caption2, m_briefBody, true));
    m_updateBrief = new QPushButton(m_briefBody);
    m_updateBrief->setObjectName(QStringLiteral("updateBrief"));
    m_updateBrief->setToolTip(QStringLiteral("Let Claude fold what you've discussed into a revised brief — you review "
                                             "and accept it."));
    m_updateBrief->setAutoDefault(false);
    auto *updateRow = new QHBoxLayout;
    updateRow->setContentsMargins(0, 2, 0, 0);
    updateRow->addWidget(m_updateBrief);
    updateRow->addStretch(1);
    briefColumn->addLayout(updateRow);
    // The brief starts folded away, in step with the unchecked toggle and its right-pointing
    // arrow.
    m_briefBody->setVisible(false);
    briefGroup->addWidget(m_briefBody);
    column->addLayout(briefGroup);

    m_scroll = new QScrollArea(m_setUp);
    // The content has to follow the width of the scroll area so that long answers wrap instead of
    // running out of view.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(m_scroll);
    m_conversation = new QVBoxLayout(content);
    m_conversation->setSpacing(14);
    m_conversation->setContentsMargins(12, 12, 12, 12);
    m_scroll->setWidget(content);
    column->addWidget(m_scroll, 1);

    auto *divider = new QFrame(m_setUp);
    divider->setFrameShape(QFrame::HLine);
    column->addWidget(divider);
    auto *checkRow = new QHBoxLayout;
    checkRow->setContentsMargins(12, 6, 12, 0);
    m_includeScript = new QCheckBox(QStringLiteral("Include screenplay"), m_setUp);
    m_includeScript->setObjectName(QStringLiteral("includeScript"));
    m_includeScript->setChecked(true);
    m_includeScript->setToolTip(QStringLiteral(
        "On: answers read the full script (story, scenes, dialogue, locations). Off: lighter and cheaper — uses the "
        "facts, scene index, brief, and saved reports only (good for production, workflow, or questions about Tolvex "
        "itself)."));
    checkRow->addWidget(m_includeScript);
    checkRow->addStretch(1);
    column->addLayout(checkRow);
    auto *questionRow = new QHBoxLayout;
    questionRow->setContentsMargins(12, 8, 12, 12);
    questionRow->setSpacing(8);
    m_question = new QPlainTextEdit(m_setUp);
    m_question->setObjectName(QStringLiteral("question"));
    m_question->setPlaceholderText(QStringLiteral("Ask about the script…"));
    m_question->setTabChangesFocus(true);
    // The field is between one and four lines high, with 14 pixels added: at a line spacing of 16
    // it may take 30 to 78 pixels.
    const int lineHeight = m_question->fontMetrics().lineSpacing();
    m_question->setMinimumHeight(lineHeight + 14);
    m_question->setMaximumHeight(4 * lineHeight + 14);
    questionRow->addWidget(m_question, 1);
    m_ask = new QPushButton(QStringLiteral("Ask"), m_setUp);
    m_ask->setObjectName(QStringLiteral("ask"));
    // Ask is the dialog's default button. The other push buttons made in this class's main window
    // have auto-default off, since they would otherwise take over that role whenever they get the
    // focus.
    m_ask->setDefault(true);
    questionRow->addWidget(m_ask, 0, Qt::AlignBottom);
    column->addLayout(questionRow);
    m_stack->addWidget(m_setUp);

    // Each change to the brief restarts this half-second timer, so the host is told once after a
    // pause in typing and not at each keystroke.
    m_briefTimer = new QTimer(this);
    m_briefTimer->setSingleShot(true);
    m_briefTimer->setInterval(500);
    connect(m_briefTimer, &QTimer::timeout, this, &AskTolvexView::flushBrief);
    connect(m_briefToggle, &QToolButton::toggled, this, [this](bool open) {
        m_briefToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_briefBody->setVisible(open);
    });
    // The comparison ends the handler when the text is the one already held, as textChanged is
    // also sent for mere changes of format. On a real change m_brief and the pack follow at once,
    // so a question asked before the timer fires already uses the new text; only the host waits.
    connect(m_briefEditor, &QPlainTextEdit::textChanged, this, [this] {
        if (m_briefEditor->toPlainText() == m_brief)
            return;
        m_brief = m_briefEditor->toPlainText();
        m_pack.projectBrief = m_brief;
        m_briefTimer->start();
        refresh();
    });
    connect(m_updateBrief, &QPushButton::clicked, this, &AskTolvexView::proposeBriefUpdate);
    connect(m_includeScript, &QCheckBox::toggled, this, &AskTolvexView::rebuildConversation);
    connect(m_question, &QPlainTextEdit::textChanged, this, &AskTolvexView::refresh);
    connect(m_ask, &QPushButton::clicked, this, &AskTolvexView::askQuestion);
    connect(m_copyAll, &QPushButton::clicked, this, &AskTolvexView::copyConversation);
    connect(m_exportAll, &QPushButton::clicked, this, &AskTolvexView::exportConversation);
    connect(done, &QPushButton::clicked, this, &AskTolvexView::reject);
    connect(saveDocument, &QPushButton::clicked, this, [this] {
        if (m_callbacks.onSaveDocument)
            m_callbacks.onSaveDocument();
    });
    // Both notifiers live as long as the application. Naming this as the receiver makes Qt drop
    // the connections when the dialog is destroyed.
    connect(&ApiKeyState::instance(), &ApiKeyState::changed, this, &AskTolvexView::refresh);
    connect(&AnalysisSettings::instance(), &AnalysisSettings::changed, this, &AskTolvexView::refresh);

    // The answer comes later. Until then hasKey gives the last known answer, or false if there is
    // none, so the set-up note may show first and give way to the chat when changed arrives.
    ApiKeyState::instance().refresh();
    rebuildConversation();
}

// Raises the flag also for a dialog that is destroyed without being closed. The requests hold the
// flag through shared pointers of their own, so they can still read it after the view is gone.
AskTolvexView::~AskTolvexView()
{
    m_cancel->store(true);
}

void AskTolvexView::reject()
{
    // Closing ends the requests under way: an answer arriving later would otherwise replace the
    // document's conversation with this panel's older copy of it.
    m_cancel->store(true);
    // An edit less than half a second old may still be waiting on the timer. It goes out before
    // onDone, so the host has the final brief when it hears of the closing.
    flushBrief();
    if (m_callbacks.onDone)
        m_callbacks.onDone();
    QDialog::reject();
}

bool AskTolvexView::isSetUp() const
{
    return AnalysisSettings::cloudEnabled() && ApiKeyState::instance().hasKey();
}

// A turn, a brief or a saved report each count as something to lose; an unsaved document with none
// of them shows no banner.
bool AskTolvexView::showsUnsavedBanner() const
{
    return !m_documentIsSaved && (!m_thread.empty() || !m_brief.isEmpty() || !m_savedReports.empty());
}

void AskTolvexView::setDocumentIsSaved(bool saved)
{
    m_documentIsSaved = saved;
    refresh();
}

QString AskTolvexView::input() const
{
    return m_question->toPlainText();
}

// Setting the text sends textChanged, which runs refresh, so Ask is enabled or disabled to suit
// without a further call.
void AskTolvexView::setInput(const QString &text)
{
    m_question->setPlainText(text);
}

// Passes the brief on at once, whether reached by the timer, by closing or by an accepted
// revision. Stopping the timer first keeps a pending one from reporting the same text again.
// Nothing here checks for a real change, so on closing the host may receive a brief it already
// has.
void AskTolvexView::flushBrief()
{
    m_briefTimer->stop();
    if (m_callbacks.onBriefChanged)
        m_callbacks.onBriefChanged(m_brief);
}

// Brings page, buttons and banner in line with the members. It runs at every change of the
// question text, so it must stay cheap and must not rebuild the rows.
void AskTolvexView::refresh()
{
    m_stack->setCurrentWidget(isSetUp() ? m_setUp : m_notSetUp);
    m_copyAll->setEnabled(!m_thread.empty());
    // Copying needs only the clipboard, but exporting is the host's work, so this button also
    // depends on its callback being set.
    m_exportAll->setEnabled(!m_thread.empty() && bool(m_callbacks.onExport));
    m_banner->setVisible(showsUnsavedBanner());
    // The editor is locked while a revision is drafted, so an accepted proposal never
    // overwrites edits made in the meantime.
    m_briefEditor->setReadOnly(m_proposingBrief);
    m_updateBrief->setText(m_proposingBrief ? QStringLiteral("Drafting update…")
                                            : QStringLiteral("✦ Update from conversation"));
    // A revision needs turns to draw on and waits for an answer under way. Ask looks only at
    // m_busy, so a question may still be sent while a revision is being drafted.
    m_updateBrief->setEnabled(!m_thread.empty() && !m_proposingBrief && !m_busy);
    m_ask->setEnabled(!m_busy && !input().trimmed().isEmpty());
}

// Redraws in a fixed order: saved reports, then the hint or the turns, the busy row and the error.
// The rows are made anew each time, so no pointer to one may be kept between calls. The scroll
// position isn't kept either; the view ends up at the bottom.
void AskTolvexView::rebuildConversation()
{
    clear(m_conversation);
    QWidget *content = m_scroll->widget();
    if (!m_savedReports.empty()) {
        QLabel *heading = label(QStringLiteral("Saved reports"), TextStyle::caption, content, true);
        m_conversation->addWidget(heading);
        for (const SavedReport &report : m_savedReports)
            m_conversation->addWidget(savedReportRow(report));
    }
    // The hint gives way as soon as the first question is sent, although the thread stays empty
    // until the answer is in.
    if (m_thread.empty() && !m_busy) {
        QLabel *hint = label(QStringLiteral("Ask anything about the script — “Where does the midpoint land, and is it "
                                            "earned?”, “Which scenes flatten the two-hander voices?”, “Is the reveal "
                                            "seeded early enough?” Claude reads the full script and answers, grounded "
                                            "in the pages."),
                             TextStyle::callout, content, true);
        hint->setObjectName(QStringLiteral("hint"));
        m_conversation->addWidget(hint);
    }
    for (int i = 0; i < int(m_thread.size()); ++i)
        m_conversation->addWidget(turnBlock(i));
    if (m_busy) {
        auto *row = new QWidget(content);
        row->setObjectName(QStringLiteral("busyRow"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *spinner = new QProgressBar(row);
        // A range from 0 to 0 turns the bar into a moving busy sign, as there is no progress
        // figure to show.
        spinner->setRange(0, 0);
        spinner->setMaximumWidth(60);
        spinner->setTextVisible(false);
        layout->addWidget(spinner);
        layout->addWidget(label(m_includeScript->isChecked() ? QStringLiteral("Reading the script…")
                                                             : QStringLiteral("Thinking — from the brief & facts…"),
                                TextStyle::body, row, true),
                          1);
        m_conversation->addWidget(row);
    }
    if (m_error) {
        QLabel *error = label(*m_error, TextStyle::callout, content);
        error->setObjectName(QStringLiteral("error"));
        error->setStyleSheet(QStringLiteral("color: #d9730d;"));
        error->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_conversation->addWidget(error);
    }
    // The stretch takes the spare height, so a short conversation stays together at the top.
    m_conversation->addStretch(1);
    refresh();
    // The scroll range grows only once the new rows are laid out, so the jump waits for the event
    // loop; made right here, it would use the old maximum. With this as context, the call is
    // dropped if the dialog is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->maximum());
    });
}

QWidget *AskTolvexView::savedReportRow(const SavedReport &report)
{
    auto *row = new QFrame(m_scroll->widget());
    row->setObjectName(QStringLiteral("savedReport"));
    row->setStyleSheet(QStringLiteral("#savedReport { background: rgba(128,128,128,0.08); border-radius: 6px; }"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *text = new QVBoxLayout;
    text->setSpacing(1);
    QLabel *title = label(report.title, TextStyle::body, row);
    QFont medium = title->font();
    medium.setWeight(QFont::Medium);
    title->setFont(medium);
    text->addWidget(title);
    text->addWidget(label(report.sourceLabel, TextStyle::caption2, row, true));
    layout->addLayout(text, 1);
    QPushButton *exportButton = smallButton(QStringLiteral("Export"), QStringLiteral("exportReport"), row);
    exportButton->setEnabled(bool(m_callbacks.onExportReport));
    QPushButton *trash = smallButton(QStringLiteral("Delete"), QStringLiteral("deleteReport"), row);
    trash->setIcon(standardSymbolIcon(QStyle::SP_TrashIcon, style()));
    trash->setToolTip(QStringLiteral("Delete this saved report"));
    layout->addWidget(exportButton);
    layout->addWidget(trash);
    // The handler keeps its own copy of the report, and the delete handler its own id, because the
    // parameter refers to an element of m_savedReports, which can move or vanish when the list
    // changes.
    connect(exportButton, &QPushButton::clicked, this, [this, report] {
        if (m_callbacks.onExportReport)
            m_callbacks.onExportReport(report);
    });
    const QUuid id = report.id;
    connect(trash, &QPushButton::clicked, this, [this, id] { deleteReport(id); });
    return row;
}

// Draws one question with its answer and buttons. The index must be valid for m_thread, as it
// isn't checked here.
QWidget *AskTolvexView::turnBlock(int index)
{
    const QATurn &turn = m_thread[size_t(index)];
    auto *block = new QWidget(m_scroll->widget());
    block->setObjectName(QStringLiteral("turn"));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QLabel *question = label(turn.question, TextStyle::body, block);
    QFont semibold = question->font();
    semibold.setWeight(QFont::DemiBold);
    question->setFont(semibold);
    question->setStyleSheet(QStringLiteral("background: rgba(10,132,255,0.12); border-radius: 8px; padding: 10px;"));
    question->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The bubble keeps the width of its text, up to the width of the conversation.
    question->setMinimumWidth(std::min(question->fontMetrics().horizontalAdvance(turn.question) + 44, 560));
    // Maximum lets the bubble shrink but not grow past its size hint. The minimum above is the
    // text width plus 44, capped at 560: a question 300 pixels wide gets 344, one of 700 gets 560.
    // It is measured after the bolder font is set, since that makes the text wider.
    question->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    column->addWidget(question, 0, Qt::AlignLeft);
    auto *answer = new FormattedMarkdownView(turn.answer, block);
    answer->setObjectName(QStringLiteral("answer"));
    column->addWidget(answer);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(12);
    actions->addWidget(label(turn.usedScript ? QStringLiteral("with screenplay") : QStringLiteral("brief + facts only"),
                             TextStyle::caption2, block, true));
    actions->addStretch(1);
    QPushButton *copy = smallButton(QStringLiteral("Copy"), QStringLiteral("copyAnswer"), block);
    copy->setToolTip(QStringLiteral("Copy this answer as clean text."));
    QPushButton *save = smallButton(QStringLiteral("Save as report"), QStringLiteral("saveAsReport"), block);
    save->setEnabled(bool(m_callbacks.onSaveReport));
    QPushButton *store = smallButton(QStringLiteral("Store in Materials"), QStringLiteral("storeAnswer"), block);
    store->setToolTip(QStringLiteral("Save this answer as an editable Markdown note in Supporting Materials."));
    store->setEnabled(bool(m_callbacks.onStoreToMaterials));
    actions->addWidget(copy);
    actions->addWidget(save);
    actions->addWidget(store);
    column->addLayout(actions);
    auto *divider = new QFrame(block);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: rgba(128,128,128,0.4);"));
    column->addWidget(divider);
    // The handlers keep the turn's index, not a reference, because push_back may move the
    // elements. Turns are only added at the end once the thread is loaded, so an index goes on
    // meaning the same turn.
    connect(copy, &QPushButton::clicked, this, [this, index] { copyAnswer(index); });
    connect(save, &QPushButton::clicked, this, [this, index] { beginSaveAsReport(index); });
    connect(store, &QPushButton::clicked, this, [this, index] { storeAnswerInMaterials(index); });
    return block;
}

// Starts the request and returns at once; the last lambda deals with the outcome. Blank text and a
// second question during a wait are refused here too, so a direct call can't get round the
// disabled button.
void AskTolvexView::askQuestion()
{
    const QString question = input().trimmed();
    if (question.isEmpty() || m_busy)
        return;
    // What the request depends on is copied before the wait begins, because the user may meanwhile
    // change the model, toggle the script option, edit the brief or delete a report. The earlier
    // turns don't include this question, which is passed separately.
    const ClaudeModel model = AnalysisSettings::model();
    const bool include = m_includeScript->isChecked();
    const std::vector<QATurn> earlier = m_thread;
    const QString digest = savedReportsDigest();
    m_question->clear();
    m_error.reset();
    m_busy = true;
    rebuildConversation();

    const ReaderServices services = ReaderServices::shared();
    // The worker captures values and not this, so it reads no member while the interface may be
    // changing it. The shared flag is how the view can still reach a request that is already
    // running.
    const auto cancel = m_cancel;
    runInBackground<QString>(
        this,
        [services, model, include, earlier, digest, question, cancel, script = m_scriptText, pack = m_pack] {
            return services.cloud->ask(services.keyedRequest(model, cancel), question, script, pack, earlier, digest,
                                       include);
        },
        [this, question, model, include](Outcome<QString> outcome) {
            // Cleared first, on success and failure alike; otherwise the rebuild below would draw
            // the busy row again and leave Ask disabled.
            m_busy = false;
            if (outcome.ok()) {
                // The turn records what the request was made with.
                m_thread.push_back(QATurn{question, *outcome.value, include});
                // The host gets the entire thread, not just the new turn, together with the name
                // of the model this request used, even if another has been chosen since.
                if (m_callbacks.onSaved)
                    m_callbacks.onSaved(StoredAskTolvex{m_thread, ReaderServices::shared().now(), displayName(model)});
            } else {
                // No key: nothing is said; the panel shows its set-up note.
                if (const QString message = requestFailureMessage(outcome.error, {}, ErrorWording::reader);
                    !message.isEmpty())
                    m_error = message;
                // A failed question adds no turn; its text goes back into the field so that it can
                // be sent again.
                m_question->setPlainText(question);
            }
            rebuildConversation();
        });
}

// Has the brief rewritten from the conversation. The result only goes into m_proposedBrief and a
// review sheet; acceptProposedBrief is what carries it over into m_brief. Without turns there is
// nothing to fold in, and the two flags prevent a second draft or one started during an answer.
void AskTolvexView::proposeBriefUpdate()
{
    if (m_thread.empty() || m_proposingBrief || m_busy)
        return;
    const ClaudeModel model = AnalysisSettings::model();
    const std::vector<QATurn> turns = m_thread;
    const QString brief = m_brief;
    m_proposingBrief = true;
    m_error.reset();
    rebuildConversation();
    const ReaderServices services = ReaderServices::shared();
    const auto cancel = m_cancel;
    runInBackground<QString>(
        this,
        [services, model, turns, brief, cancel, script = m_scriptText, pack = m_pack] {
            return services.cloud->reviseProjectBrief(services.keyedRequest(model, cancel), script, pack, turns, brief);
        },
        [this](Outcome<QString> outcome) {
            m_proposingBrief = false;
            if (outcome.ok()) {
                m_proposedBrief = *outcome.value;
            } else if (const QString message = requestFailureMessage(outcome.error, {}, ErrorWording::reader);
                       !message.isEmpty()) {
                m_error = message;
            }
            rebuildConversation();
            // Accepting and discarding both empty m_proposedBrief, so after a failed request it
            // holds nothing and no sheet opens; any message appears in the conversation instead.
            if (!m_proposedBrief)
                return;
            // The review sheet: the proposal may be edited, then accepted or discarded.
            m_review = new QDialog(this);
            m_review->setObjectName(QStringLiteral("briefReview"));
            m_review->setWindowTitle(QStringLiteral("Proposed brief update"));
            m_review->setAttribute(Qt::WA_DeleteOnClose);
            m_review->setMinimumSize(520, 460);
            auto *column = new QVBoxLayout(m_review);
            column->setSpacing(12);
            column->addWidget(label(QStringLiteral("Proposed brief update"), TextStyle::title3, m_review));
            column->addWidget(label(QStringLiteral("Claude folded your conversation into a revised brief. Edit if you "
                                                   "like, then accept — nothing changes until you do."),
                                    TextStyle::caption, m_review, true));
            auto *editor = new QPlainTextEdit(*m_proposedBrief, m_review);
            editor->setObjectName(QStringLiteral("proposedBriefEditor"));
            editor->setMinimumHeight(320);
            column->addWidget(editor, 1);
            auto *buttons = new QDialogButtonBox(m_review);
            QPushButton *discard = buttons->addButton(QStringLiteral("Discard"), QDialogButtonBox::RejectRole);
            discard->setObjectName(QStringLiteral("discard"));
            QPushButton *accept = buttons->addButton(QStringLiteral("Accept"), QDialogButtonBox::AcceptRole);
            accept->setObjectName(QStringLiteral("accept"));
            accept->setDefault(true);
            column->addWidget(buttons);
            // Edits are mirrored as they are typed, so acceptProposedBrief finds the final text in
            // the member and needs no access to this editor.
            connect(editor, &QPlainTextEdit::textChanged, m_review,
                    [this, editor] { m_proposedBrief = editor->toPlainText(); });
            // The text is taken over first, then the sheet closes. accept doesn't send rejected,
            // so the discard handler stays out of it.
            connect(buttons, &QDialogButtonBox::accepted, m_review, [this] {
                acceptProposedBrief();
                m_review->accept();
            });
            connect(buttons, &QDialogButtonBox::rejected, m_review, &QDialog::reject);
            // Escape and the window's close button end in rejected as well, so leaving the sheet
            // by them drops the proposal just as Discard does.
            connect(m_review, &QDialog::rejected, this, &AskTolvexView::discardProposedBrief);
            // open returns at once and makes the sheet modal to this window, so the brief editor,
            // unlocked again by now, can't be changed while a proposal is waiting.
            m_review->open();
        });
}

void AskTolvexView::acceptProposedBrief()
{
    if (!m_proposedBrief)
        return;
    // Copied before the reset, which destroys the stored text.
    const QString brief = *m_proposedBrief;
    m_proposedBrief.reset();
    // This runs the textChanged handler, which updates m_brief and starts the timer. The
    // assignments below then keep the accepted text itself, should the editor return it with other
    // line ends, and flushBrief stops the timer, so the host hears of the new brief once and
    // without delay.
    m_briefEditor->setPlainText(brief);
    m_brief = brief;
    m_pack.projectBrief = brief;
    flushBrief();
    refresh();
}

void AskTolvexView::discardProposedBrief()
{
    m_proposedBrief.reset();
}

// Copies the turn into m_pendingSave and asks for a name. The copy stays until saveReport uses it
// or the sheet is cancelled. An index outside the thread is ignored.
void AskTolvexView::beginSaveAsReport(int turn)
{
    if (turn < 0 || turn >= int(m_thread.size()))
        return;
    m_pendingSave = m_thread[size_t(turn)];
    m_nameAlert = new QDialog(this);
    m_nameAlert->setObjectName(QStringLiteral("saveAsReportAlert"));
    m_nameAlert->setWindowTitle(QStringLiteral("Save as report"));
    m_nameAlert->setAttribute(Qt::WA_DeleteOnClose);
    auto *column = new QVBoxLayout(m_nameAlert);
    column->addWidget(label(QStringLiteral("Save as report"), TextStyle::headline, m_nameAlert));
    column->addWidget(label(QStringLiteral("Name this result. It's saved in the document and can be exported as a PDF."),
                            TextStyle::caption, m_nameAlert, true));
    auto *field = new QLineEdit(shortTitle(m_pendingSave->question), m_nameAlert);
    field->setObjectName(QStringLiteral("reportTitle"));
    field->setPlaceholderText(QStringLiteral("Report title"));
    column->addWidget(field);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, m_nameAlert);
    column->addWidget(buttons);
    // The name is read and saved while the sheet and its field still exist. Since accept sends no
    // rejected, the reset connected below serves cancelling only; saveReport clears the pending
    // turn itself.
    connect(buttons, &QDialogButtonBox::accepted, m_nameAlert, [this, field] {
        saveReport(field->text());
        m_nameAlert->accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, m_nameAlert, &QDialog::reject);
    connect(m_nameAlert, &QDialog::rejected, this, [this] { m_pendingSave.reset(); });
    keepTitleReadable(m_nameAlert);
    m_nameAlert->open();
}

// Turns the pending answer into a report. With nothing pending it does nothing, so a second call
// after a save adds no duplicate.
void AskTolvexView::saveReport(const QString &title)
{
    if (!m_pendingSave)
        return;
    const QString trimmed = title.trimmed();
    SavedReport report;
    // The id goes to the host with the report, so deleteReport can later name the same report to
    // both sides by id alone.
    report.id = QUuid::createUuid();
    // A name made only of blanks counts as none and gives way to the shortened question.
    report.title = trimmed.isEmpty() ? shortTitle(m_pendingSave->question) : trimmed;
    report.question = m_pendingSave->question;
    report.body = m_pendingSave->answer;
    report.createdAt = ReaderServices::shared().now();
    report.sourceLabel = QStringLiteral("Reader · ") + displayName(AnalysisSettings::model());
    m_pendingSave.reset();
    // The report joins the view's own list whether or not a callback is set, and from the next
    // question on its text is part of the digest sent along.
    m_savedReports.push_back(report);
    if (m_callbacks.onSaveReport)
        m_callbacks.onSaveReport(report);
    rebuildConversation();
}

void AskTolvexView::storeAnswerInMaterials(int turn)
{
    if (turn < 0 || turn >= int(m_thread.size()) || !m_callbacks.onStoreToMaterials)
        return;
    const QATurn &t = m_thread[size_t(turn)];
    m_callbacks.onStoreToMaterials(shortTitle(t.question), t.answer);
}

void AskTolvexView::deleteReport(const QUuid &id)
{
    removeSavedReports(m_savedReports, id);
    if (m_callbacks.onDeleteReport)
        m_callbacks.onDeleteReport(id);
    // The rebuild comes last because it removes the row whose button led here, and id refers to
    // the copy held by that button's connection.
    rebuildConversation();
}

void AskTolvexView::copyAnswer(int turn)
{
    if (turn >= 0 && turn < int(m_thread.size()))
        QGuiApplication::clipboard()->setText(m_thread[size_t(turn)].answer);
}

void AskTolvexView::copyConversation()
{
    QGuiApplication::clipboard()->setText(conversationMarkdown());
}

void AskTolvexView::exportConversation()
{
    if (m_thread.empty() || !m_callbacks.onExport)
        return;
    m_callbacks.onExport(conversationMarkdown(), QStringLiteral("Reader"));
}

QString AskTolvexView::conversationMarkdown() const
{
    const QString title = m_pack.facts.title;
    // A script without a title gives the heading "Reader"; one titled Harbor gives "Harbor —
    // Reader".
    QString markdown = QStringLiteral("# ") + (title.isEmpty() ? QStringLiteral("Reader") : title + QStringLiteral(" — Reader"));
    markdown += QStringLiteral("\n\n*A conversation about the script with ") + displayName(AnalysisSettings::model())
                + QStringLiteral(", grounded in Tolvex's engine-verified facts.*\n\n");
    // Each question becomes a second-level heading with its answer below, unchanged, so Markdown
    // inside the answer is kept. Copying and exporting the conversation both use this text.
    for (const QATurn &turn : m_thread)
        markdown += QStringLiteral("## ") + turn.question + QStringLiteral("\n\n") + turn.answer + QStringLiteral("\n\n");
    return markdown;
}

// Joins the saved reports into one text that askQuestion sends along: a third-level heading with
// the title, the body on the next line, and a blank line between two reports. The bodies go in
// whole, so requests grow with each saved report; with none saved the result is empty.
QString AskTolvexView::savedReportsDigest() const
{
    QStringList pieces;
    for (const SavedReport &report : m_savedReports)
        pieces << QStringLiteral("### ") + report.title + QStringLiteral("\n") + report.body;
    return pieces.join(QStringLiteral("\n\n"));
}

} // namespace tolvex
