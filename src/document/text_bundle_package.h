// The ".qndl" package: a text bundle holding the Fountain script and the JSON side files beside
// it, read into and written from one plain value.
#pragma once

#include "core/attachments.h"
#include "core/cast_profile.h"
#include "core/document_settings.h"
#include "core/draft_history.h"
#include "core/title_page_info.h"
#include "document/file_node.h"
#include "document/marked_links.h"
#include "document/saved_report.h"
#include "document/source_link.h"
#include "document/stored_analyses.h"
#include "document/title_block_as_read.h"
#include "production/background_data.h"
#include "production/breakdown_override_data.h"
#include "production/consolidation_data.h"
#include "production/music_cue_data.h"
#include "production/production_flag_data.h"
#include "production/review_comments.h"
#include "production/scene_key.h"
#include "production/schedule.h"
#include "production/shot_list.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tolvex {

using BreakdownOverrides = QHash<SceneKey, BreakdownOverrideData>;
using DepartmentNotes = QMap<QString, QString>;
using FileNodes = std::map<QString, FileNode>;
/// Bytes a document carries without reading them, by name: regular-file nodes, in memory or
/// left on disk.
using KeptBytes = std::map<QString, FileNode>;

/// A document could not be opened or saved. `domain()` and `code()` identify the failure for
/// callers that branch on it; `message()` and `recoverySuggestion()` are shown to the user.
class DocumentError : public std::runtime_error
{
public:
    enum class Kind {
        corruptFile,         ///< the package has no readable text bundle
        unsupportedScheme,   ///< not a package and not a native file
        writeUnknown,        ///< the script text could not be encoded
        unreadableScript,    ///< "text.md" is not UTF-8; opening it would lose the script
        readOnlyFormat,      ///< a save over a foreign format the application only imports
        pastLimits,          ///< a save of a document that an open would refuse
    };

    DocumentError(Kind kind, QString message, QString recoverySuggestion = {});

    [[nodiscard]] static DocumentError corruptFile();
    [[nodiscard]] static DocumentError unsupportedScheme();
    [[nodiscard]] static DocumentError writeUnknown();

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] QString domain() const;
    [[nodiscard]] int code() const;
    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] const QString &recoverySuggestion() const { return m_recoverySuggestion; }

private:
    Kind m_kind;
    QString m_message;
    QString m_recoverySuggestion;
};

class TextBundlePackage
{
public:
    /// Everything of a document that its package stores.
    struct Payload
    {
        /// The Fountain body without its title-page block; written and read back exactly.
        QString text;
        TitlePageInfo titlePage;
        CastProfiles castProfiles;
        DepartmentNotes departmentNotes;
        BreakdownOverrides breakdownOverrides;
        QUuid documentId;
        QDateTime createdAt;
        /// Directory nodes kept in "resources/imported", under their entry names.
        FileNodes importedResources;
        Schedule schedule;
        ShotList shotList;
        std::optional<SourceLink> sourceLink;
        QString sidesHighlightColorHex;
        ConsolidationData consolidation;
        DocumentSettings documentSettings;
        BackgroundData background;
        MusicCueData musicCues;
        ProductionFlagData productionFlags;
        std::optional<StoredCoverage> storedCoverage;
        std::optional<StoredDeepCoverage> storedDeepCoverage;
        std::optional<StoredAskTolvex> storedAskTolvex;
        std::vector<SavedReport> savedReports;
        QString projectBrief;
        DraftHistory draftHistory;
        /// Bytes of side files that could not be read, by side-file name ("schedule.json"); each
        /// goes back to disk as "<name>.corrupt" beside the freshly written file. A large one
        /// stays on disk (FileNode::isOnDisk) and is copied from there at each save. A name may
        /// carry a number ("schedule.json.2") when an earlier failure's bytes had to make room.
        KeptBytes corruptResources;
        Attachments attachments;
        ReviewComments comments;
        /// Kept in "breakdown.json" beside the records set aside for deleted scenes.
        QList<SceneRekey::MarkedLinks> markedLinks;
        /// The supporting-material files by entry name in "assets".
        FileNodes assetFiles;
        /// Every entry of the package that this version does not read (files of other tools,
        /// newer side files, folders where files belong), laid out as in the package, rooted at
        /// the package root. Written back unchanged wherever the writer makes nothing of that
        /// name.
        FileNode preservedEntries = FileNode::directory();
        /// In memory only: why each file that was past its limit when the package was read was
        /// set aside (kept in `corruptResources`, not decoded), one sentence naming it per file.
        QStringList setAside;
        /// In memory only: the title-page block of "text.md" as it stood, when Tolvex would
        /// write that title page otherwise.
        std::optional<TitleBlockAsRead> titleBlockAsRead;

        /// A payload with every field at the value of a new, empty document, with a fresh
        /// identity.
        [[nodiscard]] static Payload empty();

        friend bool operator==(const Payload &, const Payload &) = default;
    };

    /// Builds the whole package tree anew. Throws DocumentError (writeUnknown) or the first
    /// encoding failure; the payload is never changed.
    [[nodiscard]] static FileNode write(const Payload &payload, const QString &applicationVersion,
                                        const QDateTime &lastModified);
    /// How many trees write() has built on the calling thread, and on every thread together:
    /// encoding the largest document takes seconds, so where and how often a save or a recovery
    /// copy does it is what keeps a window answering.
    [[nodiscard]] static quint64 writesOnThisThread();
    [[nodiscard]] static quint64 writes();

    /// Rebuilds the payload of a package. Only a root without a "Document.textbundle" folder
    /// (DocumentError::corruptFile) and a script that is not UTF-8
    /// (DocumentError::unreadableScript) fail; every other damaged or missing file gives its
    /// default, and the bytes of side files that do not decode are kept for the next save.
    [[nodiscard]] static Payload read(const FileNode &root);
};

} // namespace tolvex
