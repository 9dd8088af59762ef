// What the reader panels hand back reaches the document as one undo step each, is saved with
// it and comes back on reopening; exported reports are written where the user chooses.
#include "app/document/document.h"
#include "app/reader/analysis_write_backs.h"
#include "app_test_support.h"

#include <QFile>
#include <QUndoStack>

using namespace tolvex;
using namespace tolvex::testing;

namespace {

// The write-backs are called directly on a document, so no window, cloud or key is needed, only
// the base fixture's scratch folder.
class WriteBacksTest : public AppTest
{
};

} // namespace

// Makes one write of each kind, counts the undo steps, then compares a saved and reopened copy
// with the document.
TEST_F(WriteBacksTest, EachResultIsOneUndoStepAndSurvivesSaveAndReopen)
{
    Document document(TolvexDocument::fromText(QStringLiteral("INT. KITCHEN - NIGHT\n\nSteam.\n")));
    const QDateTime when(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC);
    Coverage coverage;
    coverage.logline = QStringLiteral("A cook holds on.");
    DeepCoverage notes;
    notes.throughline = QStringLiteral("Family first.");
    const StoredAskTolvex conversation{{QATurn{u"Q?"_qs, u"A."_qs, false}}, when, u"Claude Opus"_qs};
    // Two reports with ids of their own, so the deletion can be seen to take the right one.
    const QUuid keep = QUuid::createUuid();
    const QUuid drop = QUuid::createUuid();

    // Taken before the first write, so the count below does not depend on what creating the
    // document put on the stack.
    const int before = document.undoStack()->count();
    AnalysisWriteBacks::storeCoverage(document, coverage, when);
    AnalysisWriteBacks::storeDeepCoverage(document, {notes, when, u"Claude Sonnet"_qs});
    AnalysisWriteBacks::storeAskTolvex(document, conversation);
    AnalysisWriteBacks::saveReport(document, {keep, u"Keep"_qs, u"q"_qs, u"b"_qs, when, u"Reader · Claude Opus"_qs});
    AnalysisWriteBacks::saveReport(document, {drop, u"Drop"_qs, u"q"_qs, u"b"_qs, when, u"Reader · Claude Opus"_qs});
    AnalysisWriteBacks::deleteSavedReport(document, drop);
    AnalysisWriteBacks::setProjectBrief(document, QStringLiteral("Keep it small."));
    AnalysisWriteBacks::storeInMaterials(document, QStringLiteral("Deep Read"), QStringLiteral("# Notes"));
    // Three stored results, two saved reports, one deletion, the brief and the material make 8.
    // Deleting a report adds a step of its own instead of cancelling out the step that saved it.
    EXPECT_EQ(document.undoStack()->count() - before, 8);
    EXPECT_TRUE(document.isModified());
    // The caller passes no label for a script report; the write-back fills it in.
    EXPECT_EQ(document.value().storedCoverage->backendLabel, AnalysisWriteBacks::onDeviceLabel());
    EXPECT_EQ(document.value().attachments.items.size(), 1u);

    const QString path = QDir(scratch.path()).filePath(QStringLiteral("Kitchen.qndl"));
    document.saveTo(path);
    const TolvexDocument reopened = TolvexDocument::open(path);
    EXPECT_EQ(reopened.storedCoverage, document.value().storedCoverage);
    EXPECT_EQ(reopened.storedDeepCoverage->coverage.throughline, QStringLiteral("Family first."));
    EXPECT_EQ(reopened.storedDeepCoverage->backendLabel, QStringLiteral("Claude Sonnet"));
    EXPECT_EQ(reopened.storedAskTolvex, conversation);
    // The deletion must hold in the file too: only the kept report comes back.
    ASSERT_EQ(reopened.savedReports.size(), 1u);
    EXPECT_EQ(reopened.savedReports[0].id, keep);
    EXPECT_EQ(reopened.projectBrief, QStringLiteral("Keep it small."));
    EXPECT_EQ(reopened.attachments.items.size(), 1u);

    // Undo takes back one write at a time.
    document.undoStack()->undo();
    EXPECT_TRUE(document.value().attachments.items.empty());
    EXPECT_EQ(document.value().projectBrief, QStringLiteral("Keep it small."));
}
