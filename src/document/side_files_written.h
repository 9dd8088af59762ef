// Which entries a save writes in a package's "resources" folder, by what the document holds: one
// rule for the writer, which makes them, and for a save that must know, before the package is
// made, which names another program's files there would be written over.
#pragma once

#include "document/package_format.h"

#include <QStringList>

namespace tolvex::package {

/// The names of the entries the package of `value` holds in "resources": the side files, the
/// "imported" folder, and a ".corrupt" file for each side file kept unreadable. `Value` is a
/// document's value or the payload it is written from: both hold the fields under these names.
template <typename Value>
[[nodiscard]] QStringList sideFilesWritten(const Value &value)
{
    QStringList names{titlePageFile,      castFile,     breakdownFile,   scheduleFile,   shotsFile,
                      consolidationFile, settingsFile, backgroundFile, exportPrefsFile};
    if (value.sourceLink)
        names << sourceLinkFile;
    if (value.storedCoverage)
        names << coverageFile;
    if (value.storedDeepCoverage)
        names << deepCoverageFile;
    if (value.storedAskTolvex)
        names << askTolvexFile;
    if (!value.savedReports.empty())
        names << savedReportsFile;
    if (!value.projectBrief.isEmpty())
        names << projectBriefFile;
    if (!value.draftHistory.entries.empty())
        names << historyFile;
    if (!value.musicCues.cues.isEmpty())
        names << musicCuesFile;
    if (!value.productionFlags.flags.isEmpty())
        names << productionFlagsFile;
    if (!value.attachments.items.empty())
        names << attachmentsFile;
    if (!value.comments.items.isEmpty())
        names << commentsFile;
    if (!value.importedResources.empty())
        names << importedFolderName;
    for (const auto &[name, kept] : value.corruptResources)
        names << name + corruptSuffix;
    return names;
}

} // namespace tolvex::package
