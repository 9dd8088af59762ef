// Quitting while an export is being made: the process may end as soon as the quit is handled, so
// from then on the export touches no file: the target keeps what it held, and no temporary file
// of the export's is left beside it.
#include "app/window/actions/export_file.h"

#include "app_test_support.h"
#include "wait_for.h"

#include <QCoreApplication>
#include <QDir>
#include <QSemaphore>
#include <QScopeGuard>
#include <QTimer>

#include <memory>

namespace tolvex {
namespace {

using testing::AppTest;

/// Runs the application's quit as the event loop ends it, then carries on as a test can.
void quitApplication()
{
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
}

class ExportAtQuitTest : public AppTest
{
};

TEST_F(ExportAtQuitTest, AnExportStillBeingMadeAsTheApplicationQuitsLeavesTheFolderAsItWas)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> before;   ///< the target's bytes before the export, if any
    };
    const Case cases[] = {
        {"a new file", std::nullopt},
        {"a file already there", QByteArray("the writer's own file")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Exported.fountain"));
        if (c.before) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*c.before);
        }
        // Shared with the export, which is let go however the test ends: left waiting, it would
        // keep its pool, and the process's exit, waiting for ever.
        const auto started = std::make_shared<QSemaphore>();
        const auto proceed = std::make_shared<QSemaphore>();
        const auto letGo = qScopeGuard([proceed] { proceed->release(); });
        bool ended = false;
        QObject guard;
        writeExportFile(&guard, prompts, nullptr, path, true,
                        [started, proceed]() -> std::optional<QByteArray> {
                            started->release();
                            proceed->acquire();
                            return QByteArray(1 << 20, 'x');
                        },
                        {}, [&ended] { ended = true; });
        ASSERT_TRUE(started->tryAcquire(1, 60000)) << "the export never started";
        quitApplication();
        proceed->release();   // the export is done only once the quit has been handled
        WAIT_FOR_TRUE(ended, 10000);

        const QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(left.join(u' ').toStdString(), c.before ? "Exported.fountain" : "");
        if (c.before) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll().left(40).toStdString(), c.before->toStdString());
        }
        EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();
    }
}

} // namespace
} // namespace tolvex
