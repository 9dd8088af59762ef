// tolvex-dump run as a process on small scripts: the JSON shape of each command, files read by
// their type, and the error paths.
#include "core/fountain_line_classifier.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The macro has to be a string literal, since it is joined to the path at compile time. This
// script is what dumpJson reads when no file is named.
const QString kFixture = QStringLiteral(TOLVEX_TEST_DATA_DIR "/dump/night-ferry.fountain");

// What one run of the tool left behind. The output stays raw bytes because the export commands
// write PDF and archive data, which decoding to text would damage.
struct DumpRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

DumpRun dump(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(TOLVEX_DUMP_PATH), arguments);
    process.waitForFinished(60000);
    // An exit code means something only after a normal exit, so a crash is reported as -1, a value
    // no test here expects.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// Runs a command that must succeed quietly: exit code 0, nothing on standard error, valid JSON on
// standard output. The checks are EXPECT because ASSERT cannot be used in a function that returns
// a value. After a failure the caller therefore goes on with whatever was parsed, possibly a null
// document that reads as empty objects and arrays.
QJsonDocument dumpJson(const QString &command, const QString &file = kFixture)
{
    const DumpRun run = dump({command, file});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    return document;
}

// Lets a test write the expected object as a literal. Comparing two such objects ignores the order
// of members but fails on a missing or an extra one.
QJsonObject object(std::initializer_list<QPair<QString, QJsonValue>> members)
{
    return QJsonObject(members);
}

// The "type" of each element in order. An element without one gives an empty string, so it shows
// up as a difference in the list and is not skipped.
QStringList types(const QJsonArray &elements)
{
    QStringList out;
    for (const QJsonValue &element : elements)
        out.append(element.toObject().value(QStringLiteral("type")).toString());
    return out;
}

} // namespace

TEST(TolvexDump, ParsePrintsTitlePageAndElements)
{
    const QJsonObject root = dumpJson(QStringLiteral("parse")).object();
    // QJsonObject gives its keys sorted, so this compares the set of members, not the order they
    // were printed in.
    EXPECT_EQ(root.keys(), (QStringList{"elements", "titlePage"}));
    // The tool leaves out title page fields that are empty, so full equality also shows that no
    // other field was filled. A custom field is a pair of key and value in an array, which keeps
    // the fields in order.
    EXPECT_EQ(root.value("titlePage").toObject(),
              object({{"title", "Night Ferry"}, {"author", "Ann\nBen"},
                      {"customFields", QJsonArray{QJsonArray{"Format", "Pilot"}}}}));

    const QJsonArray elements = root.value("elements").toArray();
    EXPECT_EQ(types(elements), (QStringList{"section", "sceneHeading", "action", "character", "parenthetical",
                                           "dialogue", "character", "dialogue", "transition", "sceneHeading",
                                           "action"}));
    // Stops the test on a wrong count, so the checks by index below do not add misleading
    // failures.
    ASSERT_EQ(elements.size(), 11);
    // Comparing whole objects also proves what is absent: scene number, level and dual are written
    // only where the element has them.
    EXPECT_EQ(elements[0].toObject(), object({{"type", "section"}, {"text", "Act One"}, {"level", 1}}));
    EXPECT_EQ(elements[1].toObject(),
              object({{"type", "sceneHeading"}, {"text", "INT. FERRY DECK - NIGHT"}, {"sceneNumber", "1"}}));
    EXPECT_EQ(elements[2].toObject(), object({{"type", "action"}, {"text", "Rain hammers the deck."}}));
    // In the parse, both cues of a dual dialogue are separate elements marked dual. Pagination is
    // what joins them into one item with a left and a right side.
    EXPECT_EQ(elements[3].toObject(), object({{"type", "character"}, {"text", "ANNA"}, {"dual", true}}));
    EXPECT_EQ(elements[6].toObject(), object({{"type", "character"}, {"text", "BEN"}, {"dual", true}}));
}

TEST(TolvexDump, ClassifyPrintsOneLineTypePerBodyLine)
{
    const QJsonArray lines = dumpJson(QStringLiteral("classify")).array();
    // The body after the title block: 18 lines and the empty one after the final line break.
    ASSERT_EQ(lines.size(), 19);
    // Each printed name must be one the classifier can read back, which catches a misspelt or new
    // name at any line, not just at the four checked below.
    for (const QJsonValue &line : lines)
        EXPECT_TRUE(tolvex::lineTypeFromRaw(line.toString())) << line.toString().toStdString();
    EXPECT_EQ(lines[0].toString(), "section");
    // The classifier calls a heading "scene", while the parse calls the same line "sceneHeading".
    // The two sets of names are not interchangeable.
    EXPECT_EQ(lines[2].toString(), "scene");
    EXPECT_EQ(lines[6].toString(), "character");
    EXPECT_EQ(lines[18].toString(), "blank");
}

TEST(TolvexDump, PaginatePrintsPagesRuntimeAndStructure)
{
    const QJsonObject root = dumpJson(QStringLiteral("paginate")).object();
    EXPECT_EQ(root.keys(), (QStringList{"bodyPages", "pages", "runtimeBand", "structure"}));
    EXPECT_EQ(root.value("bodyPages").toInt(), 1);
    // Only the kind of value is checked, so a change to the estimate's wording or figures does not
    // break this test.
    EXPECT_TRUE(root.value("runtimeBand").isString());

    const QJsonArray pages = root.value("pages").toArray();
    // One title page and one body page: the title page has an entry in "pages" but is left out of
    // "bodyPages", which is 1 above.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[0].toArray(), QJsonArray{object({{"type", "titlePage"}})});
    const QJsonArray items = pages[1].toArray();
    // The 11 parsed elements become 6 items: the section is not printed, and the five elements of
    // the two speeches fold into one dualDialogue, so 11 - 1 - 5 + 1 = 6.
    EXPECT_EQ(types(items), (QStringList{"sceneHeading", "action", "dualDialogue", "transition", "sceneHeading",
                                        "action"}));
    ASSERT_EQ(items.size(), 6);
    // Compared as a QJsonValue on purpose: a missing member is undefined and differs from 0,
    // whereas toInt() would turn it into 0 and let the check pass.
    EXPECT_EQ(items[0].toObject().value("sceneIndex"), QJsonValue(0));
    EXPECT_EQ(items[4].toObject().value("sceneIndex"), QJsonValue(1));
    EXPECT_FALSE(items[1].toObject().contains("sceneIndex"));
    const QJsonObject dual = items[2].toObject();
    EXPECT_EQ(types(dual.value("left").toArray()), (QStringList{"character", "parenthetical", "dialogue"}));
    EXPECT_EQ(types(dual.value("right").toArray()), (QStringList{"character", "dialogue"}));

    const QJsonObject structure = root.value("structure").toObject();
    EXPECT_EQ(structure.value("totalPages").toInt(), 1);
    EXPECT_EQ(structure.value("beats").toArray().size(), 5);
    const QJsonArray acts = structure.value("acts").toArray();
    ASSERT_EQ(acts.size(), 3);
    EXPECT_EQ(acts[0].toObject().value("name").toString(), "Act I");
    // Both scenes start on body page 1 (the title page is not counted).
    EXPECT_EQ(acts[0].toObject().value("sceneCount").toInt(), 2);
    // Both headings stand on the same page, and the first beat names the later of the two. The
    // page is 1, not 2, because the tool skips the title page when it numbers the pages scenes are
    // anchored on.
    const QJsonObject beat = structure.value("beats").toArray()[0].toObject();
    EXPECT_EQ(beat.value("sceneHeading").toString(), "EXT. HARBOUR - DAWN");
    EXPECT_EQ(beat.value("sceneStartPage").toInt(), 1);
}

TEST(TolvexDump, ParseReadsAFinalDraftFileThroughItsImporter)
{
    // The command is the same as for Fountain; the file's type alone picks the importer. What it
    // yields is a Fountain body that goes through the same parser.
    const QJsonObject root =
        dumpJson(QStringLiteral("parse"), QStringLiteral(TOLVEX_TEST_DATA_DIR "/dump/night-ferry.fdx")).object();
    EXPECT_EQ(root.value("titlePage").toObject(), object({{"title", "Night Ferry"}}));
    // Bold text arrives as Fountain's asterisks and stays in the element's text. The second
    // heading has no number in the expected object, so the member must be missing, not empty.
    const QJsonArray expected{
        object({{"type", "sceneHeading"}, {"text", "INT. FERRY DECK - NIGHT"}, {"sceneNumber", "1"}}),
        object({{"type", "action"}, {"text", "Rain hammers the **deck**."}}),
        object({{"type", "character"}, {"text", "ANNA"}}),
        object({{"type", "parenthetical"}, {"text", "(quietly)"}}),
        object({{"type", "dialogue"}, {"text", "We're late."}}),
        object({{"type", "transition"}, {"text", "CUT TO:"}}),
        object({{"type", "sceneHeading"}, {"text", "EXT. HARBOUR - DAWN"}}),
    };
    EXPECT_EQ(root.value("elements").toArray(), expected);
}

TEST(TolvexDump, BreakdownTellsRepeatedHeadingsApartByOccurrence)
{
    const QString file = QStringLiteral(TOLVEX_TEST_DATA_DIR "/dump/two-kitchens.fountain");
    // Run directly and not through dumpJson, because the end of this test needs the raw bytes:
    // parsing into a QJsonObject would lose the order of the members.
    const DumpRun run = dump({QStringLiteral("breakdown"), file});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    EXPECT_EQ(root.keys(), QStringList{"scenes"});
    const QJsonArray scenes = root.value("scenes").toArray();
    // Must match the length of the expected array below, which is indexed by the same counter
    // without a check of its own.
    ASSERT_EQ(scenes.size(), 3);

    // In the order the tool must write them. Cast is not among them, because the tool gives it a
    // member of its own beside "elements".
    const QStringList categories{"extras", "props",  "wardrobe", "makeup",       "vehicles",  "animals", "sfx",
                                 "vfx",    "stunts", "sound",    "set_dressing", "equipment", "weapons"};
    struct Scene
    {
        QString heading;
        QString timeOfDay;
        QString location;
        QStringList cast;
        QMap<QString, QStringList> items;   // the categories that are not empty
        qint64 occurrence;
        int eighths;
        QString eighthsText;
    };
    // The second kitchen scene takes the page from 120 points down to 468, blank lines included:
    // from the eighth mark nearest its start (1) to the one nearest its end (6).
    const Scene expected[] = {
        {"INT. KITCHEN - NIGHT", "NIGHT", "KITCHEN", {"ANNA"}, {{"props", {"phone"}}}, 0, 1, "1/8"},
        {"EXT. YARD - DAY", "DAY", "YARD", {}, {{"animals", {"dog"}}, {"sfx", {"fog"}}}, 0, 1, "1/8"},
        {"INT. KITCHEN - NIGHT", "NIGHT", "KITCHEN", {"BEN"}, {{"weapons", {"knife"}}}, 1, 5, "5/8"},
    };
    for (qsizetype i = 0; i < scenes.size(); ++i) {
        SCOPED_TRACE(i);
        const Scene &want = expected[i];
        const QJsonObject scene = scenes[i].toObject();
        EXPECT_EQ(scene.keys(), (QStringList{"cast", "eighths", "eighthsText", "elements", "heading", "intExt", "key",
                                             "location", "timeOfDay"}));
        EXPECT_EQ(scene.value("heading").toString(), want.heading);
        // The first word of the heading with its full stop: "INT. KITCHEN - NIGHT" gives "INT.".
        EXPECT_EQ(scene.value("intExt").toString(), want.heading.section(u' ', 0, 0));
        EXPECT_EQ(scene.value("timeOfDay").toString(), want.timeOfDay);
        EXPECT_EQ(scene.value("location").toString(), want.location);
        EXPECT_EQ(scene.value("cast").toArray(), QJsonArray::fromStringList(want.cast));
        const QJsonObject elements = scene.value("elements").toObject();
        QStringList sortedCategories = categories;
        sortedCategories.sort();
        EXPECT_EQ(elements.keys(), sortedCategories);   // every category, and nothing else
        // A category without an entry in the expected items must be an empty array. A missing
        // member would read as empty too, which is why the keys are checked first.
        for (const QString &category : categories)
            EXPECT_EQ(elements.value(category).toArray(), QJsonArray::fromStringList(want.items.value(category)))
                << category.toStdString();
        // The occurrence counts scenes with the same heading from 0, so the two kitchens are 0 and
        // 1 while the yard between them is 0 again.
        EXPECT_EQ(scene.value("key").toObject(), object({{"heading", want.heading}, {"occurrence", want.occurrence}}));
        EXPECT_EQ(scene.value("eighths").toInt(), want.eighths);
        EXPECT_EQ(scene.value("eighthsText").toString(), want.eighthsText);
    }

    // The categories are written in the order of the department table, not sorted by name.
    const QByteArray firstScene = run.out.left(run.out.indexOf("\"key\""));
    // Starts at the member that holds the categories, so each name has to come after it. The text
    // was cut at the first scene's key, so later scenes cannot supply a name.
    qsizetype previous = firstScene.indexOf("\"elements\"");
    for (const QString &category : categories) {
        const qsizetype at = firstScene.indexOf("\"" + category.toUtf8() + "\"");
        // A name that is not found gives -1, which fails here as well as one out of order.
        EXPECT_GT(at, previous) << category.toStdString();
        previous = at;
    }
}

TEST(TolvexDump, PrintedGivesTheTextEachElementPrints)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("marked.fountain");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Written in an inner scope so that the file is closed, and its buffer flushed, before the
        // tool reads it. The lines cover a lower-case heading, a note, a forced cue, a lyric and
        // emphasis.
        file.write("Title: *Dawn* [[working title]]\n\n"
                   "int. hall - day\n\n"
                   "She waits, **very** still. [[cut?]]\n\n"
                   "@McGregor\n"
                   "~Happy birthday\n"
                   "Now _go_.\n");
    }
    const QJsonObject root = dumpJson(QStringLiteral("printed"), path).object();
    QStringList printed;
    for (const QJsonValue &element : root.value("elements").toArray())
        printed.append(element.toObject().value("printed").toString());
    // Removing the note leaves the space before it, hence the one after "still.". The lyric loses
    // its tilde and shares one dialogue element with the line below it.
    EXPECT_EQ(printed, (QStringList{"INT. HALL - DAY", "She waits, very still. ", "MCGREGOR", "Happy birthday\nNow go."}));
    EXPECT_EQ(root.value("titlePrinted").toObject().value("title").toString(), "Dawn");
}

TEST(TolvexDump, ExportsWriteTheFilesOfTheFileMenu)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("noted.fountain");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Title: Dawn\n\nINT. HALL - DAY\n\nShe waits.\n\n[[cut?]]\n");
    }
    struct Case
    {
        const char *command;
        QByteArray opening;
        std::optional<bool> keepsNote;   // none where the text is compressed out of sight
    };
    // Without notes, the Fountain export drops only the note itself: the line breaks around it
    // remain, which gives the three at the end.
    const Case cases[] = {
        {"export-pdf", "%PDF-", std::nullopt},
        {"export-pdf-notes", "%PDF-", std::nullopt},
        {"export-fdx", "<?xml", false},
        {"export-fountain", "Title: Dawn\n\nINT. HALL - DAY\n\nShe waits.\n\n\n", false},
        {"export-fountain-notes", "Title: Dawn\n\nINT. HALL - DAY\n\nShe waits.\n\n[[cut?]]\n", true},
        {"export-highland", "PK\x03\x04", true},
    };
    QMap<QString, QByteArray> made;
    for (const Case &c : cases) {
        const DumpRun run = dump({QString::fromLatin1(c.command), path});
        EXPECT_EQ(run.exitCode, 0) << c.command << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(c.opening)) << c.command << ": " << run.out.left(80).toStdString();
        // Tests whether an expectation is present, not its value: an optional holding false still
        // enters the branch and demands that the note is gone.
        if (c.keepsNote)
            EXPECT_EQ(run.out.contains("cut?"), *c.keepsNote) << c.command;
        made.insert(QString::fromLatin1(c.command), run.out);
    }
    // The note drawn on the page makes the second PDF another file.
    EXPECT_NE(made.value("export-pdf"), made.value("export-pdf-notes"));
}

TEST(TolvexDump, FailuresGoToStandardErrorWithANonZeroExit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString latin1 = dir.filePath("latin1.fountain");
    {
        QFile file(latin1);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The byte E9 is é in Latin-1, but in UTF-8 it opens a three-byte sequence, and the space
        // after it cannot continue one.
        file.write("Caf\xe9 scene\n");
    }
    // Read as Fountain text this would print its XML as action; read as Final Draft it fails.
    const QString brokenFdx = dir.filePath("broken.fdx");
    {
        QFile file(brokenFdx);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<FinalDraft><Content><Paragraph Type=\"Action\"><Text>Half");
    }
    // Larger than the application imports: refused for its size, as the application refuses it,
    // before it is read (sparse: it costs no disk).
    const QString hugeFdx = dir.filePath("huge.fdx");
    {
        QFile file(hugeFdx);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(100) * 1024 * 1024));
    }
    struct Case
    {
        const char *name;
        QStringList arguments;
        int exitCode;
        QString message;   // part of the error text
    };
    // Code 1 means the file could not be read or imported, 2 that the command line was not
    // understood. The unknown command is given a good file, so only the command can be at fault.
    const Case cases[] = {
        {"missing file", {"parse", dir.filePath("nowhere.fountain")}, 1, "nowhere.fountain"},
        {"not UTF-8", {"paginate", latin1}, 1, "Could not decode \u201clatin1.fountain\u201d as UTF-8 text."},
        {"directory", {"classify", dir.path()}, 1, "The Fountain file is not a regular file."},
        {"Final Draft file that is no XML", {"breakdown", brokenFdx}, 1, "broken.fdx"},
        {"file too large to import", {"parse", hugeFdx}, 1, "\u201chuge.fdx\u201d is 100 MB, too large to be a screenplay."},
        {"unknown command", {"render", kFixture}, 2, "usage"},
        {"missing file argument", {"parse"}, 2, "usage"},
    };
    for (const auto &c : cases) {
        const DumpRun run = dump(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
        // The tool writes its output only once the whole of it has been made, so a failure must
        // leave standard output empty.
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(c.message)) << c.name << ": " << run.err.toStdString();
    }
}
