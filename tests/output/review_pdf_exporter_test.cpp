// The review copy read back with poppler: its fields by name, type, page and rectangle, the rail
// beside each scene, the header and the closing page, and the failures to write.
#include "output/review_pdf_exporter.h"

#include "core/private_temporary_folder.h"

#include "core/fountain_parser.h"
#include "output/review_pdf_field_scheme.h"
#include "review_pdf_fixture.h"
#include "test_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using testing::FormFieldInfo;
using testing::formFields;
using testing::loadPdf;

/// The keys a window would hand over: one per scene heading, in script order.
QList<SceneKey> keysOf(const std::vector<FountainElement> &elements)
{
    QList<SceneKey> keys;
    for (const FountainElement &element : elements) {
        if (element.type != FountainElementType::sceneHeading)
            continue;
        SceneKey key{element.text, element.sceneNumber, 0};
        key.occurrence = std::count(keys.cbegin(), keys.cend(), key);
        keys.append(key);
    }
    return keys;
}

// The result points into the caller's list, so that list has to be a named variable that outlives
// the pointer; a temporary passed in here would leave it dangling. The first match wins, and a
// name that is not present gives null, which callers check before they read the rectangle.
const FormFieldInfo *fieldNamed(const QList<FormFieldInfo> &fields, const QString &name)
{
    for (const FormFieldInfo &field : fields) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

// The names keep the order of the list, so comparing the result with an expected list pins the
// order of the fields as well as their presence.
QStringList namesOf(const QList<FormFieldInfo> &fields)
{
    QStringList names;
    for (const FormFieldInfo &field : fields)
        names.append(field.name);
    return names;
}

// Goes through the scheme's own overallName, so a test spells out just the slug and the prefix
// stays defined in one place.
QString overall(const char *slug)
{
    return ReviewField::overallName(QString::fromLatin1(slug));
}

// Compares position and size one by one, because coordinates read back from a PDF are rounded
// floating-point values. The checks are not fatal: one failing edge does not hide the other three,
// and each message carries the field's name.
void expectRect(const QRectF &actual, const QRectF &expected, const QString &what)
{
    EXPECT_NEAR(actual.left(), expected.left(), 0.01) << what.toStdString();
    EXPECT_NEAR(actual.top(), expected.top(), 0.01) << what.toStdString();
    EXPECT_NEAR(actual.width(), expected.width(), 0.01) << what.toStdString();
    EXPECT_NEAR(actual.height(), expected.height(), 0.01) << what.toStdString();
}

// Keeps two folders apart: m_temp plays the process's temporary folder, while m_out receives the
// finished copies. Were they the same folder, each finished copy would look like a leftover to
// privateFolderOnly(). Both are members and so exist before SetUp() redirects anything, which
// places them in the real temporary folder rather than inside each other.
class ReviewPDFExporterTest : public ::testing::Test
{
protected:
    // The base PDF goes to the process's private folder inside the temporary folder: point that
    // at a folder of the test's own, so that what is left behind there can be seen.
    void SetUp() override
    {
        // The old value has to be read before the next line overwrites it, or TearDown() would
        // have nothing to restore. On Unix, Qt takes its temporary folder from TMPDIR, which is
        // why changing the environment is enough to redirect it.
        m_savedTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_temp.path().toLocal8Bit());
    }
    void TearDown() override
    {
        // qgetenv gives an empty array both for a variable that was not set and for one set to
        // nothing, so both cases end with TMPDIR unset.
        if (m_savedTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_savedTemp);
    }

    /// Exports the script and loads the result; null (and a failed test) when either fails.
    std::unique_ptr<Poppler::Document> exported(const QString &fountain, const QString &title = QString(),
                                                 std::optional<QList<SceneKey>> keys = std::nullopt)
    {
        // The script is parsed here so that the same elements serve both the export and the
        // default keys.
        const std::vector<FountainElement> elements = FountainParser::parse(fountain).elements;
        // The counter gives each export of a test its own file: the first is review-1.pdf, the
        // second review-2.pdf. Tests that export in a loop thus cannot read back the copy of an
        // earlier case.
        const QString file = m_out.filePath(QStringLiteral("review-%1.pdf").arg(++m_count));
        // The keys made from the script are the fallback for an absent list alone; an empty list
        // handed in is used as it is and means that no scene has a key. These checks are EXPECT
        // and not ASSERT because a function that returns a value cannot use googletest's fatal
        // ones, so callers must test the result for null themselves.
        EXPECT_TRUE(ReviewPDFExporter::export_(elements, keys.value_or(keysOf(elements)), title, file));
        EXPECT_TRUE(QDir(PrivateTemporaryFolder::path()).isEmpty()) << "the base PDF was left behind";
        EXPECT_TRUE(privateFolderOnly()) << "something was written to the shared temporary folder";
        auto document = loadPdf(file);
        EXPECT_NE(document, nullptr);
        return document;
    }

    /// The test's temporary folder holds nothing but the private folder.
    [[nodiscard]] bool privateFolderOnly() const
    {
        // Hidden entries are listed too, so a dot file left behind is noticed. Without
        // NoDotAndDotDot the list would also hold "." and "..", and the count of one below could
        // not be met.
        const QStringList entries = QDir(m_temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // No entry at all is accepted as well as the private folder alone. The name is joined to
        // the folder's path first, since entryList gives bare names and
        // PrivateTemporaryFolder::path() is compared as a full path.
        return entries.isEmpty() || (entries.size() == 1 && QDir(m_temp.path()).filePath(entries[0]) == PrivateTemporaryFolder::path());
    }

    QTemporaryDir m_temp;
    QTemporaryDir m_out;
    QByteArray m_savedTemp;
    int m_count = 0;
};

// Pins the whole layout for a script of two numbered scenes: one script page and the closing page.
// Any change to margins, line height or box offsets shows up here as moved rectangles, and the
// expected numbers then have to be worked out again.
TEST_F(ReviewPDFExporterTest, SmallScriptHasEveryFieldWhereItBelongs)
{
    const auto document = exported(QStringLiteral("INT. KITCHEN - DAY #1#\n\nMia pours coffee.\n\n"
                                                  "EXT. GARDEN - NIGHT #2#\n\nRain.\n"),
                                   QStringLiteral("Pilot"));
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->numPages(), 2);
    // The number between the # signs is not part of the heading: "#1#" becomes the scene number
    // "1" and the heading text ends at DAY. A key with the marker left in the heading would give
    // another field name.
    const SceneKey kitchen{QStringLiteral("INT. KITCHEN - DAY"), QStringLiteral("1"), 0};
    const SceneKey garden{QStringLiteral("EXT. GARDEN - NIGHT"), QStringLiteral("2"), 0};

    // Pages count from 0 and rectangles are in points from the top left. Kitchen's label sits at
    // 120, so its box starts at 120 + 13 = 133 and ends at 168 - 6 - 3 = 159, which makes it 26
    // high. Garden's starts at 168 + 13 = 181 and runs to 717, which makes it 536 high. The low
    // box takes a single line, the tall one several.
    const struct
    {
        QString name;
        int page;
        QRectF rect;
        bool multiLine;
    } expected[] = {
        {ReviewField::reviewerName(), 0, QRectF(172, 72, 220, 18), false},
        // Kitchen's entry starts a line below the top margin and ends 6 points above the garden
        // label at 168; its box starts 13 below the label and stops 3 short of the entry's end.
        {ReviewField::noteName(kitchen), 0, QRectF(496, 133, 94, 26), false},
        // The last entry of a page ends at 720, its box at 717.
        {ReviewField::noteName(garden), 0, QRectF(496, 181, 94, 536), true},
        {overall("lands"), 1, QRectF(358, 144, 60, 22), false},
        {overall("change"), 1, QRectF(108, 206, 452, 54), true},
        {overall("describe"), 1, QRectF(108, 294, 452, 54), true},
        {overall("anything"), 1, QRectF(108, 382, 452, 54), true},
    };
    const QList<FormFieldInfo> fields = formFields(*document);
    // This check is fatal because the loop below uses the field's index to read the expected row;
    // an extra field would read past the end of the array. It also means that the rows must stand
    // in the order in which the fields are read back.
    ASSERT_EQ(fields.size(), qsizetype(std::size(expected))) << namesOf(fields).join(u' ').toStdString();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const auto &want = expected[i];
        EXPECT_EQ(fields[i].name, want.name);
        EXPECT_EQ(fields[i].page, want.page) << want.name.toStdString();
        EXPECT_TRUE(fields[i].isText) << want.name.toStdString();
        EXPECT_EQ(fields[i].multiLine, want.multiLine) << want.name.toStdString();
        EXPECT_TRUE(fields[i].text.isEmpty()) << want.name.toStdString();
        // The last prompt wraps in some fonts; its answer box then moves down below it.
        if (want.name == overall("anything")) {
            // Moves the box to the expected top before comparing, so left edge, width and height
            // are still checked while the top may vary. A box at 394, for example, is shifted by
            // 382 - 394 = -12 and compared at 382. The next check then allows a lower top but not
            // a higher one.
            expectRect(fields[i].rect.translated(0, want.rect.top() - fields[i].rect.top()), want.rect, want.name);
            EXPECT_GE(fields[i].rect.top(), want.rect.top() - 0.01);
        } else {
            expectRect(fields[i].rect, want.rect, want.name);
        }
    }

    const QStringList firstPage = testing::pageLines(*document, 0);
    ASSERT_FALSE(firstPage.isEmpty());
    EXPECT_EQ(firstPage.first(), QStringLiteral("PILOT \u2014 REVIEW COPY"));
    // A rail label may break over several lines, so the page's text is reduced to single spaces
    // before searching; otherwise "SC. 1 — KITCHEN" could be missed because of a line break.
    const QString text = testing::pageText(*document, 0).simplified();
    EXPECT_TRUE(text.contains(QStringLiteral("SC. 1 \u2014 KITCHEN"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SC. 2 \u2014 GARDEN"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Your name:"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Mia pours coffee."))) << text.toStdString();
    EXPECT_TRUE(testing::pageText(*document, 1).simplified().startsWith(QStringLiteral("OVERALL")));
}

TEST_F(ReviewPDFExporterTest, AnswerBoxesNeverCoverTheWordsAboveThem)
{
    // Long place names make rail labels of several lines; the Overall prompts wrap at their
    // width. Every word is drawn whole and none lies under a box.
    const auto document = exported(QStringLiteral("INT. GRAND CENTRAL STATION WAITING HALL - DAY\n\nCrowds.\n\n"
                                                  "EXT. KITCHEN - NIGHT\n\nRain.\n"),
                                   QStringLiteral("Pilot"));
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->numPages(), 2);
    const QList<FormFieldInfo> fields = formFields(*document);
    // One name field, two scene notes and four closing questions make seven. Without this check
    // the loop below would pass on a copy that has no fields at all.
    ASSERT_EQ(fields.size(), 7) << namesOf(fields).join(u' ').toStdString();
    for (const FormFieldInfo &field : fields) {
        for (const testing::PdfWord &word : testing::pageWords(*document, field.page)) {
            // The word's box is shrunk by half a point on each side, so a word that merely touches
            // a box or overlaps it by a rounding error does not count as covered.
            EXPECT_FALSE(word.box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(field.rect))
                << word.text.toStdString() << " under " << field.name.toStdString();
        }
    }
    QStringList rail;
    for (const testing::PdfWord &word : testing::pageWords(*document, 0)) {
        // Note boxes start at 496, so 495 separates the rail from the script with a point to
        // spare. The name field of a one-line heading ends at 72 + 18 = 90, so 100 lies below the
        // header.
        if (word.box.left() >= 495 && word.box.top() >= 100) // the rail, below the first page's header
            rail.append(word.text);
    }
    // The place is cut to 24 characters: "GRAND CENTRAL STATION W" is 23, and the ellipsis is the
    // last one. Joining the words with single spaces makes the check independent of where the
    // label wraps, yet a word that was clipped or dropped would still change the string.
    EXPECT_EQ(rail.join(u' '), QStringLiteral("SC. 1 \u2014 GRAND CENTRAL STATION W\u2026 SC. 2 \u2014 KITCHEN"));
    const QString overallPage = testing::pageText(*document, 1).simplified();
    for (const ReviewField::OverallPrompt &question : ReviewField::overallPrompts())
        EXPECT_TRUE(overallPage.contains(question.prompt)) << question.prompt.toStdString();
}

TEST_F(ReviewPDFExporterTest, ScriptsWithoutScenesKeepTheNameAndTheQuestions)
{
    // These are in the order in which the closing page shows them, which the comparison of names
    // below relies on.
    const QStringList questions{overall("lands"), overall("change"), overall("describe"), overall("anything")};
    const struct
    {
        const char *name;
        QString fountain;
        int pages;
        QStringList fields;
    } cases[] = {
        {"no scene headings", QStringLiteral("A short story told in action.\n\nThen it ends.\n"), 2,
         QStringList{ReviewField::reviewerName()} + questions},
        // With no script page there is no first page to carry the name field.
        {"empty script", QString(), 1, questions},
    };
    for (const auto &c : cases) {
        const auto document = exported(c.fountain);
        ASSERT_NE(document, nullptr) << c.name;
        EXPECT_EQ(document->numPages(), c.pages) << c.name;
        const QList<FormFieldInfo> fields = formFields(*document);
        EXPECT_EQ(namesOf(fields), c.fields) << c.name;
        for (const FormFieldInfo &field : fields) {
            // The name field belongs to the first script page; the questions belong to the last
            // page. With two pages that is index 1, and for the empty script it is index 0, the
            // closing page being the only one.
            if (field.name != ReviewField::reviewerName()) {
                EXPECT_EQ(field.page, c.pages - 1) << c.name;
            }
        }
    }
}

TEST_F(ReviewPDFExporterTest, HeadingNamesTheCopy)
{
    // An empty title drops the dash along with the title. The German title shows that capitals
    // follow Unicode's full mapping, where one ß becomes two letters, so the heading can be longer
    // than the title.
    const struct
    {
        QString title;
        QString heading;
    } cases[] = {
        {QString(), QStringLiteral("REVIEW COPY")},
        {QStringLiteral("Pilot"), QStringLiteral("PILOT \u2014 REVIEW COPY")},
        {QStringLiteral("Die Stra\u00dfe"), QStringLiteral("DIE STRASSE \u2014 REVIEW COPY")},
    };
    for (const auto &c : cases) {
        const auto document = exported(QStringLiteral("Just action.\n"), c.title);
        ASSERT_NE(document, nullptr);
        const QStringList lines = testing::pageLines(*document, 0);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), c.heading);
    }
}

// A title of several lines (or one too long for a line) must not be cut over the instruction
// line: the heading takes the lines it needs and the name field, the script and its rail move
// down together. A title past three lines is shortened so "— REVIEW COPY" still shows.
TEST_F(ReviewPDFExporterTest, HeadingOfSeveralLinesPushesTheFirstPageDown)
{
    const QString fountain = QStringLiteral("INT. KITCHEN - DAY\n\nMia pours coffee.\n");
    // The heading carries no #number#, so the key's number is absent rather than empty; the two
    // are different keys.
    const SceneKey kitchen{QStringLiteral("INT. KITCHEN - DAY"), std::nullopt, 0};
    // The rectangles start out null, so a word or field that was not found can be told from one
    // that was placed.
    struct Placement
    {
        QRectF copy, add, name, note, scene;
    };
    // Exports the same script under the given title and collects where the landmarks of the first
    // page ended up. When the export fails, the failure is already recorded and the null
    // rectangles are returned, so the caller's check on the word COPY stops the test.
    const auto placementOf = [&](const QString &title) {
        const auto document = exported(fountain, title);
        Placement p;
        if (!document)
            return p;
        for (const testing::PdfWord &word : testing::pageWords(*document, 0)) {
            // COPY is the last word of the heading, so finding it proves that the end of the
            // heading was not cut off. KITCHEN appears twice on the page, in the script and in the
            // rail; the limit of 480 picks the one in the script.
            if (word.text == u"COPY")
                p.copy = word.box;
            else if (word.text == u"Add" && p.add.isNull())
                p.add = word.box;
            else if (word.text == u"KITCHEN" && word.box.left() < 480)
                p.scene = word.box;
        }
        const QList<FormFieldInfo> fields = formFields(*document);
        if (const FormFieldInfo *name = fieldNamed(fields, ReviewField::reviewerName()))
            p.name = name->rect;
        if (const FormFieldInfo *note = fieldNamed(fields, ReviewField::noteName(kitchen)))
            p.note = note->rect;
        return p;
    };
    // The layout under a one-line heading is the yardstick: the cases below are compared with it
    // instead of with fixed coordinates, which would depend on where the font makes a title wrap.
    const Placement oneLine = placementOf(QStringLiteral("Pilot"));
    // The three titles grow in different ways: by a line break of their own, by wrapping, and by
    // sheer length. The last has 18 * 30 = 540 characters and has to be shortened.
    const struct
    {
        const char *name;
        QString title;
    } cases[] = {
        {"two lines", QStringLiteral("Brick & Steel\nA Pilot")},
        {"one long line", QStringLiteral("The Extraordinarily Long and Winding Account of Everything That Happened Before")},
        {"far too long", QStringLiteral("Words without end ").repeated(30)},
    };
    for (const auto &c : cases) {
        const Placement p = placementOf(c.title);
        ASSERT_FALSE(p.copy.isNull()) << c.name << ": the heading's end is not shown";
        // From top to bottom the order must be heading, instruction line, name field; each may
        // start only where the one before has ended.
        EXPECT_LT(p.copy.bottom(), p.add.top()) << c.name;
        EXPECT_LT(p.add.bottom(), p.name.top()) << c.name;
        EXPECT_GT(p.name.top(), oneLine.name.top() + 10) << c.name;
        // The limit is 30 + 60 = 90 points, which keeps the last line of even the longest title
        // near the top of the page.
        EXPECT_LT(p.copy.top(), 30 + 3 * 20) << c.name;
        // The script moves with the header, and its rail with it.
        EXPECT_GT(p.scene.top(), p.name.bottom() + 10) << c.name;
        // The distances between note box, scene heading and name field must equal those of the
        // one-line copy. If the script moved down and the rail did not, the first difference would
        // be off by the height of the added lines.
        EXPECT_NEAR(p.note.top() - p.scene.top(), oneLine.note.top() - oneLine.scene.top(), 0.5) << c.name;
        EXPECT_NEAR(p.scene.top() - p.name.top(), oneLine.scene.top() - oneLine.name.top(), 0.5) << c.name;
    }
    const auto twoLines = exported(fountain, QStringLiteral("Brick & Steel\nA Pilot"));
    ASSERT_NE(twoLines, nullptr);
    // A line break in the title is kept, and the suffix joins the last line instead of taking a
    // line of its own.
    EXPECT_EQ(testing::pageLines(*twoLines, 0).mid(0, 2),
              QStringList({QStringLiteral("BRICK & STEEL"), QStringLiteral("A PILOT \u2014 REVIEW COPY")}));
}

// Two headings in a row leave less room between their labels than a box needs. The minimum height
// has to win there, or the first scene would get a field too low to write in.
TEST_F(ReviewPDFExporterTest, CloseHeadingsStillGetATwentyTwoPointBox)
{
    const auto document = exported(QStringLiteral("INT. A - DAY\n\nINT. B - DAY\n\nWords.\n"));
    ASSERT_NE(document, nullptr);
    const QList<SceneKey> keys{{QStringLiteral("INT. A - DAY"), std::nullopt, 0},
                               {QStringLiteral("INT. B - DAY"), std::nullopt, 0}};
    const QList<FormFieldInfo> fields = formFields(*document);
    const FormFieldInfo *first = fieldNamed(fields, ReviewField::noteName(keys[0]));
    const FormFieldInfo *second = fieldNamed(fields, ReviewField::noteName(keys[1]));
    ASSERT_TRUE(first && second);
    // B's label is at 144, so A's entry ends at 138: 2 points of room, but the box keeps 22 and
    // reaches over B's label.
    expectRect(first->rect, QRectF(496, 133, 94, 22), QStringLiteral("A"));
    // B's box starts at 144 + 13 = 157, while A's enlarged box ends at 133 + 22 = 155, so the two
    // fields still do not overlap each other.
    expectRect(second->rect, QRectF(496, 157, 94, 560), QStringLiteral("B"));
}

TEST_F(ReviewPDFExporterTest, SceneWithoutKeyHasABoxButNoField)
{
    const QString fountain = QStringLiteral("INT. A - DAY\n\nOne.\n\nINT. B - DAY\n\nTwo.\n");
    // One key for two headings: the exporter has to cope with a list that is shorter than the
    // script.
    const QList<SceneKey> onlyFirst{{QStringLiteral("INT. A - DAY"), std::nullopt, 0}};
    const auto document = exported(fountain, QString(), onlyFirst);
    ASSERT_NE(document, nullptr);
    // The exact list shows that nothing is made up for the second scene. Its label is still drawn,
    // and its number 2 comes from the scene's place in the script, since there is no key to take
    // it from.
    EXPECT_EQ(namesOf(formFields(*document)),
              QStringList({ReviewField::reviewerName(), ReviewField::noteName(onlyFirst[0]), overall("lands"),
                           overall("change"), overall("describe"), overall("anything")}));
    EXPECT_TRUE(testing::pageText(*document, 0).simplified().contains(QStringLiteral("SC. 2 \u2014 B")));
}

// Checks the rail over several page breaks, where a slip in counting lines would put a box on the
// wrong page or in the wrong order.
TEST_F(ReviewPDFExporterTest, LongScriptNamesEveryStartingSceneOnItsOwnPage)
{
    QString fountain;
    for (int scene = 1; scene <= 40; ++scene) {
        fountain += QStringLiteral("INT. ROOM %1 - DAY\n\n").arg(scene % 7);   // headings repeat
        for (int line = 0; line < 4; ++line)
            fountain += QStringLiteral("Someone walks across the room and looks out of the window for a while.\n\n");
    }
    // Parses the same text that exported() parses for itself, so these keys equal the ones it
    // hands to the exporter.
    const std::vector<FountainElement> elements = FountainParser::parse(fountain).elements;
    const QList<SceneKey> keys = keysOf(elements);
    const auto document = exported(fountain);
    ASSERT_NE(document, nullptr);
    ASSERT_GT(document->numPages(), 3);

    QList<SceneKey> found;
    // Tops are compared within one page only, because they start again from the top on the next.
    // The page of -1 matches no field, so the first note has nothing to be compared with.
    double lastTop = 0;
    int lastPage = -1;
    for (const FormFieldInfo &field : formFields(*document)) {
        const std::optional<ReviewField::Decoded> decoded = ReviewField::decode(field.name);
        // Every field in the copy has to decode, the name field and the questions included; those
        // are then skipped, as they carry no scene key.
        ASSERT_TRUE(decoded) << field.name.toStdString();
        if (decoded->kind != ReviewField::Decoded::Kind::scene)
            continue;
        found.append(decoded->sceneKey);
        if (field.page == lastPage) {
            EXPECT_GT(field.rect.top(), lastTop);
        }
        lastPage = field.page;
        lastTop = field.rect.top();
        EXPECT_GE(field.rect.height(), 22);
        EXPECT_LT(field.page, document->numPages() - 1);
    }
    // Equal lists mean one field per heading, in script order. A scene that runs on to the next
    // page must not get a second field there, which would add a key to the list.
    EXPECT_EQ(found, keys);

    // Numbers as the standard style sets them: none on the first page or the closing page.
    const int last = document->numPages() - 1;
    EXPECT_TRUE(testing::findWord(*document, 0, QStringLiteral("1.")).text.isEmpty());
    // Page index 1 is the second page and carries "2.". Its right edge must stay below 612 - 130 +
    // 1 = 483, clear of the rail's column. On the closing page the number looked for is last + 1,
    // since indexes start at 0.
    const testing::PdfWord two = testing::findWord(*document, 1, QStringLiteral("2."));
    EXPECT_EQ(two.text, QStringLiteral("2."));
    EXPECT_LT(two.box.right(), 612 - 130 + 1);
    EXPECT_TRUE(testing::findWord(*document, last, QStringLiteral("%1.").arg(last + 1)).text.isEmpty());
}

TEST_F(ReviewPDFExporterTest, NoteBoxFollowsItsSceneAfterDualDialogue)
{
    // A dual-dialogue block is as tall as its taller column: the rail must count all of it, or
    // the next scene's box would stand beside the scene before.
    const auto document = exported(QStringLiteral(
        "INT. A - DAY\n\nThey talk at once.\n\n"
        "BRICK\nScrew retirement. I will keep going and going and going and going and going, "
        "and then some more, and then still more, until the day comes.\n\n"
        "STEEL ^\nScrew retirement. I will keep going and going and going and going and going, "
        "and then some more, and then still more, until the day comes.\n\n"
        "INT. B - DAY\n\nQuiet.\n"));
    ASSERT_NE(document, nullptr);
    const QList<FormFieldInfo> fields = formFields(*document);
    const FormFieldInfo *a = fieldNamed(fields, ReviewField::noteName({QStringLiteral("INT. A - DAY"), std::nullopt, 0}));
    const FormFieldInfo *b = fieldNamed(fields, ReviewField::noteName({QStringLiteral("INT. B - DAY"), std::nullopt, 0}));
    ASSERT_TRUE(a && b);
    // Both notes must be on the first page, because the headings are looked up on that page alone.
    ASSERT_EQ(a->page, 0);
    ASSERT_EQ(b->page, 0);
    QList<double> headingTops;
    for (const testing::PdfWord &word : testing::pageWords(*document, 0)) {
        // INT. at the left margin picks out the scene headings of the script and passes over
        // anything further right, such as the rail.
        if (word.text == QStringLiteral("INT.") && word.box.left() < 100)
            headingTops.append(word.box.top());
    }
    ASSERT_EQ(headingTops.size(), 2);
    // Each box must have the same distance from its own heading. If the rail counted too few lines
    // for the dialogue block, B's box would sit higher than its heading calls for and the two
    // distances would differ.
    EXPECT_NEAR(b->rect.top() - headingTops[1], a->rect.top() - headingTops[0], 0.5);
}

// Both destinations fail at the write, after the script itself has been parsed without trouble.
// The exporter must report this by returning false, and it must clean up its base PDF on this path
// just as it does after a success.
TEST_F(ReviewPDFExporterTest, FailedWriteReportsFalseAndLeavesNothing)
{
    const std::vector<FountainElement> elements = FountainParser::parse(QStringLiteral("INT. A - DAY\n\nOne.\n")).elements;
    const struct
    {
        const char *name;
        QString destination;
    } cases[] = {
        {"missing folder", m_out.filePath(QStringLiteral("missing/review.pdf"))},
        {"destination is a folder", m_out.path()},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(ReviewPDFExporter::export_(elements, keysOf(elements), QString(), c.destination)) << c.name;
        EXPECT_TRUE(QDir(PrivateTemporaryFolder::path()).isEmpty()) << c.name;
        EXPECT_TRUE(privateFolderOnly()) << c.name;
    }
    // The missing parent folder must not be created on the way to the failure.
    EXPECT_FALSE(QFile::exists(m_out.filePath(QStringLiteral("missing"))));
}

} // namespace
} // namespace tolvex
