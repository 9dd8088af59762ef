// Fakes for the reader panels and the settings window: a cloud service whose answers the test
// scripts (and can hold back until released), an in-memory secret store and a fixed clock, put
// in place of the application's services for the length of one test.
#pragma once

#include "app/kit/background_call.h"
#include "app/reader/analysis_settings.h"
#include "app/reader/api_key_state.h"
#include "app/reader/reader_services.h"
#include "app_test_support.h"

#include <QTest>

#include <condition_variable>
#include <mutex>

namespace tolvex::testing {

// An override describes its request as a Call and passes it through `enter`, which records it and
// may block; the matching function object then computes the answer from the Call that comes back.
// Those function objects are read outside the lock on the calling thread, so a test sets them
// before a call starts or while calls are held.
class FakeCloud final : public CloudService
{
public:
    struct Call
    {
        QString what;   ///< "checkKey", "count", "countReport", "deepRead", "ask", "brief", "report"
        QString apiKey;
        ClaudeModel model = ClaudeModel::sonnet;
        QString text;   ///< the question, the brief or the report instruction
        std::vector<QATurn> turns;
        QString digest;
        bool includeScript = false;
    };
    /// A call of kind `what` with nothing else filled in yet.
    static Call callOf(const QString &what)
    {
        Call call;
        call.what = what;
        return call;
    }

    std::function<ClaudeBackend::KeyStatus()> keyStatus = [] { return ClaudeBackend::KeyStatus{}; };
    std::function<CostEstimate(const Call &)> count = [](const Call &c) { return CostEstimate{c.model, 1234, 2000}; };
    /// A report's price; `text` holds the instructions counted, one a line.
    std::function<CostEstimate(const Call &)> countReport = [](const Call &c) {
        return CostEstimate{c.model, 1234, 2000};
    };
    std::function<DeepCoverage(const Call &)> deep = [](const Call &) {
        DeepCoverage notes;
        notes.logline = QStringLiteral("A logline from the fake.");
        return notes;
    };
    std::function<QString(const Call &)> answer = [](const Call &c) { return QStringLiteral("Answer to ") + c.text; };
    std::function<QString(const Call &)> brief = [](const Call &) { return QStringLiteral("Proposed brief"); };
    std::function<QString(const Call &)> report = [](const Call &) { return QStringLiteral("Report body"); };

    /// While held, every call waits until `release` (or its request is cancelled).
    void hold()
    {
        const std::lock_guard lock(m_mutex);
        m_held = true;
    }
    void release()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_held = false;
        }
        // Wakes the held calls at once, after the lock is dropped so that they can take the mutex
        // straight away.
        m_released.notify_all();
    }
    // Returns a copy taken under the lock, so a test can look through it while pool threads add
    // more. A call that was cancelled stays in the list.
    [[nodiscard]] std::vector<Call> calls() const
    {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // Counts held calls only: without a hold, `enter` raises and lowers the number under one
    // unbroken lock, so no other thread sees it above zero.
    [[nodiscard]] int waiting() const
    {
        const std::lock_guard lock(m_mutex);
        return m_waiting;
    }

    ClaudeBackend::KeyStatus checkKey(const CloudRequest &request) const override
    {
        enter(request, callOf(QStringLiteral("checkKey")));
        return keyStatus();
    }
    CostEstimate countDeepReadTokens(const CloudRequest &request, const QString &, const GroundingPack &) const override
    {
        return count(enter(request, callOf(QStringLiteral("count"))));
    }
    CostEstimate countReportTokens(const CloudRequest &request, const std::vector<ReportRequest> &requests,
                                   const GroundingPack &) const override
    {
        Call call;
        call.what = QStringLiteral("countReport");
        // Instructions "A" and "B" become the text "A", line break, "B", line break, so one
        // recorded call covers the whole set.
        for (const ReportRequest &each : requests)
            call.text += each.instruction + u'\n';
        return countReport(enter(request, call));
    }
    DeepCoverage deepRead(const CloudRequest &request, const QString &, const GroundingPack &) const override
    {
        return deep(enter(request, callOf(QStringLiteral("deepRead"))));
    }
    QString ask(const CloudRequest &request, const QString &question, const QString &, const GroundingPack &,
                const std::vector<QATurn> &earlier, const QString &digest, bool include) const override
    {
        Call call = callOf(QStringLiteral("ask"));
        call.text = question;
        call.turns = earlier;
        call.digest = digest;
        call.includeScript = include;
        return answer(enter(request, call));
    }
    QString reviseProjectBrief(const CloudRequest &request, const QString &, const GroundingPack &,
                               const std::vector<QATurn> &turns, const QString &current) const override
    {
        Call call = callOf(QStringLiteral("brief"));
        call.text = current;
        call.turns = turns;
        return brief(enter(request, call));
    }
    // Records nothing by itself: the call is entered when `generate` runs, with the key and model
    // of the request copied here.
    std::shared_ptr<const ReportBackend> reportBackend(const CloudRequest &request) const override
    {
        struct Backend final : ReportBackend
        {
            // A plain pointer that keeps nothing alive, so the backend must not be used after the
            // fake is gone.
            const FakeCloud *cloud;
            CloudRequest request;
            QString generate(const QString &instruction, const QString &, const GroundingPack &) const override
            {
                Call call = callOf(QStringLiteral("report"));
                call.text = instruction;
                return cloud->report(cloud->enter(request, call));
            }
        };
        auto backend = std::make_shared<Backend>();
        backend->cloud = this;
        backend->request = request;
        return backend;
    }

private:
    // The one gate for all recorded calls. It returns the Call completed with the request's key
    // and model, or throws if the request was cancelled.
    Call enter(const CloudRequest &request, Call call) const
    {
        call.apiKey = request.apiKey;
        call.model = request.model;
        std::unique_lock lock(m_mutex);
        m_calls.push_back(call);
        ++m_waiting;
        // A request may come without a cancellation flag; it then counts as not cancelled and only
        // `release` ends its wait.
        const auto cancelled = [&] { return request.cancellation && request.cancellation->load(); };
        // Setting a cancellation flag does not notify the condition variable, so the wait wakes
        // every 10 ms to look at it.
        while (m_held && !cancelled())
            m_released.wait_for(lock, std::chrono::milliseconds(10));
        // Lowered before the throw below, so a cancelled call also leaves the count.
        --m_waiting;
        if (cancelled())
            throw ClaudeBackendError::network(QStringLiteral("The request was cancelled."));
        return call;
    }

    // Mutable because the service's methods are const and still have to record and wait.
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_released;
    mutable std::vector<Call> m_calls;
    mutable int m_waiting = 0;
    bool m_held = false;
};

/// Every reader test starts from empty settings, no key, the fakes in place and a fixed clock.
class ReaderTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Copied before anything is replaced, so TearDown can put the application's services back.
        saved = ReaderServices::shared();
        cloud = std::make_shared<FakeCloud>();
        secrets = std::make_shared<InMemorySecretStore>();
        ReaderServices &services = ReaderServices::shared();
        services.cloud = cloud;
        services.secrets = secrets;
        services.onDeviceBackend = []() -> std::shared_ptr<const LLMBackend> { return nullptr; };
        // Reads the field at each call, so a test may move the clock by assigning `now`. It
        // captures the fixture, which is why the services must be restored before the fixture
        // goes.
        services.now = [this] { return now; };
        ApiKeyState::instance().reset();
    }
    void TearDown() override
    {
        // Comes first: a call still held would keep its pool thread busy and the wait below would
        // run to its full five seconds.
        cloud->release();
        requestPool().waitForDone(5000);
        // Lets results already queued for this thread arrive while the fakes are still in place.
        QCoreApplication::processEvents();
        ReaderServices::shared() = saved;
        ApiKeyState::instance().reset();
        AppTest::TearDown();
    }

    /// Stores a key and lets the shared key state learn of it.
    void storeKey(const QString &key = QStringLiteral("sk-test"))
    {
        ASSERT_TRUE(APIKeyStore(secrets).save(key).ok());
        ApiKeyState::instance().refresh();
        // The key state may learn of the key later than `refresh` returns, so wait for it. A
        // failed assertion here ends only this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitFor([] { return ApiKeyState::instance().hasKey(); }, 5000));
    }

    // The default model is the one the tests later see labelled "Claude Sonnet".
    static void enableCloud(const QString &modelRaw = QStringLiteral("claude-sonnet-4-6"))
    {
        AnalysisSettings::setCloudEnabled(true);
        AnalysisSettings::setModelRaw(modelRaw);
    }

    ReaderServices saved;
    std::shared_ptr<FakeCloud> cloud;
    std::shared_ptr<InMemorySecretStore> secrets;
    QDateTime now = QDateTime(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC);
};

} // namespace tolvex::testing
