/*
 * Writes analysis results into the document by one pattern: take a copy of its value, alter one
 * part, and hand the whole back with setValue under the name of the action. The analyses and the
 * brief replace what was there, while reports and notes are added beside earlier ones. The
 * functions keep no state, so the document alone carries the result.
 */
#include "app/reader/analysis_write_backs.h"

#include "app/document/document.h"
#include "grounding/coverage_renderer.h"

namespace tolvex::AnalysisWriteBacks {

QString onDeviceLabel() { return QStringLiteral("on-device"); }

void storeCoverage(Document &document, const Coverage &coverage, const QDateTime &now)
{
    TolvexDocument value = document.value();
    // The time comes from the caller, so the record holds the moment the caller chose, not the
    // moment of writing.
    value.storedCoverage = StoredCoverage{coverage, now, onDeviceLabel()};
    document.setValue(value, QStringLiteral("Script Report"));
}

void storeDeepCoverage(Document &document, const StoredDeepCoverage &record)
{
    TolvexDocument value = document.value();
    value.storedDeepCoverage = record;
    document.setValue(value, QStringLiteral("Deep Read"));
}

void storeAskTolvex(Document &document, const StoredAskTolvex &conversation)
{
    TolvexDocument value = document.value();
    value.storedAskTolvex = conversation;
    document.setValue(value, QStringLiteral("Reader Conversation"));
}

void saveReport(Document &document, const SavedReport &report)
{
    TolvexDocument value = document.value();
    value.savedReports.push_back(report);
    document.setValue(value, QStringLiteral("Save Report"));
}

void deleteSavedReport(Document &document, const QUuid &id)
{
    TolvexDocument value = document.value();
    removeSavedReports(value.savedReports, id);
    document.setValue(value, QStringLiteral("Delete Saved Report"));
}

void setProjectBrief(Document &document, const QString &brief)
{
    TolvexDocument value = document.value();
    value.projectBrief = brief;
    document.setValue(value, QStringLiteral("Edit Project Brief"));
}

void storeInMaterials(Document &document, const QString &title, const QString &markdown)
{
    TolvexDocument value = document.value();
    value.saveToSupportingMaterials(title, markdown, std::nullopt);
    document.setValue(value, QStringLiteral("Store in Materials"));
}

void storeCoverageInMaterials(Document &document, const Coverage &coverage, const GroundingPack &pack)
{
    // Going through storeInMaterials, this write carries the action name "Store in Materials";
    // "Script Report" is only the title of the note.
    storeInMaterials(document, QStringLiteral("Script Report"), CoverageRenderer::markdown(coverage, pack, onDeviceLabel()));
}

} // namespace tolvex::AnalysisWriteBacks
