// The whole document as one plain value: the script, its title page and every record kept
// beside it, with its creation from text, its package read and write, and the save guard.
#pragma once

#include "document/content_type.h"
#include "document/marked_links.h"
#include "document/script_counts.h"
#include "document/text_bundle_package.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tolvex {

struct TolvexDocument
{
    QString text;   ///< the Fountain body, without its title-page block
    TitlePageInfo titlePage;
    CastProfiles castProfiles;
    DepartmentNotes departmentNotes;
    BreakdownOverrides breakdownOverrides;
    Schedule schedule;
    ShotList shotList;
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
    QUuid documentId;
    QDateTime createdAt;
    FileNodes importedResources;
    KeptBytes corruptResources;
    Attachments attachments;
    ReviewComments comments;
    /// Register links marked as of deleted scenes: the scene put back takes them back.
    QList<SceneRekey::MarkedLinks> markedLinks;
    FileNodes assetFiles;
    std::optional<SourceLink> sourceLink;
    /// In memory only: the base of suggested export file names when not empty.
    QString suggestedSaveName;
    QString sidesHighlightColorHex;
    /// Files of the package this version does not read, written back as they came.
    FileNode preservedEntries = FileNode::directory();
    /// In memory only: why each file past its limit was set aside when the package was read
    /// (TextBundlePackage::Payload::setAside).
    QStringList setAside;
    /// In memory only: the title-page block as the script's file held it, written back so while
    /// the title page is the one read from it.
    std::optional<TitleBlockAsRead> titleBlockAsRead;

    /// A new document from Fountain text: the title-page block goes to `titlePage`, the rest to
    /// `text`; every record empty, a fresh identity created now.
    [[nodiscard]] static TolvexDocument fromText(const QString &text);

    /// Opens the package tree `root` of a file of type `type`: the native and older native
    /// types and any folder are read; anything else throws DocumentError::unsupportedScheme.
    /// Package errors pass through unchanged. The script is held to its size as a save writes
    /// it, title page included, and to its lines and counts; FileLimitError tells the first limit
    /// it is past. A script read back as the body of `counted` (a package just written from it)
    /// is held to the limits by those counts, unparsed. `bodyCounts`, when given, is set to the
    /// counts of the script's body the read held it to.
    [[nodiscard]] static TolvexDocument read(const ContentType &type, const FileNode &root,
                                             const std::optional<CountedBody> &counted = std::nullopt,
                                             ScriptCounts *bodyCounts = nullptr);

    /// The package tree to save, with the application version and the current time stamped
    /// into its manifest. `destinationName` is the file name being saved over (nothing for a
    /// document never saved); the save guard runs first.
    [[nodiscard]] FileNode fileNode(const std::optional<QString> &destinationName) const;

    /// Reads the file or folder at `path`. Files set aside for their size and large carried
    /// files are not held: they stay on disk (FileLimits::staysOnDisk), read through once for
    /// what their bytes are. Throws DocumentError or
    /// FileError. `bodyCounts`, when given, is set to the counts of the script's body.
    [[nodiscard]] static TolvexDocument open(const QString &path, ScriptCounts *bodyCounts = nullptr);
    /// The package tree a save as `name` writes: fileNode() with the save guard, held to what an
    /// open takes. Throws DocumentError as save() does, before anything is written.
    [[nodiscard]] FileNode packageToSave(const QString &name) const;
    /// Saves as the package `path`, atomically: a failure at any point leaves what was there
    /// before. Files left on disk are copied from where they are and taken from `path` after
    /// the save; one changed or removed by another program since it was read fails the save
    /// with a FileError naming it, writing nothing (FilesOnDisk::takeAsTheyStand, run first,
    /// takes each such file as it now stands, so that the save goes through). Throws DocumentError (the save guard first;
    /// Kind::pastLimits, writing nothing, when an open would refuse the package) or FileError.
    void save(const QString &path) const;

    [[nodiscard]] static const QList<ContentType> &readableContentTypes();
    [[nodiscard]] static const QList<ContentType> &writableContentTypes();

    /// Refuses a destination named as a format the application only imports (".highland",
    /// ".fountain", ".fdx", any letter case) with DocumentError::Kind::readOnlyFormat. An absent
    /// or empty name and every other extension pass.
    static void checkWritableDestination(const std::optional<QString> &filename);

    /// Stores a generated report among the supporting materials: Markdown (preferred) or PDF
    /// bytes as a new asset under a unique name, with its attachment record. Always posts
    /// supportingMaterialsDidChange(), even when neither was given.
    void saveToSupportingMaterials(const QString &title, const std::optional<QString> &markdown,
                                   const std::optional<QByteArray> &pdfData);

    /// `name` when no asset has it; otherwise the stem with "-2", "-3"… before the extension.
    [[nodiscard]] QString uniqueAssetFilename(const QString &name) const;

    /// "com.quendrel.supportingMaterialsDidChange".
    [[nodiscard]] static QString supportingMaterialsDidChange();

    [[nodiscard]] TextBundlePackage::Payload payload() const;
    [[nodiscard]] static TolvexDocument fromPayload(TextBundlePackage::Payload payload);

    friend bool operator==(const TolvexDocument &, const TolvexDocument &) = default;
};

/// A file-name base for a material's title: "/", ":" and "\" become "-", the rest stays, at most
/// 60 user-perceived characters; "Saved" when nothing is left.
[[nodiscard]] QString sanitizedMaterialTitle(const QString &title);

/// The application's short version, or "unknown" when none is set.
[[nodiscard]] QString applicationVersionString();

} // namespace tolvex
