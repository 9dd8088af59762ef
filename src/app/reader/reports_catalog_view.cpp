/*
 * Runs the report dialog as a small state machine: m_phase names the screen, and refresh() turns
 * the current state into widgets. A cloud report is first priced, then confirmed, then generated;
 * an on-device report goes straight to generation, and a custom request for a tabular document is
 * redirected before anything is counted. Slow work runs on background jobs that hold copies of
 * their input and report back on the interface thread. Methods set the data a screen needs before
 * they call setPhase(), since that draws at once.
 */
#include "app/kit/symbol_icon.h"
#include "app/reader/reports_catalog_view.h"

#include "app/kit/background_call.h"
#include "app/reader/analysis_settings.h"
#include "app/reader/api_key_state.h"
#include "app/reader/cloud_error_message.h"
#include "app/reader/formatted_markdown.h"
#include "app/reader/reader_services.h"
#include "app/reader/reader_widgets.h"
#include "app/reader/report_inputs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tolvex {

using namespace reader_ui;

namespace {

// Thrown by the job in runReport() and caught in its completion handler, where it selects a
// message of its own.
struct NoOnDeviceModel
{
};

QLabel *sectionHeading(const QString &text, QWidget *parent)
{
    QLabel *heading = label(text.toUpper(), TextStyle::caption, parent, true);
    QFont font = heading->font();
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    return heading;
}

} // namespace

// The character arc report is recognised by its id, so it asks for a character whatever its
// grounding is.
bool ReportsCatalogView::needsCharacter(const ReportSpec &spec)
{
    return spec.grounding == ReportSpec::Grounding::perCharacter || spec.id == QLatin1String("character-arc");
}

// Builds the screens once and keeps them in the stack; later changes only fill labels and switch
// pages. The pack must be in place before the catalogue rows are made, because the character
// pickers list its cast. The closing refresh() touches widgets of several pages, so it has to come
// after they exist.
ReportsCatalogView::ReportsCatalogView(QString scriptText, GroundingPack pack, ParsedFountain parsed,
                                       Callbacks callbacks, QWidget *parent)
    : QDialog(parent), m_scriptText(std::move(scriptText)), m_pack(std::move(pack)), m_parsed(std::move(parsed)),
      m_callbacks(std::move(callbacks)), m_cancel(std::make_shared<std::atomic<bool>>(false))
{
    QPushButton *done = nullptr;
    m_pages = pagedPanel(this, QStringLiteral("reportsCatalogView"), QStringLiteral("AI Reports"), &done);
    connect(done, &QPushButton::clicked, this, &ReportsCatalogView::reject);

    // The catalogue.
    m_catalogue = new QWidget(m_pages);
    auto *column = new QVBoxLayout(m_catalogue);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(18);
    m_notice = new QWidget(m_catalogue);
    auto *notice = new QVBoxLayout(m_notice);
    notice->setContentsMargins(0, 0, 0, 4);
    notice->setSpacing(4);
    QLabel *noticeTitle = label(QStringLiteral("No AI is turned on yet"), TextStyle::callout, m_notice);
    QFont semibold = noticeTitle->font();
    semibold.setWeight(QFont::DemiBold);
    noticeTitle->setFont(semibold);
    notice->addWidget(noticeTitle);
    notice->addWidget(label(QStringLiteral("Turn on the cloud read in Settings (Ctrl+,) → Tolvex AI for the craft reads. "
                                           "The on-device reports need an on-device model, which Tolvex on Linux "
                                           "doesn't have."),
                            TextStyle::caption, m_notice, true));
    column->addWidget(m_notice);

    auto *cloudSection = new QVBoxLayout;
    cloudSection->setSpacing(8);
    cloudSection->addWidget(sectionHeading(QStringLiteral("Craft reads — Claude (full script)"), m_catalogue));
    for (const ReportSpec &spec : ReportCatalog::cloud())
        cloudSection->addWidget(catalogueRow(spec, m_catalogue));
    m_cloudNote = label(QStringLiteral("Turn on the cloud read in Settings (Ctrl+,) → Tolvex AI."), TextStyle::caption2,
                        m_catalogue, true);
    cloudSection->addWidget(m_cloudNote);
    column->addLayout(cloudSection);

    auto *deviceSection = new QVBoxLayout;
    deviceSection->setSpacing(8);
    deviceSection->addWidget(sectionHeading(QStringLiteral("On-device — no setup needed"), m_catalogue));
    for (const ReportSpec &spec : ReportCatalog::afmLight())
        deviceSection->addWidget(catalogueRow(spec, m_catalogue));
    m_deviceNote = label(QStringLiteral("Needs an on-device model, which Tolvex on Linux doesn't have."),
                         TextStyle::caption2, m_catalogue, true);
    deviceSection->addWidget(m_deviceNote);
    column->addLayout(deviceSection);

    auto *custom = new QVBoxLayout;
    custom->setSpacing(8);
    custom->addWidget(sectionHeading(QStringLiteral("Custom"), m_catalogue));
    custom->addWidget(label(QStringLiteral("Describe the report you want. Judgment only — for call sheets, schedules, "
                                           "and cast lists, use the Reports menu."),
                            TextStyle::caption2, m_catalogue, true));
    m_customField = new QPlainTextEdit(m_catalogue);
    m_customField->setObjectName(QStringLiteral("customText"));
    m_customField->setPlaceholderText(QStringLiteral("e.g. a one-page tone memo for the director"));
    // The field is between two and four text lines high, with 14 pixels for its frame and margins:
    // a line spacing of 17 gives 48 to 82 pixels.
    const int line = m_customField->fontMetrics().lineSpacing();
    m_customField->setMinimumHeight(2 * line + 14);
    m_customField->setMaximumHeight(4 * line + 14);
    custom->addWidget(m_customField);
    m_customButton = new QPushButton(QStringLiteral("Generate custom report"), m_catalogue);
    m_customButton->setObjectName(QStringLiteral("generateCustom"));
    custom->addWidget(m_customButton, 0, Qt::AlignLeft);
    m_customNote = label(QStringLiteral("Custom reads use the cloud — turn it on in Settings (Ctrl+,) → Tolvex AI."),
                         TextStyle::caption2, m_catalogue, true);
    custom->addWidget(m_customNote);
    column->addLayout(custom);
    column->addStretch(1);
    m_pages->addWidget(m_catalogue);

    // The confirmation.
    QVBoxLayout *page = nullptr;
    m_confirmPage = centredColumn(m_pages, 12, 24, &page);
    m_confirmLine = centred(label(QString(), TextStyle::callout, m_confirmPage, true));
    page->addWidget(m_confirmLine);
    m_price = bigFigure(m_confirmPage, 2.4);
    m_price->setObjectName(QStringLiteral("price"));
    page->addWidget(m_price);
    m_tokens = centred(label(QString(), TextStyle::caption, m_confirmPage, true));
    page->addWidget(m_tokens);
    const auto [cancel, generate] = addConfirmButtons(page, m_confirmPage, QStringLiteral("cancel"),
                                                      QStringLiteral("Generate"), QStringLiteral("generate"));
    m_pages->addWidget(m_confirmPage);

    // The progress screen.
    m_runningPage = centredColumn(m_pages, 10, 30, &page);
    auto *spinner = new QProgressBar(m_runningPage);
    // An empty range makes Qt show a busy indicator, as the total work isn't known at this point.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(120);
    page->addWidget(spinner, 0, Qt::AlignHCenter);
    m_runningLine = centred(label(QString(), TextStyle::callout, m_runningPage, true));
    page->addWidget(m_runningLine);
    // A second bar for reports that go scene by scene; refresh() hides it until a total of at
    // least two is known.
    m_bar = new QProgressBar(m_runningPage);
    m_bar->setObjectName(QStringLiteral("sceneProgress"));
    m_bar->setFixedWidth(260);
    m_bar->setTextVisible(false);
    page->addWidget(m_bar, 0, Qt::AlignHCenter);
    m_barCaption = centred(label(QString(), TextStyle::caption, m_runningPage, true));
    page->addWidget(m_barCaption);
    m_pages->addWidget(m_runningPage);

    // The result.
    m_resultPage = new QWidget(m_pages);
    auto *result = new QVBoxLayout(m_resultPage);
    result->setContentsMargins(16, 16, 16, 16);
    result->setSpacing(14);
    auto *resultRow = new QHBoxLayout;
    m_resultTitleLabel = label(QString(), TextStyle::headline, m_resultPage);
    m_resultTitleLabel->setObjectName(QStringLiteral("resultTitle"));
    resultRow->addWidget(m_resultTitleLabel, 1);
    auto *newReport = new QPushButton(QStringLiteral("New report"), m_resultPage);
    newReport->setObjectName(QStringLiteral("newReport"));
    auto *store = new QPushButton(QStringLiteral("Store in Materials"), m_resultPage);
    store->setObjectName(QStringLiteral("storeInMaterials"));
    // Without a handler from the owner the button stays visible but disabled; the same goes for
    // the export button.
    store->setEnabled(bool(m_callbacks.onStoreToMaterials));
    auto *exportButton = new QPushButton(QStringLiteral("Export as PDF…"), m_resultPage);
    exportButton->setObjectName(QStringLiteral("exportPDF"));
    exportButton->setEnabled(bool(m_callbacks.onExport));
    resultRow->addWidget(newReport);
    resultRow->addWidget(store);
    resultRow->addWidget(exportButton);
    result->addLayout(resultRow);
    result->addWidget(label(QStringLiteral("A judgment read — review it before relying on it."), TextStyle::caption2,
                            m_resultPage, true));
    auto *divider = new QFrame(m_resultPage);
    divider->setFrameShape(QFrame::HLine);
    result->addWidget(divider);
    m_resultView = new FormattedMarkdownView(QString(), m_resultPage);
    m_resultView->setObjectName(QStringLiteral("resultMarkdown"));
    result->addWidget(m_resultView);
    result->addStretch(1);
    m_pages->addWidget(m_resultPage);

    // The failure and redirect screens.
    auto *back = new QPushButton(QStringLiteral("Back"));
    back->setObjectName(QStringLiteral("back"));
    m_failedPage = failurePage(m_pages, 26, &m_failedMessage, back);
    m_pages->addWidget(m_failedPage);

    m_redirectPage = centredColumn(m_pages, 10, 24, &page);
    auto *table = new QLabel(m_redirectPage);
    table->setPixmap(standardSymbolIcon(QStyle::SP_FileDialogListView, style()).pixmap(26, 26));
    page->addWidget(table, 0, Qt::AlignHCenter);
    page->addWidget(centred(label(QStringLiteral("That's a production document, not a judgment report."),
                                  TextStyle::headline, m_redirectPage)));
    m_redirectLine = centred(label(QString(), TextStyle::callout, m_redirectPage, true));
    m_redirectLine->setObjectName(QStringLiteral("redirect"));
    page->addWidget(m_redirectLine);
    auto *redirectBack = new QPushButton(QStringLiteral("Back"), m_redirectPage);
    page->addWidget(redirectBack, 0, Qt::AlignHCenter);
    m_pages->addWidget(m_redirectPage);

    // m_customText follows the field through this handler, whether a person types or
    // setCustomText() is called. refresh() doesn't write to the field, so this can't loop.
    connect(m_customField, &QPlainTextEdit::textChanged, this, [this] {
        m_customText = m_customField->toPlainText();
        refresh();
    });
    connect(m_customButton, &QPushButton::clicked, this, &ReportsCatalogView::generateCustomReport);
    connect(cancel, &QPushButton::clicked, this, &ReportsCatalogView::backToCatalog);
    connect(generate, &QPushButton::clicked, this, &ReportsCatalogView::confirmRun);
    connect(newReport, &QPushButton::clicked, this, &ReportsCatalogView::backToCatalog);
    connect(back, &QPushButton::clicked, this, &ReportsCatalogView::backToCatalog);
    connect(redirectBack, &QPushButton::clicked, this, &ReportsCatalogView::backToCatalog);
    connect(store, &QPushButton::clicked, this, [this] {
        if (m_callbacks.onStoreToMaterials)
            m_callbacks.onStoreToMaterials(m_resultTitle, m_resultMarkdown);
    });
    // The export callback takes the text first and the title second, the reverse of the store
    // callback above.
    connect(exportButton, &QPushButton::clicked, this, [this] {
        if (m_callbacks.onExport)
            m_callbacks.onExport(m_resultMarkdown, m_resultTitle);
    });
    // A key or setting changed while the dialog is open enables or disables the rows without
    // reopening it.
    connect(&ApiKeyState::instance(), &ApiKeyState::changed, this, &ReportsCatalogView::refresh);
    connect(&AnalysisSettings::instance(), &AnalysisSettings::changed, this, &ReportsCatalogView::refresh);
    ApiKeyState::instance().refresh();
    refresh();
}

// Background jobs share ownership of the flag, so it outlives the dialog and they can still read
// it after this.
ReportsCatalogView::~ReportsCatalogView()
{
    m_cancel->store(true);
}

// "Done" and the Escape key both arrive here. The flag goes up first, so running requests learn of
// the closing before the owner's callback runs.
void ReportsCatalogView::reject()
{
    m_cancel->store(true);
    if (m_callbacks.onDone)
        m_callbacks.onDone();
    QDialog::reject();
}

// Tells apart no resolver at all and a resolver that finds no model; both count as unavailable. It
// asks anew at each call instead of keeping the answer.
bool ReportsCatalogView::onDeviceAvailable() const
{
    const auto &resolve = ReaderServices::shared().onDeviceBackend;
    return resolve && resolve() != nullptr;
}

// Makes the button of a report, with a character picker if the report needs one, and records both
// in m_rows. refresh() finds them there, so a row missing from the list would never be enabled or
// updated.
QWidget *ReportsCatalogView::catalogueRow(const ReportSpec &spec, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *button = new QPushButton(spec.title + QStringLiteral("  ›"), row);
    button->setObjectName(QStringLiteral("report:") + spec.id);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("text-align: left; padding: 4px;"));
    column->addWidget(button);
    QComboBox *picker = nullptr;
    if (needsCharacter(spec)) {
        picker = new QComboBox(row);
        picker->setObjectName(QStringLiteral("character:") + spec.id);
        // The first entry carries an empty name, so picking it clears the chosen character and
        // disables the reports that need one.
        picker->addItem(QStringLiteral("Choose a character…"), QString());
        for (const CharacterProminence &character : m_pack.characters)
            picker->addItem(character.name, character.name);
        column->addWidget(picker, 0, Qt::AlignLeft);
        // activated is emitted for a person's choice and not for setCurrentIndex(), so the syncing
        // in refresh() doesn't come back here.
        connect(picker, &QComboBox::activated, this,
                [this, picker](int index) { setCharacter(picker->itemData(index).toString()); });
    }
    // The spec is captured by value, so the click doesn't depend on the catalogue's reference
    // staying valid.
    connect(button, &QPushButton::clicked, this, [this, spec] { startReport(spec); });
    m_rows.push_back({spec, button, picker});
    return row;
}

// There is one character for the whole dialog: a choice in one row shows up in the other pickers
// through refresh().
void ReportsCatalogView::setCharacter(const QString &name)
{
    m_character = name;
    refresh();
}

void ReportsCatalogView::setCustomText(const QString &text)
{
    m_customField->setPlainText(text);
}

// Recomputes availability and the current screen from the members, so it can be called after any
// change and repeated without harm. It must run on the interface thread.
void ReportsCatalogView::refresh()
{
    // The cloud reports send the whole script: they are on only once the person has switched the
    // cloud features on and stored a key.
    const bool cloudOn = AnalysisSettings::cloudEnabled() && ApiKeyState::instance().hasKey();
    const bool onDevice = onDeviceAvailable();
    m_notice->setVisible(!cloudOn && !onDevice);
    m_cloudNote->setVisible(!cloudOn);
    m_deviceNote->setVisible(!onDevice);
    m_customNote->setVisible(!cloudOn);
    // Needs the cloud, some text other than white space, and no count in flight.
    m_customButton->setEnabled(cloudOn && !m_customText.trimmed().isEmpty() && !m_starting);
    for (Row &row : m_rows) {
        const bool sectionOn = row.spec.tier == ReportSpec::Tier::cloud ? cloudOn : onDevice;
        // A report that needs a character stays disabled until one is chosen, even when its
        // section is available.
        row.button->setEnabled(sectionOn && !m_starting && !(needsCharacter(row.spec) && m_character.isEmpty()));
        if (row.picker) {
            row.picker->setVisible(sectionOn);
            const QSignalBlocker blocker(row.picker);
            // findData() gives -1 for a name that isn't listed; max() turns that into 0, the
            // "Choose a character…" entry.
            row.picker->setCurrentIndex(std::max(0, row.picker->findData(m_character)));
        }
    }

    switch (m_phase) {
    case Phase::picking:
        m_pages->setCurrentWidget(m_catalogue);
        break;
    // Both optionals are read without a check here, so they must be set before this phase is
    // entered, as estimateReport() does.
    case Phase::confirming: {
        const QString name = displayName(m_estimate->model);
        m_confirmLine->setText(m_confirmRun->spec.title + QStringLiteral(" reads the full script on ") + name
                               + QStringLiteral("."));
        m_price->setText(m_estimate->display());
        m_tokens->setText(m_estimate->tokensText() + QStringLiteral(" · your Anthropic API account"));
        m_pages->setCurrentWidget(m_confirmPage);
        break;
    }
    case Phase::running: {
        m_runningLine->setText(QStringLiteral("Generating ") + m_resultTitle + QStringLiteral("…"));
        // A total of 0 or 1 has no progress worth drawing, so the busy indicator stands alone.
        const bool bar = m_progress.second >= 2;
        m_bar->setVisible(bar);
        m_barCaption->setVisible(bar);
        // The upper end is at least 1 because a range of 0 to 0 would turn this into a busy bar.
        // The range comes before the value, as Qt ignores a value outside the current range.
        // Progress of 3 and 12 reads "3 of 12 scenes".
        m_bar->setRange(0, std::max(1, m_progress.second));
        m_bar->setValue(m_progress.first);
        m_barCaption->setText(QStringLiteral("%1 of %2 scenes").arg(m_progress.first).arg(m_progress.second));
        m_pages->setCurrentWidget(m_runningPage);
        break;
    }
    case Phase::result:
        m_resultTitleLabel->setText(m_resultTitle);
        m_resultView->setMarkdownText(m_resultMarkdown);
        m_pages->setCurrentWidget(m_resultPage);
        break;
    case Phase::failed:
        m_failedMessage->setText(m_message);
        m_pages->setCurrentWidget(m_failedPage);
        break;
    // In this phase m_message holds the menu path from the redirect, not an error text.
    case Phase::redirected:
        m_redirectLine->setText(QStringLiteral("Tolvex builds it for real — with exact, engine-owned numbers — under ")
                                + m_message + QStringLiteral("."));
        m_pages->setCurrentWidget(m_redirectPage);
        break;
    }
}

void ReportsCatalogView::setPhase(Phase phase)
{
    m_phase = phase;
    refresh();
}

// Changes the phase alone: the chosen character and the custom text remain for the next report.
void ReportsCatalogView::backToCatalog()
{
    setPhase(Phase::picking);
}

// Ignores clicks outside the catalogue or during a count. An on-device report has no price to
// confirm and runs at once; the model passed with it goes unused, since runReport() reads it for
// cloud reports only.
void ReportsCatalogView::startReport(const ReportSpec &spec)
{
    if (m_phase != Phase::picking || m_starting)
        return;
    if (spec.tier == ReportSpec::Tier::afm)
        runReport(prepare(spec), AnalysisSettings::model());
    else
        estimateReport(spec);
}

void ReportsCatalogView::generateCustomReport()
{
    if (m_phase != Phase::picking || m_starting)
        return;
    const QString request = m_customText.trimmed();
    if (request.isEmpty())
        return;
    // Checked before the estimate, so a request for a document such as a call sheet sends nothing
    // to the cloud.
    if (const std::optional<QString> path = ReportPrompt::tabularRedirect(request)) {
        m_message = *path;
        setPhase(Phase::redirected);
        return;
    }
    estimateReport(ReportCatalog::custom(request));
}

// Freezes what a report will be made from: the spec, the title and the script extracts. The same
// value feeds the estimate and the run, so later changes in the catalogue can't make the two
// differ.
ReportsCatalogView::PreparedRun ReportsCatalogView::prepare(const ReportSpec &spec) const
{
    PreparedRun run{spec, spec.title, {}, {}, std::nullopt};
    if (needsCharacter(spec) && !m_character.isEmpty()) {
        // Added to the run's own copy of the spec; the catalogue's template stays as it is. With
        // ANNA chosen, the title gains " — ANNA".
        run.spec.promptTemplate += QStringLiteral("\n\nThe character to analyze is: ") + m_character + QStringLiteral(".");
        run.title += QStringLiteral(" — ") + m_character;
    }
    // At most one of the two extracts is filled; for other groundings both stay empty.
    if (run.spec.grounding == ReportSpec::Grounding::perCharacter)
        run.lines = ReportInputs::characterLines(m_character, m_parsed, 4000);
    else if (run.spec.grounding == ReportSpec::Grounding::perScene)
        run.units = ReportInputs::sceneUnits(m_parsed);
    // Set whenever a character is chosen, also for reports that don't ask for one.
    if (!m_character.isEmpty())
        run.character = m_character;
    return run;
}

// Prices a cloud report on a background job and opens the confirmation, or the failure screen when
// the count fails.
void ReportsCatalogView::estimateReport(const ReportSpec &spec)
{
    // The catalogue stays on screen while the count is in flight; its rows wait meanwhile, so a
    // second click cannot start a second count.
    m_starting = true;
    refresh();
    const ClaudeModel model = AnalysisSettings::model();
    // The price is that of the very requests "Generate" will send: the report's own prompt and
    // grounding, not another request's.
    const PreparedRun run = prepare(spec);
    const std::vector<ReportRequest> requests =
        ReportGenerator::requests(run.spec, m_scriptText, run.units, run.character, run.lines);
    // Copied on the interface thread, so the job doesn't touch the shared set.
    const ReaderServices services = ReaderServices::shared();
    // The job throws if the cloud is off or no key is stored; that arrives below as a failed
    // outcome. Capturing the shared flag lets closing the dialog reach this request.
    runInBackground<CostEstimate>(
        this,
        [services, model, cancel = m_cancel, requests, pack = m_pack] {
            return services.cloud->countReportTokens(services.keyedRequest(model, cancel), requests, pack);
        },
        [this, run](Outcome<CostEstimate> outcome) {
            // Cleared before setPhase(), whose refresh() would otherwise leave the catalogue
            // buttons disabled.
            m_starting = false;
            if (outcome.ok()) {
                m_estimate = *outcome.value;
                // The captured run is kept, not prepared anew: the character may have been changed
                // while the count was in flight.
                m_confirmRun = run;
                setPhase(Phase::confirming);
                return;
            }
            m_message = requestFailureMessage(outcome.error,
                                              QStringLiteral("No API key. Set it up in Settings (Ctrl+,) → Tolvex AI."));
            setPhase(Phase::failed);
        });
}

// A second click finds the phase already at running and does nothing. The model is the one that
// was priced, even if the setting has changed since.
void ReportsCatalogView::confirmRun()
{
    if (m_phase != Phase::confirming || !m_confirmRun || !m_estimate)
        return;
    runReport(*m_confirmRun, m_estimate->model);
}

void ReportsCatalogView::runReport(const PreparedRun &run, ClaudeModel model)
{
    // Set before the phase changes, because the running screen builds its line from the title and
    // must not show the previous report's progress.
    m_resultTitle = run.title;
    m_progress = {0, 0};
    setPhase(Phase::running);

    const ReaderServices services = ReaderServices::shared();
    const auto cancel = m_cancel;
    QPointer<ReportsCatalogView> self(this);
    // Called from the background job, so it touches no member itself and posts each step to the
    // interface thread.
    const ReportGenerator::Progress progress = [self](int done, int total) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, done, total] {
                // The pointer is tested on the interface thread, where the dialog is destroyed, so
                // it can't vanish between the test and its use.
                if (self) {
                    self->m_progress = {done, total};
                    // A step that arrives after the run has ended is recorded but redraws nothing.
                    if (self->m_phase == Phase::running)
                        self->refresh();
                }
            },
            Qt::QueuedConnection);
    };
    // Script, pack and run are captured by value, so the job reads nothing from the dialog while
    // it works.
    runInBackground<QString>(
        this,
        [services, model, cancel, run, progress, script = m_scriptText, pack = m_pack]() -> QString {
            std::shared_ptr<const ReportBackend> backend;
            if (run.spec.tier == ReportSpec::Tier::afm) {
                // An unset resolver and one that returns null end the same way, in the exception
                // below.
                const auto onDevice = services.onDeviceBackend ? services.onDeviceBackend() : nullptr;
                if (!onDevice)
                    throw NoOnDeviceModel{};
                backend = std::make_shared<AFMReportBackend>(onDevice);
            } else {
                // Reads the key again, so a key removed or a cloud switch turned off since the
                // estimate stops the run here.
                backend = services.cloud->reportBackend(services.keyedRequest(model, cancel));
            }
            // Gets the same extracts and character that estimateReport() gave to the price
            // request.
            return ReportGenerator(backend).generate(run.spec, script, pack, run.units, run.character, run.lines,
                                                     progress);
        },
        [this](Outcome<QString> outcome) {
            if (outcome.ok()) {
                m_resultMarkdown = *outcome.value;
                setPhase(Phase::result);
                return;
            }
            try {
                // Rethrown to sort the failure by type: the on-device case has its own text, and
                // requestFailureMessage() words the rest.
                std::rethrow_exception(outcome.error);
            } catch (const NoOnDeviceModel &) {
                m_message = QStringLiteral("There's no on-device model on this computer.");
            } catch (...) {
                m_message = requestFailureMessage(outcome.error, QStringLiteral("No API key."));
            }
            setPhase(Phase::failed);
        });
}

} // namespace tolvex
