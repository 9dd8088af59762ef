// What a reader panel hands back, written into the document: each write one undo step, so it is
// saved with the document and survives reopening.
#pragma once

#include "document/saved_report.h"
#include "document/stored_analyses.h"
#include "grounding/grounding_pack.h"

#include <QDateTime>

namespace tolvex {

class Document;

namespace AnalysisWriteBacks {

/// The label of script reports made by an on-device model.
[[nodiscard]] QString onDeviceLabel();

void storeCoverage(Document &document, const Coverage &coverage, const QDateTime &now);
void storeDeepCoverage(Document &document, const StoredDeepCoverage &record);
void storeAskTolvex(Document &document, const StoredAskTolvex &conversation);
void saveReport(Document &document, const SavedReport &report);
void deleteSavedReport(Document &document, const QUuid &id);
void setProjectBrief(Document &document, const QString &brief);
/// A Markdown note among the supporting materials, under `title`.
void storeInMaterials(Document &document, const QString &title, const QString &markdown);
/// The script report as Markdown among the supporting materials, under "Script Report".
void storeCoverageInMaterials(Document &document, const Coverage &coverage, const GroundingPack &pack);

} // namespace AnalysisWriteBacks

} // namespace tolvex
