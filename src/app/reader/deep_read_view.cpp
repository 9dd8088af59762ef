/*
 * Runs a dialog that prices a cloud read of a script, asks for confirmation, sends the request and
 * shows the notes that come back. m_phase holds the current step and refresh() turns it into the
 * visible page, with the setup note taking precedence. estimateCost() fills m_estimate,
 * runDeepRead() starts a request from it, and follow() listens for the outcome. A sent request is
 * tied to the window below, not to the dialog, so a later panel can pick it up. Data a page reads
 * must be stored before setPhase(), which redraws at once.
 */
#include "app/reader/deep_read_view.h"

#include "app/kit/background_call.h"
#include "app/reader/analysis_settings.h"
#include "app/reader/api_key_state.h"
#include "app/reader/cloud_error_message.h"
#include "app/reader/deep_coverage_result_view.h"
#include "app/reader/deep_read_run.h"
#include "app/reader/reader_services.h"
#include "app/reader/reader_widgets.h"
#include "grounding/deep_coverage_renderer.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace tolvex {

using namespace reader_ui;

// Builds every page first and picks the starting phase afterwards, because showResult() and
// follow() use the layouts, labels and ticker created here. A run still out is checked after the
// stored notes, so it takes the panel over from them.
DeepReadView::DeepReadView(QString scriptText, GroundingPack pack, std::optional<StoredDeepCoverage> stored,
                           Callbacks callbacks, QWidget *parent)
    : QDialog(parent), m_scriptText(std::move(scriptText)), m_pack(std::move(pack)), m_stored(std::move(stored)),
      m_callbacks(std::move(callbacks)), m_cancel(std::make_shared<std::atomic<bool>>(false))
{
    QPushButton *done = nullptr;
    m_pages = pagedPanel(this, QStringLiteral("deepReadView"), QStringLiteral("Deep read — Claude"), &done);
    connect(done, &QPushButton::clicked, this, &DeepReadView::reject);

    m_setupPage = messageBlock(QStyle::SP_FileDialogDetailedView, QStringLiteral("Set up the deep read in Settings"),
                               QStringLiteral("Open Settings (Ctrl+,) → Tolvex AI to turn the cloud read on and add "
                                              "your Anthropic API key. It's off by default — your script only leaves "
                                              "the device once you enable it there."),
                               m_pages);
    m_setupPage->setObjectName(QStringLiteral("setupNote"));
    m_pages->addWidget(m_setupPage);

    // Each centredColumn() call points this at the new page's layout, so a page's widgets have to
    // be added before the next page is made.
    QVBoxLayout *column = nullptr;
    m_idlePage = centredColumn(m_pages, 12, 24, &column);
    m_readyLine = centred(label(QString(), TextStyle::callout, m_idlePage));
    column->addWidget(m_readyLine);
    m_estimateButton = new QPushButton(QStringLiteral("Estimate cost…"), m_idlePage);
    m_estimateButton->setObjectName(QStringLiteral("estimateCost"));
    m_estimateButton->setDefault(true);
    column->addWidget(m_estimateButton, 0, Qt::AlignHCenter);
    m_checking = centred(label(QStringLiteral("Checking the cost…"), TextStyle::caption, m_idlePage, true));
    column->addWidget(m_checking);
    m_pages->addWidget(m_idlePage);

    m_confirmPage = centredColumn(m_pages, 12, 20, &column);
    // The price is worked out from the most the answer may run to, so it is a ceiling.
    QLabel *priceHeading =
        centred(label(QStringLiteral("This deep read costs up to"), TextStyle::callout, m_confirmPage, true));
    priceHeading->setObjectName(QStringLiteral("priceHeading"));
    column->addWidget(priceHeading);
    m_price = bigFigure(m_confirmPage, 2.6);
    m_price->setObjectName(QStringLiteral("price"));
    column->addWidget(m_price);
    m_tokens = centred(label(QString(), TextStyle::caption, m_confirmPage, true));
    column->addWidget(m_tokens);
    m_duration = centred(label(QString(), TextStyle::caption, m_confirmPage, true));
    column->addWidget(m_duration);
    column->addSpacing(4);
    QPushButton *cancel = nullptr;
    // The run button is kept as a member because runDeepRead() disables it and refresh() enables
    // it again; the cancel button is needed just for its connection below.
    std::tie(cancel, m_runButton) = addConfirmButtons(column, m_confirmPage, QStringLiteral("cancelRun"),
                                                      QStringLiteral("Run deep read"), QStringLiteral("runDeepRead"));
    m_pages->addWidget(m_confirmPage);

    m_runningPage = centredColumn(m_pages, 10, 30, &column);
    column->addWidget(centred(label(QStringLiteral("Claude is reading the full script…"), TextStyle::callout,
                                    m_runningPage, true)));
    m_progress = new QProgressBar(m_runningPage);
    // A thousand steps let tick() scale the fraction directly: 0.5 becomes 500, and the cap of
    // 0.95 becomes 950.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(260);
    column->addWidget(m_progress, 0, Qt::AlignHCenter);
    m_elapsed = centred(label(QString(), TextStyle::caption, m_runningPage, true));
    m_elapsed->setObjectName(QStringLiteral("elapsed"));
    column->addWidget(m_elapsed);
    m_pages->addWidget(m_runningPage);

    // This page stays empty until showResult() fills its layout, since its content depends on the
    // notes.
    m_resultPage = new QWidget(m_pages);
    m_resultLayout = new QVBoxLayout(m_resultPage);
    m_resultLayout->setContentsMargins(20, 16, 20, 16);
    m_resultLayout->setSpacing(14);
    m_pages->addWidget(m_resultPage);

    auto *tryAgain = new QPushButton(QStringLiteral("Try again"));
    tryAgain->setObjectName(QStringLiteral("tryAgain"));
    m_failedPage = failurePage(m_pages, 28, &m_failedMessage, tryAgain);
    m_pages->addWidget(m_failedPage);

    m_ticker = new QTimer(this);
    // Twice a second keeps the caption's whole seconds from lagging noticeably.
    m_ticker->setInterval(500);
    connect(m_ticker, &QTimer::timeout, this, &DeepReadView::tick);
    connect(m_estimateButton, &QPushButton::clicked, this, &DeepReadView::estimateCost);
    connect(tryAgain, &QPushButton::clicked, this, &DeepReadView::estimateCost);
    connect(cancel, &QPushButton::clicked, this, &DeepReadView::cancelConfirmation);
    connect(m_runButton, &QPushButton::clicked, this, &DeepReadView::runDeepRead);
    // A key or setting changed while the panel is open switches between the setup note and the
    // current phase's page without reopening it.
    connect(&ApiKeyState::instance(), &ApiKeyState::changed, this, &DeepReadView::refresh);
    connect(&AnalysisSettings::instance(), &AnalysisSettings::changed, this, &DeepReadView::refresh);

    // A kept deep read is shown at once, labelled with the model that wrote it.
    if (m_stored) {
        m_result = m_stored->coverage;
        m_generatedAt = m_stored->generatedAt;
        m_resultModelName = m_stored->backendLabel;
        m_phase = Phase::result;
        showResult();
    }
    // A deep read started from an earlier panel over this window is still out: show it running
    // and then its answer, and offer no second paid run meanwhile.
    if (DeepReadRun *running = DeepReadRun::runningOver(resultHome())) {
        // m_result keeps the stored notes meanwhile; they are replaced when the run succeeds.
        follow(running);
    } else if (DeepReadRun *failure = DeepReadRun::unreportedFailureOver(resultHome())) {
        // A run that failed after every panel following it was closed: its failure is told now.
        m_failure = failure->failureMessage();
        m_phase = Phase::failed;
        // The message has been copied into m_failure, so the run can go; deleting it keeps the
        // next panel from reporting the same failure again.
        delete failure;
    }
    ApiKeyState::instance().refresh();
    // Called whatever the key state did, because the code above sets m_phase directly in two cases
    // and a page still has to be chosen.
    refresh();
}

DeepReadView::~DeepReadView()
{
    // Covers a panel destroyed without passing through reject(). The flag is held by a shared
    // pointer, so work that holds a copy can still read it after the panel is gone.
    m_cancel->store(true);
}

void DeepReadView::reject()
{
    // Closing ends a cost check under way; a deep read already sent runs on (see runDeepRead).
    m_cancel->store(true);
    m_ticker->stop();
    // QDialog::reject() still runs on this object afterwards, so the callback must not delete the
    // dialog on the spot.
    if (m_callbacks.onDone)
        m_callbacks.onDone();
    QDialog::reject();
}

bool DeepReadView::showsSetupNote() const
{
    return !AnalysisSettings::cloudEnabled() || !ApiKeyState::instance().hasKey();
}

QString DeepReadView::shortName() const
{
    return displayName(AnalysisSettings::model());
}

// Changes the phase, then redraws. The ticker runs in the running phase and is stopped in the
// others, so leaving that phase by success or failure needs no extra cleanup.
void DeepReadView::setPhase(Phase phase)
{
    m_phase = phase;
    if (phase == Phase::running)
        m_ticker->start();
    else
        m_ticker->stop();
    refresh();
}

void DeepReadView::refresh()
{
    // The phase is left untouched here, so once the key and the setting are both present the panel
    // returns to the step it was on.
    if (showsSetupNote()) {
        m_pages->setCurrentWidget(m_setupPage);
        return;
    }
    switch (m_phase) {
    case Phase::idle:
    // Both phases share one page; they differ in whether the button or the checking line is
    // visible.
    case Phase::estimating:
        m_readyLine->setText(QStringLiteral("Ready for a deep read on ") + shortName() + QStringLiteral("."));
        m_estimateButton->setVisible(m_phase == Phase::idle);
        m_checking->setVisible(m_phase == Phase::estimating);
        m_pages->setCurrentWidget(m_idlePage);
        break;
    // Needs m_estimate to hold a value; estimateCost() stores it before entering this phase.
    case Phase::confirming: {
        // The confirmation names the model it priced, which is also the model that runs.
        const CostEstimate &estimate = *m_estimate;
        const QString name = displayName(estimate.model);
        m_price->setText(estimate.display());
        m_tokens->setText(estimate.tokensText() + QStringLiteral(" on ") + name
                          + QStringLiteral(" · your Anthropic API account"));
        m_duration->setText(QStringLiteral("Usually takes ") + typicalDeepReadPhrase(estimate.model) + QStringLiteral("."));
        // Undoes the disabling in runDeepRead(), so a later confirmation in the same panel can be
        // accepted.
        m_runButton->setEnabled(true);
        m_pages->setCurrentWidget(m_confirmPage);
        break;
    }
    case Phase::running:
        // Updates the bar and caption before the page appears, rather than leaving old values
        // until the first timeout.
        tick();
        m_pages->setCurrentWidget(m_runningPage);
        break;
    case Phase::result:
        m_pages->setCurrentWidget(m_resultPage);
        break;
    case Phase::failed:
        m_failedMessage->setText(m_failure);
        m_pages->setCurrentWidget(m_failedPage);
        break;
    }
}

// Rebuilds the result page from m_result, which must be set. The layout is reused, so it is
// cleared first; otherwise a second run's notes would be added below the earlier ones.
void DeepReadView::showResult()
{
    clear(m_resultLayout);
    auto *actions = new QHBoxLayout;
    if (m_generatedAt) {
        QLabel *saved = label(QStringLiteral("Saved ") + dateText(*m_generatedAt) + QStringLiteral(" · ")
                                  + m_resultModelName,
                              TextStyle::caption, m_resultPage, true);
        saved->setObjectName(QStringLiteral("savedLine"));
        saved->setWordWrap(false);
        actions->addWidget(saved);
    }
    actions->addStretch(1);
    auto *regenerate = new QPushButton(QStringLiteral("Regenerate"), m_resultPage);
    regenerate->setObjectName(QStringLiteral("regenerate"));
    auto *exportButton = new QPushButton(QStringLiteral("Export as PDF…"), m_resultPage);
    exportButton->setObjectName(QStringLiteral("exportPDF"));
    auto *store = new QPushButton(QStringLiteral("Store in Materials"), m_resultPage);
    store->setObjectName(QStringLiteral("storeInMaterials"));
    // An action without a callback is shown disabled, so the writer can see it exists but cannot
    // trigger it.
    exportButton->setEnabled(bool(m_callbacks.onExport));
    store->setEnabled(bool(m_callbacks.onStoreToMaterials));
    actions->addWidget(regenerate);
    actions->addWidget(exportButton);
    actions->addWidget(store);
    m_resultLayout->addLayout(actions);
    m_resultLayout->addWidget(new DeepCoverageResultView(*m_result, m_resultModelName, m_resultPage));
    m_resultLayout->addStretch(1);

    // Goes through pricing and confirmation again, so regenerating cannot send a paid request by
    // itself.
    connect(regenerate, &QPushButton::clicked, this, &DeepReadView::estimateCost);
    connect(exportButton, &QPushButton::clicked, this, [this] {
        const QString markdown = resultMarkdown();
        if (m_callbacks.onExport)
            m_callbacks.onExport(markdown, QStringLiteral("Deep Coverage"));
    });
    connect(store, &QPushButton::clicked, this, [this] {
        if (m_callbacks.onStoreToMaterials)
            m_callbacks.onStoreToMaterials(QStringLiteral("Deep Read"), resultMarkdown());
    });
}

QString DeepReadView::resultMarkdown() const
{
    if (!m_result)
        return {};
    return DeepCoverageRenderer::markdown(*m_result, m_pack, m_resultModelName);
}

// Passes the guard from idle, result or failed. The other three phases return at once, so a
// repeated click cannot start a second count or discard a price awaiting an answer.
void DeepReadView::estimateCost()
{
    if (m_phase == Phase::estimating || m_phase == Phase::running || m_phase == Phase::confirming)
        return;
    if (DeepReadRun *running = DeepReadRun::runningOver(resultHome())) {
        follow(running);
        return;
    }
    const ClaudeModel model = AnalysisSettings::model();
    // Entered before the count starts, so the guard above already holds while the answer is
    // outstanding.
    setPhase(Phase::estimating);
    countDeepReadTokensInBackground(this, model, m_cancel, m_scriptText, m_pack, [this](Outcome<CostEstimate> outcome) {
        if (outcome.ok()) {
            // Stored before the phase change, because refresh() dereferences it to fill the
            // confirmation page.
            m_estimate = *outcome.value;
            setPhase(Phase::confirming);
            return;
        }
        m_failure = requestFailureMessage(outcome.error, QStringLiteral("No API key found. Set one up first."));
        setPhase(Phase::failed);
    });
}

// Leaves m_estimate in place, but the old price cannot start a run: runDeepRead() also requires
// the confirming phase.
void DeepReadView::cancelConfirmation()
{
    if (m_phase == Phase::confirming)
        setPhase(Phase::idle);
}

// This object is also the key under which runs are looked up. Climbing to the topmost parent means
// panels opened from different widgets of one window find the same run.
QObject *DeepReadView::resultHome() const
{
    // The top-level window the panel was opened over (the document window); without one, the
    // application itself.
    QWidget *home = parentWidget();
    while (home && home->parentWidget())
        home = home->parentWidget();
    return home ? static_cast<QObject *>(home) : QCoreApplication::instance();
}

void DeepReadView::runDeepRead()
{
    // Only a confirmed price starts a run, and only once: the phase changes before anything else.
    if (m_phase != Phase::confirming || !m_estimate)
        return;
    QObject *home = resultHome();
    // A run started from another panel over this window meanwhile is followed, not doubled.
    if (DeepReadRun *running = DeepReadRun::runningOver(home)) {
        follow(running);
        return;
    }
    // Taken from the estimate, not the settings, so a model switched after pricing does not change
    // what is run.
    const ClaudeModel model = m_estimate->model;
    m_runButton->setEnabled(false);
    const ReaderServices services = ReaderServices::shared();

    // The input is billed as soon as the request is sent, so closing the panel does not end the
    // run: its answer is still handed on and kept with the document. Only the window the answer
    // would go to closing, or the application quitting, ends it.
    const auto cancel = std::make_shared<std::atomic<bool>>(false);
    // The connection has no tie to the panel and its lambda holds just the shared flag, so it
    // keeps working after the panel is destroyed.
    connect(home, &QObject::destroyed, [cancel] { cancel->store(true); });
    cancelWhenQuitting(cancel);
    auto *run = new DeepReadRun(home, model, services.now());
    // The run may be deleted before the answer arrives; this pointer then turns null and the
    // completion code skips it.
    QPointer<DeepReadRun> tracked(run);
    // Subscribes and leaves the confirming phase before the request is launched, so no outcome can
    // be missed.
    follow(run);
    // Copied out of the panel because the completion code below may run after it is gone; for the
    // same reason neither lambda captures this.
    const auto onGenerated = m_callbacks.onGenerated;
    const auto onUnseenFailure = m_callbacks.onUnseenFailure;
    runInBackground<DeepCoverage>(
        home,
        [services, model, cancel, script = m_scriptText, pack = m_pack] {
            return services.cloud->deepRead(services.keyedRequest(model, cancel), script, pack);
        },
        [tracked, model, onGenerated, onUnseenFailure](Outcome<DeepCoverage> outcome) {
            if (!outcome.ok()) {
                if (tracked)
                    tracked->fail(requestFailureMessage(outcome.error, QStringLiteral("No API key found.")),
                                  onUnseenFailure);
                return;
            }
            // The time is that of the answer's arrival, not of the start, and it becomes the saved
            // line's date.
            const StoredDeepCoverage record{*outcome.value, ReaderServices::shared().now(), displayName(model)};
            // Kept with the document once, by the panel that started the run, even when it is gone.
            if (onGenerated)
                onGenerated(record);
            if (tracked)
                tracked->succeed(record);
        });
}

// Copies the run's model and start time, then subscribes until the panel is destroyed. A panel
// opened 40 seconds into a run therefore starts its caption at 40s, not at zero.
void DeepReadView::follow(DeepReadRun *run)
{
    m_runModel = run->model();
    m_runStartedAt = run->startedAt();
    connect(run, &DeepReadRun::succeeded, this, [this](const StoredDeepCoverage &record) {
        m_result = record.coverage;
        m_resultModelName = record.backendLabel;
        m_generatedAt = record.generatedAt;
        // The page is built before the phase change brings it to the front.
        showResult();
        setPhase(Phase::result);
    });
    connect(run, &DeepReadRun::failed, this, [this, run](const QString &message) {
        m_failure = message;
        setPhase(Phase::failed);
        // A panel closed with Done still follows the run, but the writer does not see it.
        if (isVisible())
            run->markReported();
    });
    // Comes last because the redraw reads the start time and model stored above.
    setPhase(Phase::running);
}

// An estimate from elapsed time, not a report from the model. If 60 seconds were expected, 30
// elapsed give 0.5, while 90 give the cap of 0.95, so the bar does not look finished before the
// answer is in. A clock set back counts as zero elapsed.
double DeepReadView::progressFraction() const
{
    if (!m_runStartedAt || !m_runModel)
        return 0;
    const double elapsed = std::max<qint64>(0, m_runStartedAt->msecsTo(ReaderServices::shared().now())) / 1000.0;
    return std::min(0.95, elapsed / expectedDeepReadSeconds(*m_runModel));
}

QString DeepReadView::progressCaption() const
{
    const qint64 elapsed = m_runStartedAt ? std::max<qint64>(0, m_runStartedAt->secsTo(ReaderServices::shared().now())) : 0;
    // The followed run's model decides the usual time; the setting stands in when no run has been
    // followed yet.
    const ClaudeModel model = m_runModel.value_or(AnalysisSettings::model());
    return QString::number(elapsed) + QStringLiteral("s · usually ") + typicalDeepReadPhrase(model);
}

void DeepReadView::tick()
{
    m_progress->setValue(int(progressFraction() * 1000));
    m_elapsed->setText(progressCaption());
}

} // namespace tolvex
