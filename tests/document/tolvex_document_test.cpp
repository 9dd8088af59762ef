#include "document/tolvex_document.h"

#include "document/file_limits.h"
#include "document/package_format.h"
#include "document/notification_center.h"
#include "document/save_scratch_folder.h"
#include "package_fixture.h"
#include "tab_indented_package.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace tolvex;
using namespace tolvex::testing;

namespace {

TolvexDocument fullDocument()
{
    TolvexDocument document = TolvexDocument::fromPayload(fullPayload());
    document.suggestedSaveName = QStringLiteral("Night Ferry (Imported)");
    return document;
}

/// Counts the notifications of one name while it lives.
class NotificationCounter
{
public:
    explicit NotificationCounter(const QString &name)
    {
        m_connection = QObject::connect(&NotificationCenter::defaultCenter(), &NotificationCenter::posted,
                                        [this, name](const QString &posted) { m_count += posted == name; });
    }
    ~NotificationCounter() { QObject::disconnect(m_connection); }
    [[nodiscard]] int count() const { return m_count; }

private:
    QMetaObject::Connection m_connection;
    int m_count = 0;
};

/// The message of the FileLimitError `step` throws; empty when it throws none.
QString limitRefusal(const std::function<void()> &step)
{
    try {
        step();
    } catch (const FileLimitError &error) {
        return error.message();
    }
    return QString();
}

} // namespace

TEST(TolvexDocument, NewFromEmptyTextHasOnlyDefaults)
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const TolvexDocument a = TolvexDocument::fromText(QString());
    const TolvexDocument b = TolvexDocument::fromText(QString());

    EXPECT_TRUE(a.text.isEmpty());
    EXPECT_TRUE(a.titlePage.isEmpty());
    EXPECT_TRUE(a.castProfiles.isEmpty() && a.breakdownOverrides.isEmpty() && a.assetFiles.empty());
    EXPECT_TRUE(a.schedule.days.isEmpty() && a.attachments.items.empty() && a.draftHistory.entries.empty());
    EXPECT_FALSE(a.sourceLink || a.storedCoverage || a.storedDeepCoverage || a.storedAskTolvex);
    EXPECT_EQ(a.sidesHighlightColorHex, QStringLiteral("#FFCC0040"));
    EXPECT_TRUE(a.suggestedSaveName.isEmpty());
    EXPECT_GE(a.createdAt, before);
    EXPECT_NE(a.documentId, b.documentId);
}

TEST(TolvexDocument, NewFromTextSplitsOffTheTitlePage)
{
    const TolvexDocument document =
        TolvexDocument::fromText(QStringLiteral("Title: Night Ferry\nAuthor: A\n\nINT. HOUSE - DAY\n\nAva waits."));
    EXPECT_EQ(document.titlePage.title, QStringLiteral("Night Ferry"));
    EXPECT_EQ(document.titlePage.author, QStringLiteral("A"));
    EXPECT_EQ(document.text, QStringLiteral("INT. HOUSE - DAY\n\nAva waits."));
}

TEST(TolvexDocument, ReadsNativeOlderNativeAndFoldersOnly)
{
    const FileNode root = fullDocument().fileNode(std::nullopt);
    for (const ContentType *type :
         {&ContentType::nativeDocument(), &ContentType::legacyNativeDocument(), &ContentType::genericPackage()})
        EXPECT_EQ(TolvexDocument::read(*type, root).documentId, fullPayload().documentId) << type->identifier.toStdString();

    for (const ContentType &type : {ContentType::fountain(), ContentType::fdx(), ContentType::highland(), ContentType()}) {
        try {
            (void)TolvexDocument::read(type, root);
            ADD_FAILURE() << type.identifier.toStdString() << " was read";
        } catch (const DocumentError &error) {
            EXPECT_EQ(error.kind(), DocumentError::Kind::unsupportedScheme);
            EXPECT_EQ(error.code(), 262);
        }
    }
    EXPECT_EQ(TolvexDocument::readableContentTypes(),
              (QList<ContentType>{ContentType::nativeDocument(), ContentType::legacyNativeDocument()}));
    EXPECT_EQ(TolvexDocument::writableContentTypes(), QList<ContentType>{ContentType::nativeDocument()});
}

TEST(TolvexDocument, SaveGuardRefusesReadOnlyForeignFormats)
{
    const std::vector<std::pair<std::optional<QString>, QString>> cases{
        {QStringLiteral("Script.FDX"), QStringLiteral("fdx")},
        {QStringLiteral("Script.fdx"), QStringLiteral("fdx")},
        {QStringLiteral("my.script.fountain"), QStringLiteral("fountain")},
        {QStringLiteral("Script.Highland"), QStringLiteral("highland")},
        {QStringLiteral("Script.qndl"), QString()},
        {QStringLiteral("notes.txt"), QString()},
        {QStringLiteral("notes.md"), QString()},
        {QStringLiteral("fdx"), QString()},
        {QString(), QString()},
        {std::nullopt, QString()},
    };
    for (const auto &[name, refused] : cases) {
        const std::string label = name.value_or(QStringLiteral("<none>")).toStdString();
        try {
            TolvexDocument::checkWritableDestination(name);
            EXPECT_TRUE(refused.isEmpty()) << label << " passed";
        } catch (const DocumentError &error) {
            EXPECT_FALSE(refused.isEmpty()) << label << " was refused";
            EXPECT_EQ(error.domain(), QStringLiteral("com.tolvex.document.SafetyGuard"));
            EXPECT_EQ(error.code(), 1);
            EXPECT_EQ(error.message(), QStringLiteral("Tolvex can\u2019t save to .%1 files.").arg(refused)) << label;
            EXPECT_EQ(error.recoverySuggestion(),
                      QStringLiteral("This format is read-only in Tolvex. Use File \u2192 Save As to save this "
                                     "document as a Tolvex document (.qndl)."));
        }
    }
    EXPECT_THROW((void)fullDocument().fileNode(QStringLiteral("Night Ferry.fdx")), DocumentError);
}

TEST(TolvexDocument, SaveAndOpenKeepEveryStoredFieldButTheSuggestedName)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Night Ferry.qndl"));
    const TolvexDocument document = fullDocument();
    document.save(path);

    const TolvexDocument opened = TolvexDocument::open(path);
    EXPECT_TRUE(opened.suggestedSaveName.isEmpty());
    TolvexDocument expected = document;
    expected.suggestedSaveName.clear();
    EXPECT_EQ(opened, expected);

    // Saving over it again swaps the whole package.
    TolvexDocument edited = opened;
    edited.text += QStringLiteral("\nINT. FERRY - NIGHT\n");
    edited.save(path);
    EXPECT_EQ(TolvexDocument::open(path), edited);

    const TolvexDocument fresh = TolvexDocument::fromText(QStringLiteral("Title: New\n\nINT. HOUSE - DAY"));
    fresh.save(path);
    EXPECT_EQ(TolvexDocument::open(path), fresh);
}

TEST(TolvexDocument, FailedSaveLeavesThePreviousPackageWhole)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Night Ferry.qndl"));
    const TolvexDocument saved = fullDocument();
    saved.save(path);
    const TolvexDocument before = TolvexDocument::open(path);

    // An asset whose name the file system refuses stops the write after the script, the
    // manifest and part of the side files are already on disk.
    TolvexDocument failing = before;
    failing.text = QStringLiteral("A completely different script.");
    failing.assetFiles.emplace(QString(300, u'z'), FileNode::file("too long a name"));
    EXPECT_THROW(failing.save(path), FileError);

    EXPECT_EQ(TolvexDocument::open(path), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Night Ferry.qndl")});
}

TEST(TolvexDocument, OpenPutsBackAPackageASaveLeftUnderItsScratchName)
{
    // Regression: a kill between the two renames of a save on a file system without atomic
    // exchange left the document missing from its name, and opening it failed.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Night Ferry.qndl"));
    const TolvexDocument older = TolvexDocument::fromText(QStringLiteral("INT. OLD - DAY"));
    const TolvexDocument newer = fullDocument();
    // Saved elsewhere and moved in: a save beside them would tidy them away first.
    QTemporaryDir elsewhere;
    older.save(elsewhere.filePath(QStringLiteral("older.qndl")));
    newer.save(elsewhere.filePath(QStringLiteral("newer.qndl")));
    // Marked as the save marked them when it made them.
    for (const auto &[from, to] : {std::pair{"older.qndl", ".Night Ferry.qndl.saving-0a1b2c3d4e5f.old"},
                                   std::pair{"newer.qndl", ".Night Ferry.qndl.saving-0a1b2c3d4e5f"}}) {
        ASSERT_TRUE(QDir().rename(elsewhere.filePath(QString::fromUtf8(from)), folder.filePath(QString::fromUtf8(to))));
        ASSERT_TRUE(SaveScratchFolder::mark(folder.filePath(QString::fromUtf8(to))));
    }

    TolvexDocument expected = newer;
    expected.suggestedSaveName.clear();
    EXPECT_EQ(TolvexDocument::open(path), expected);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Night Ferry.qndl")});
}

TEST(TolvexDocument, OversizedPackagesAreRefusedBeforeTheyAreRead)
{
    // Regression: a package holding a huge asset was read whole (gigabytes) or failed with the
    // raw text of std::bad_alloc. The sizes are looked at first; the message names the limit.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Big.qndl"));
    TolvexDocument::fromText(QStringLiteral("INT. HOUSE - DAY")).save(path);
    QFile asset(path + QStringLiteral("/Document.textbundle/assets/huge.mov"));
    ASSERT_TRUE(asset.open(QIODevice::WriteOnly));
    ASSERT_TRUE(asset.resize(FileLimits::maximumDocumentSize + 1));   // sparse: costs no disk
    asset.close();

    try {
        (void)TolvexDocument::open(path);
        FAIL() << "an oversized package opened";
    } catch (const FileLimitError &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Big.qndl"))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("up to 1 GB"))) << error.message().toStdString();
    }
}

TEST(TolvexDocument, ADocumentWithALongPastedParagraphOpensAgainAndOnlyAnAbsurdLineIsRefused)
{
    // A paragraph of many pages can be pasted in the editor and saved: it must open again.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Long.qndl"));
    const QString pasted = QStringLiteral("INT. HOUSE - DAY\n\n") + QString(FileLimits::maximumDocumentLineLength, u'a');
    TolvexDocument::fromText(pasted).save(path);
    EXPECT_EQ(TolvexDocument::open(path).text, pasted);

    writePackage(TolvexDocument::fromText(QStringLiteral("INT. HOUSE - DAY\n\n")
                                          + QString(FileLimits::maximumDocumentLineLength + 1, u'a')),
                 path);
    try {
        (void)TolvexDocument::open(path);
        FAIL() << "a line past the limit opened";
    } catch (const FileLimitError &error) {
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("Line 3 of \u201cLong.qndl\u201d"))) << error.message().toStdString();
    }
}

// Regression: a package could hold a script of any size up to the whole package's limit, and
// opening one of hundreds of megabytes held the window for minutes. The script is held to its
// limit as a save writes it, the measure every edit goes on from. One within the limit on disk
// whose title page another program indented with tabs was then refused, measured with the
// longer title page Tolvex writes: the block is written back as it stood, and the file opens.
TEST(TolvexDocument, APackageWhoseScriptASaveWouldWritePastItsLimitIsRefused)
{
    const auto scriptOf = [](qint64 bytes) {
        // Long paragraphs, so that the size and not the count of lines is what is measured.
        const QString line = QStringLiteral("Waves against the hull. ").repeated(40) + QStringLiteral("\n\n");
        QString text = QStringLiteral("INT. DOCK - NIGHT\n\n");
        while (text.size() + line.size() <= bytes)
            text += line;
        return text + QString(bytes - text.size(), u'x');
    };
    /// Writes the package at the path given; gives its script's file as a save writes it.
    using Writer = std::function<QString(const QString &)>;
    const auto saved = [&](qint64 bytes) {
        return Writer([&scriptOf, bytes](const QString &path) {
            const QString script = scriptOf(bytes);
            writePackage(TolvexDocument::fromText(script), path);
            return script;
        });
    };
    const auto tabIndented = [](qint64 bytes) {
        return Writer([bytes](const QString &path) { return testsupport::writeTabIndentedPackage(path, bytes); });
    };
    struct Case
    {
        const char *name;
        Writer write;
        qint64 written;   ///< the bytes a save writes of the script
        bool refused;
        const char *measured = "";   ///< how the refusal says the size was taken
    };
    const qint64 limit = FileLimits::maximumDocumentScriptSize;
    const Case cases[] = {
        {"within the limit", saved(limit - 4096), limit - 4096, false},
        {"past it", saved(limit + 4096), limit + 4096, true},
        {"a tab-indented title page at the limit, written as it stands", tabIndented(limit), limit, false},
        {"a tab-indented title page past the limit", tabIndented(limit + 1), limit + 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Script.qndl"));
        const QString script = c.write(path);
        ASSERT_EQ(script.toUtf8().size(), c.written);
        if (!c.refused) {
            const TolvexDocument opened = TolvexDocument::open(path);
            EXPECT_TRUE(package::composeScript(opened.titlePage, opened.text, opened.titleBlockAsRead) == script);
            // Saved and opened again, it is the same file.
            opened.save(path);
            QFile text(path + QStringLiteral("/Document.textbundle/text.md"));
            ASSERT_TRUE(text.open(QIODevice::ReadOnly));
            EXPECT_TRUE(text.readAll() == script.toUtf8());
            const TolvexDocument reopened = TolvexDocument::open(path);
            EXPECT_TRUE(reopened.text == opened.text);
            EXPECT_EQ(reopened.titlePage, opened.titlePage);
            continue;
        }
        try {
            (void)TolvexDocument::open(path);
            ADD_FAILURE() << "a script past the limit opened";
        } catch (const FileLimitError &error) {
            EXPECT_EQ(error.message().toStdString(),
                      QStringLiteral("The script in \u201cScript.qndl\u201d is %1%2. Tolvex opens documents whose "
                                     "script is at most 8 MB.")
                          .arg(FileLimits::sizeText(c.written, limit), QLatin1String(c.measured))
                          .toStdString());
        }
    }
}

TEST(TolvexDocument, APackageOfMoreFilesThanItsLimitIsRefusedBeforeItIsRead)
{
    // Regression: nothing bounded how many files a package held, and each one was looked at
    // and listed before the window showed (a million empty files took the better part of a minute).
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Crowded.qndl"));
    TolvexDocument::fromText(QStringLiteral("INT. DOCK - NIGHT\n\nWaves.\n")).save(path);
    const QString crowd = path + QStringLiteral("/crowd");
    ASSERT_TRUE(QDir().mkpath(crowd));
    for (qint64 index = 0; index < FileLimits::maximumDocumentEntries; ++index) {
        QFile file(crowd + u'/' + QString::number(index));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    try {
        (void)TolvexDocument::open(path);
        FAIL() << "a package past the file limit opened";
    } catch (const FileLimitError &error) {
        const QString limit = QLocale::system().toString(FileLimits::maximumDocumentEntries);
        EXPECT_EQ(error.message(), QStringLiteral("\u201cCrowded.qndl\u201d holds more than %1 files. Tolvex opens "
                                                  "documents of up to %1 files and folders, script and supporting "
                                                  "materials together.")
                                       .arg(limit));
    }
}

TEST(TolvexDocument, AFilePastItsLimitIsSetAsideByNameAndTheRestOpens)
{
    // Regression: a side file past its limit refused the whole document, script included, and
    // "info.json" had no limit at all (900 MB opened after 89 s at 1.8 GB). Such a file is now
    // not decoded: it is named, its bytes are kept, and everything else opens.
    struct Case
    {
        const char *file;
        qint64 size;
        const char *limit;   ///< nothing when the file is not set aside
    };
    const Case cases[] = {
        {"comments.json", FileLimits::maximumSideFileSize + 1, "32 MB"},
        {"projectbrief.md", FileLimits::maximumSideFileSize + 1, "32 MB"},
        {"history.json", FileLimits::maximumHistoryFileSize + 1, "256 MB"},
        {"../info.json", FileLimits::maximumManifestSize + 1, "1 MB"},
        {"schedule.json", FileLimits::maximumSideFileSize, nullptr},   // at its limit: decoded (and fails)
        {"schedule.json.corrupt", FileLimits::maximumSideFileSize + 1, nullptr},   // never decoded
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Notes.qndl"));
        TolvexDocument::fromText(QStringLiteral("INT. HOUSE - DAY\n\nRain.\n")).save(path);
        QFile side(path + QStringLiteral("/Document.textbundle/resources/") + QLatin1String(c.file));
        ASSERT_TRUE(side.open(QIODevice::WriteOnly));
        ASSERT_TRUE(side.resize(c.size));   // sparse: costs no disk
        side.close();

        const TolvexDocument opened = TolvexDocument::open(path);
        EXPECT_EQ(opened.text, QStringLiteral("INT. HOUSE - DAY\n\nRain.\n"));
        if (!c.limit) {
            EXPECT_TRUE(opened.setAside.isEmpty()) << opened.setAside.join(u' ').toStdString();
            continue;
        }
        const QString name = QFileInfo(QLatin1String(c.file)).fileName();
        ASSERT_EQ(opened.setAside.size(), 1);
        EXPECT_EQ(opened.setAside.front(),
                  QStringLiteral("\u201c%1\u201d in \u201cNotes.qndl\u201d is %2. Tolvex opens documents whose \u201c%1\u201d "
                                 "is at most %3.")
                      .arg(name, FileLimits::sizeText(c.size, FileLimits::sideFileLimit(name)), QLatin1String(c.limit)));
        // Kept, byte for byte, for every later save.
        ASSERT_TRUE(opened.corruptResources.count(name));
        EXPECT_EQ(opened.corruptResources.at(name).size(), c.size);
    }
}

TEST(TolvexDocument, ASetAsideManifestStaysInTheDocumentThroughSaves)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Notes.qndl"));
    const TolvexDocument written = TolvexDocument::fromText(QStringLiteral("INT. HOUSE - DAY\n\nRain.\n"));
    written.save(path);
    QFile manifest(path + QStringLiteral("/Document.textbundle/info.json"));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    const QByteArray large = "{\"pad\":\"" + QByteArray(FileLimits::maximumManifestSize, 'a') + "\"}";
    manifest.write(large);
    manifest.close();

    const TolvexDocument opened = TolvexDocument::open(path);
    EXPECT_EQ(opened.setAside.size(), 1);
    EXPECT_NE(opened.documentId, written.documentId);   // the identity it held is not read
    opened.save(path);
    const TolvexDocument reopened = TolvexDocument::open(path);
    EXPECT_TRUE(reopened.setAside.isEmpty());
    EXPECT_EQ(reopened.documentId, opened.documentId);
    EXPECT_EQ(reopened.corruptResources.at(QStringLiteral("info.json")).readContents(), large);
}

// An import opens from the package a save would write, kept in memory: it is measured against
// the limits as that package is once written, and refused with the words an open would use.
TEST(TolvexDocument, APackageInMemoryIsMeasuredAsItsWrittenCopy)
{
    const auto withFile = [](FileNode package, const QString &path, qint64 size) {
        FileNode *folder = &package;
        const QStringList parts = path.split(u'/');
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            if (!folder->entry(parts[i]))
                folder->setEntry(parts[i], FileNode::directory());
            folder = folder->mutableEntry(parts[i]);
        }
        folder->setEntry(parts.back(), FileNode::file(QByteArray(size, 'x')));
        return package;
    };
    const FileNode plain = TolvexDocument::fromText(QStringLiteral("INT. HOUSE - DAY\n\nRain.\n")).fileNode(std::nullopt);
    FileNode crowded = plain;
    FileNode crowd = FileNode::directory();
    for (qint64 index = 0; index < FileLimits::maximumDocumentEntries; ++index)
        crowd.setEntry(QString::number(index), FileNode::file({}));
    crowded.setEntry(QStringLiteral("crowd"), crowd);
    struct Case
    {
        const char *name;
        FileNode package;
        bool onDiskToo;   ///< small enough to write and measure there as well
        const char *refusal;   ///< the start of the message, or nothing when it fits
    };
    const Case cases[] = {
        {"fits", plain, true, ""},
        {"script", withFile(plain, QStringLiteral("Document.textbundle/text.md"), FileLimits::maximumDocumentScriptSize + 1),
         true, "The script in \u201cNotes.qndl\u201d is "},
        // Set aside by the read, not refused.
        {"side file", withFile(plain, QStringLiteral("Document.textbundle/resources/comments.json"),
                               FileLimits::maximumSideFileSize + 1),
         true, ""},
        {"a picture is no side file", withFile(plain, QStringLiteral("Document.textbundle/resources/poster.png"),
                                               FileLimits::maximumSideFileSize + 1),
         true, ""},
        {"files", crowded, false, "\u201cNotes.qndl\u201d holds more than "},
    };
    const auto refusal = limitRefusal;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString inMemory = refusal([&] { FileLimits::checkDocument(c.package, QStringLiteral("Notes.qndl")); });
        if (*c.refusal == 0)
            EXPECT_TRUE(inMemory.isEmpty()) << inMemory.toStdString();
        else
            EXPECT_TRUE(inMemory.startsWith(QString::fromUtf8(c.refusal))) << inMemory.toStdString();
        if (!c.onDiskToo)
            continue;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Notes.qndl"));
        c.package.writeTo(path);
        EXPECT_EQ(inMemory.toStdString(), refusal([&] { FileLimits::checkDocument(path); }).toStdString());
    }
}

TEST(TolvexDocument, MoreReviewNotesThanTheLimitAreSetAsideBeforeTheyAreDecoded)
{
    // Regression: 100,002 review notes refused the whole document, script included.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Read.qndl"));
    TolvexDocument::fromText(QStringLiteral("INT. HOUSE - DAY\n\nRain.\n")).save(path);
    const auto writeNotes = [&](qsizetype count) {
        // Blank entries: the count is judged before any one of them is looked at.
        QByteArray json = "{\"items\":[";
        for (qsizetype index = 0; index < count; ++index)
            json += index ? ",{}" : "{}";
        json += "]}";
        QFile comments(path + QStringLiteral("/Document.textbundle/resources/comments.json"));
        EXPECT_TRUE(comments.open(QIODevice::WriteOnly));
        comments.write(json);
        return json;
    };
    const QByteArray tooMany = writeNotes(FileLimits::maximumReviewNotes + 1);
    const TolvexDocument opened = TolvexDocument::open(path);
    EXPECT_EQ(opened.text, QStringLiteral("INT. HOUSE - DAY\n\nRain.\n"));
    const QLocale locale = QLocale::system();
    EXPECT_EQ(opened.setAside, QStringList{QStringLiteral("\u201ccomments.json\u201d in \u201cRead.qndl\u201d holds %1 review "
                                                         "notes. Tolvex opens documents of up to %2 review notes.")
                                              .arg(locale.toString(FileLimits::maximumReviewNotes + 1),
                                                   locale.toString(FileLimits::maximumReviewNotes))});
    EXPECT_EQ(opened.corruptResources.at(QStringLiteral("comments.json")).readContents(), tooMany);
    // Within the limit, undecodable notes are kept aside silently as before.
    writeNotes(3);
    EXPECT_TRUE(TolvexDocument::open(path).setAside.isEmpty());
}

TEST(TolvexDocument, ASaveThatAnOpenWouldRefuseWritesNothing)
{
    // Regression: nothing held a document to the limits of an open while it was saved, so a
    // save could replace a document that opens with one that is refused whole, or one whose
    // notes the open sets aside.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Grown.qndl"));
    const TolvexDocument fits = TolvexDocument::fromText(QStringLiteral("INT. HOUSE - DAY\n\nRain.\n"));
    fits.save(path);

    QString lines;
    for (qsizetype line = 0; line < FileLimits::maximumDocumentLines; ++line)
        lines += QStringLiteral("a\n");
    TolvexDocument manyLines = fits;
    manyLines.text += lines;
    TolvexDocument longLine = fits;
    longLine.text += QString(FileLimits::maximumDocumentLineLength + 1, u'a');
    TolvexDocument crowded = fits;
    for (qint64 index = 0; index < FileLimits::maximumDocumentEntries; ++index)
        crowded.assetFiles[QString::number(index)] = FileNode::file({});
    // Notes past the count an open takes would be set aside whole at the next open.
    TolvexDocument manyNotes = fits;
    ReviewComment note;
    note.body = QStringLiteral("Tighter.");
    note.createdAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    manyNotes.comments.items.fill(note, FileLimits::maximumReviewNotes + 1);
    for (const auto &[name, grown] : {std::pair{"lines", manyLines}, {"line length", longLine}, {"files", crowded},
                                      {"review notes", manyNotes}}) {
        SCOPED_TRACE(name);
        try {
            grown.save(path);
            ADD_FAILURE() << "saved";
        } catch (const DocumentError &error) {
            EXPECT_EQ(error.kind(), DocumentError::Kind::pastLimits);
            EXPECT_EQ(error.message(), QStringLiteral("\u201cGrown.qndl\u201d wasn\u2019t saved: Tolvex couldn\u2019t open it again."));
            EXPECT_TRUE(error.recoverySuggestion().endsWith(QStringLiteral(" The copy on disk is as it was.")));
        }
        EXPECT_EQ(TolvexDocument::open(path), fits);
    }
}

TEST(TolvexDocument, SaveGuardWritesNothing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Night Ferry.fountain"));
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::WriteOnly));
    original.write("Title: Night Ferry\n\nINT. HOUSE - DAY\n");
    original.close();

    EXPECT_THROW(fullDocument().save(path), DocumentError);
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), "Title: Night Ferry\n\nINT. HOUSE - DAY\n");
    EXPECT_THROW((void)TolvexDocument::open(path), DocumentError);
}

TEST(TolvexDocument, StoredReportsGetUniqueFilesAndRecords)
{
    TolvexDocument document = TolvexDocument::fromText(QString());
    const NotificationCounter notifications(TolvexDocument::supportingMaterialsDidChange());

    document.saveToSupportingMaterials(QString(), QStringLiteral("# Notes"), std::nullopt);
    document.saveToSupportingMaterials(QString(), QStringLiteral("# Notes"), QByteArray("%PDF"));
    document.saveToSupportingMaterials(QStringLiteral("Act 1: Setup/Payoff"), std::nullopt, QByteArray("%PDF-1.7"));
    document.saveToSupportingMaterials(QStringLiteral("Nothing"), std::nullopt, std::nullopt);

    EXPECT_EQ(notifications.count(), 4);
    ASSERT_EQ(document.attachments.items.size(), 3u);
    const Attachment &first = document.attachments.items[0];
    EXPECT_EQ(first.filename, QStringLiteral("Saved.md"));
    EXPECT_EQ(first.title, QStringLiteral("Saved"));
    EXPECT_EQ(first.kind, Attachment::Kind::other);
    EXPECT_EQ(first.category, Attachment::Category::savedReport);
    EXPECT_EQ(first.renditionMarkdown, QStringLiteral("# Notes"));
    EXPECT_EQ(document.assetFiles.at(QStringLiteral("Saved.md")).contents(), "# Notes");

    const Attachment &second = document.attachments.items[1];
    EXPECT_EQ(second.filename, QStringLiteral("Saved-2.md"));   // Markdown wins over PDF bytes
    EXPECT_EQ(second.kind, Attachment::Kind::other);

    const Attachment &pdf = document.attachments.items[2];
    EXPECT_EQ(pdf.filename, QStringLiteral("Act 1- Setup-Payoff.pdf"));
    EXPECT_EQ(pdf.title, QStringLiteral("Act 1: Setup/Payoff"));
    EXPECT_EQ(pdf.kind, Attachment::Kind::pdf);
    EXPECT_FALSE(pdf.renditionMarkdown.has_value());
    EXPECT_EQ(document.assetFiles.at(pdf.filename).contents(), "%PDF-1.7");

    EXPECT_EQ(document.assetFiles.size(), 3u);
    EXPECT_NE(first.id, second.id);
}

TEST(TolvexDocument, UniqueAssetFilenameCountsUpBeforeTheExtension)
{
    TolvexDocument document = TolvexDocument::fromText(QString());
    for (const char *taken : {"Coverage.md", "Coverage-2.md", "README", "README-2", "a.b.c", ".hidden"})
        document.assetFiles.emplace(QString::fromLatin1(taken), FileNode::file(""));

    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("Fresh.md"), QStringLiteral("Fresh.md")},
        {QStringLiteral("coverage.md"), QStringLiteral("coverage.md")},   // names are case-sensitive
        {QStringLiteral("Coverage.md"), QStringLiteral("Coverage-3.md")},
        {QStringLiteral("README"), QStringLiteral("README-3")},
        {QStringLiteral("a.b.c"), QStringLiteral("a.b-2.c")},
        {QStringLiteral(".hidden"), QStringLiteral(".hidden-2")},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(document.uniqueAssetFilename(name), expected) << name.toStdString();
}

TEST(TolvexDocument, MaterialTitlesBecomeFileNameBases)
{
    const QString hundred = QString(50, u'a') + QString(50, u'b');
    const QString flags = QString(61, u'x').replace(0, 1, QStringLiteral("\U0001F1EB\U0001F1F7"));
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("Coverage: Draft 2"), QStringLiteral("Coverage- Draft 2")},
        {QStringLiteral("Cast/Crew\\Notes"), QStringLiteral("Cast-Crew-Notes")},
        {QStringLiteral("///"), QStringLiteral("---")},
        {QStringLiteral("  spaced. "), QStringLiteral("  spaced. ")},
        {QString(), QStringLiteral("Saved")},
        {hundred, hundred.left(60)},
        // A flag is one character made of four UTF-16 units; it is never cut in half.
        {flags, flags.left(63)},
    };
    for (const auto &[title, expected] : cases)
        EXPECT_EQ(sanitizedMaterialTitle(title), expected) << title.toStdString();
}

TEST(TolvexDocument, ApplicationVersionFallsBackToUnknown)
{
    const QString saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(applicationVersionString(), QStringLiteral("unknown"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.3"));
    EXPECT_EQ(applicationVersionString(), QStringLiteral("2.3"));
    QCoreApplication::setApplicationVersion(saved);
}
