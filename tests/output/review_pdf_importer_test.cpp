// Filled review copies read back into comments: a copy exported here and filled in with another
// PDF library, hand-made forms of other applications, the merge of repeated imports, and files
// that are damaged or hostile.
#include "output/review_pdf_importer.h"

#include "core/fountain_parser.h"
#include "output/review_pdf_exporter.h"
#include "output/review_pdf_field_scheme.h"
#include "review_pdf_fixture.h"
#include "test_printers.h"

#include <QFile>
#include <QTemporaryDir>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

using ImportError = ReviewPDFImporter::ImportError;

// Both keys repeat the headings and the #1# and #2# scene numbers of the script in exportedCopy(),
// which hands them to the exporter. The tests build field names and expected comments from the
// same keys, so change script and keys together.
const SceneKey kitchen{QStringLiteral("INT. KITCHEN - DAY"), QStringLiteral("1"), 0};
const SceneKey garden{QStringLiteral("EXT. GARDEN - NIGHT"), QStringLiteral("2"), 0};

// Gives the text expected in a comment's `prompt` for a general question, while overall() gives
// the name of the field that asks it. A case fills in overall("lands") and expects
// prompt("lands").
QString prompt(const char *slug)
{
    return ReviewField::promptBySlug().value(QString::fromLatin1(slug));
}

QString overall(const char *slug)
{
    return ReviewField::overallName(QString::fromLatin1(slug));
}

// A fixed UTC time, so that imports can be told apart by the hour: in the merge test the
// hand-written note is from 8 and the imports are from 9, 10 and 11.
QDateTime at(int hour)
{
    return QDateTime(QDate(2026, 12, 12), QTime(hour, 0), Qt::UTC);
}

/// What a comment says, without its random id.
struct Said
{
    // In the expected lists a scene note has a scene key and no prompt, and a general answer has a
    // prompt and no scene key.
    std::optional<SceneKey> sceneKey;
    std::optional<QString> prompt;
    QString body;
    QString reviewer;

    // Comparing two QLists of Said goes through this operator element by element, so an EXPECT_EQ
    // on such lists checks the order of the comments as well as their content.
    friend bool operator==(const Said &, const Said &) = default;
    // GoogleTest finds this by argument-dependent lookup when a comparison fails. It prints just
    // the heading of the scene key, so two keys that differ in their other parts look alike in the
    // message although they compare unequal.
    friend void PrintTo(const Said &said, std::ostream *out)
    {
        *out << "{" << (said.sceneKey ? said.sceneKey->heading.toStdString() : "-") << " | "
             << said.prompt.value_or("-").toStdString() << " | " << said.body.toStdString() << " | "
             << said.reviewer.toStdString() << "}";
    }
};

// Keeps the order of the comments and drops the id, time, source and resolved mark. A test that
// cares about those reads them from the ReviewComment itself.
QList<Said> said(const QList<ReviewComment> &comments)
{
    QList<Said> out;
    for (const ReviewComment &comment : comments)
        out.append({comment.sceneKey, comment.prompt, comment.body, comment.reviewer});
    return out;
}

/// A widget of a hand-made form: its partial name, its value, and optionally a parent chain
/// (outermost first; a null name leaves a parent untitled) that holds the rest of the name and,
/// when `valueOnParent`, the value.
struct HandField
{
    // The defaults let a case be as short as {name, value}. Inside the initialisers' parentheses
    // the names mean the parameters, which are moved from there, so a constructor body would have
    // to read the members through `this`.
    HandField(QString name, std::optional<QString> value, int page = 0, QStringList parents = {},
              bool valueOnParent = false)
        : name(std::move(name)), value(std::move(value)), page(page), parents(std::move(parents)),
          valueOnParent(valueOnParent)
    {
    }

    // A null name writes no /T at all, whereas an empty but non-null one would write an empty /T.
    QString name;
    // nullopt writes no /V, which differs from a field holding an empty string.
    std::optional<QString> value;
    // Counted from 0 and has to be below the `pageCount` of the form, since writeHandMadeForm()
    // looks the page up with at(), which throws when out of range.
    int page = 0;
    QStringList parents;
    // Needs at least one entry in `parents`, because the value then goes to the object under the
    // widget's /Parent.
    bool valueOnParent = false;
};

/// Writes a PDF of `pageCount` blank pages carrying `fields` as text widgets, as another
/// application might; `withForm` false leaves out the document's form dictionary.
void writeHandMadeForm(const QString &path, const QList<HandField> &fields, int pageCount = 1, bool withForm = true)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper pages(pdf);
    for (int i = 0; i < pageCount; ++i) {
        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(0, 0, 612, 792)));
        page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, ""));
        // The page becomes an indirect object so that a widget's /P can refer to it. `false`
        // appends it at the end, which keeps page i at index i of the list that the fields look
        // up.
        pages.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    }
    // The handles refer to the pages inside `pdf` and are not copies, so an /Annots list set
    // through one of them ends up in the written file.
    const std::vector<QPDFPageObjectHelper> all = pages.getAllPages();
    QPDFObjectHandle roots = QPDFObjectHandle::newArray();
    for (const HandField &field : fields) {
        QPDFObjectHandle page = all.at(size_t(field.page)).getObjectHandle();
        QPDFObjectHandle widget = QPDFObjectHandle::newDictionary();
        widget.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
        widget.replaceKey("/Subtype", QPDFObjectHandle::newName("/Widget"));
        widget.replaceKey("/Rect", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(10, 10, 100, 30)));
        widget.replaceKey("/P", page);
        // The field type sits on the widget itself even when the widget has parents, so it need
        // not be inherited.
        widget.replaceKey("/FT", QPDFObjectHandle::newName("/Tx"));
        if (!field.name.isNull())
            widget.replaceKey("/T", QPDFObjectHandle::newUnicodeString(field.name.toStdString()));
        // Made indirect before it is stored anywhere: the page's annotation list and either the
        // form's field list or a parent's /Kids then refer to one object and do not each hold
        // their own copy.
        widget = pdf.makeIndirectObject(widget);
        // `top` climbs as the chain is built from the inside out. With parents {"tolvex", "note"}
        // the first turn puts "note" above the widget and the second puts "tolvex" above "note". A
        // PDF reader joins the /T entries from the outermost down with dots, giving "tolvex.note."
        // followed by the widget's own name.
        QPDFObjectHandle top = widget;
        for (qsizetype i = field.parents.size() - 1; i >= 0; --i) {
            QPDFObjectHandle parent = QPDFObjectHandle::newDictionary();
            if (!field.parents[i].isNull())
                parent.replaceKey("/T", QPDFObjectHandle::newUnicodeString(field.parents[i].toStdString()));
            parent.replaceKey("/Kids", QPDFObjectHandle::newArray({top}));
            // The parent has to be indirect before the child points back at it: /Kids and /Parent
            // refer to each other, and two dictionaries written in place would nest without end.
            parent = pdf.makeIndirectObject(parent);
            top.replaceKey("/Parent", parent);
            top = parent;
        }
        if (field.value) {
            // The holder is the nearest parent, not the outermost one. A reader finds the value
            // there because /V is inheritable in a field tree.
            QPDFObjectHandle holder = field.valueOnParent ? widget.getKey("/Parent") : widget;
            holder.replaceKey("/V", QPDFObjectHandle::newUnicodeString(field.value->toStdString()));
        }
        // A page gets its /Annots list with its first field. Later fields on that page find the
        // array and add to it, so the list follows the order of `fields`.
        QPDFObjectHandle annotations = page.getKey("/Annots");
        if (!annotations.isArray()) {
            annotations = QPDFObjectHandle::newArray();
            page.replaceKey("/Annots", annotations);
        }
        annotations.appendItem(widget);
        // The form lists the top of each chain, which is the widget itself when it has no parents.
        // Each field builds its own chain, so two fields under "tolvex" give two separate roots of
        // that name.
        roots.appendItem(top);
    }
    // Without the dictionary the widgets can still be reached through their pages' /Annots, which
    // is what the "widgets without a form dictionary" case relies on.
    if (withForm) {
        QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
        form.replaceKey("/Fields", roots);
        pdf.getRoot().replaceKey("/AcroForm", form);
    }
    QPDFWriter writer(pdf, QFile::encodeName(path).constData());
    writer.write();
}

/// `pageCount` pages that all point at one annotation list of `widgetCount` filled scene notes:
/// a file of a few hundred kilobytes that names each widget `pageCount` times.
void writeSharedAnnotationList(const QString &path, int pageCount, int widgetCount)
{
    QPDF pdf;
    pdf.emptyPDF();
    // The list has to be indirect: each page's /Annots is then a reference to this one object,
    // which makes the widgets shared and not repeated.
    QPDFObjectHandle list = pdf.makeIndirectObject(QPDFObjectHandle::newArray());
    QPDFObjectHandle roots = QPDFObjectHandle::newArray();
    for (int i = 0; i < widgetCount; ++i) {
        QPDFObjectHandle widget = QPDFObjectHandle::newDictionary();
        widget.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
        widget.replaceKey("/Subtype", QPDFObjectHandle::newName("/Widget"));
        widget.replaceKey("/Rect", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(10, 10, 100, 30)));
        widget.replaceKey("/FT", QPDFObjectHandle::newName("/Tx"));
        // The index goes into both heading and number, so each widget has its own key: i = 0 gives
        // "INT. ROOM 0 - DAY" with number "1". The widgets get no /P, as they belong to no single
        // page.
        const SceneKey key{QStringLiteral("INT. ROOM %1 - DAY").arg(i), QString::number(i + 1), 0};
        widget.replaceKey("/T", QPDFObjectHandle::newUnicodeString(ReviewField::noteName(key).toStdString()));
        widget.replaceKey("/V", QPDFObjectHandle::newUnicodeString(QStringLiteral("Note %1.").arg(i).toStdString()));
        widget = pdf.makeIndirectObject(widget);
        list.appendItem(widget);
        roots.appendItem(widget);
    }
    QPDFPageDocumentHelper pages(pdf);
    for (int i = 0; i < pageCount; ++i) {
        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(0, 0, 612, 792)));
        page.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
        page.replaceKey("/Annots", list);
        pages.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    }
    QPDFObjectHandle form = QPDFObjectHandle::newDictionary();
    form.replaceKey("/Fields", roots);
    pdf.getRoot().replaceKey("/AcroForm", form);
    QPDFWriter writer(pdf, QFile::encodeName(path).constData());
    writer.write();
}

// The leading colons are needed: inside this namespace a plain `testing` means tolvex::testing,
// where the fixture header puts fillIn(), and not GoogleTest's namespace.
class ReviewPDFImporterTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    /// The review copy of a two-scene script, exported here.
    QString exportedCopy()
    {
        // One counter serves all numbered files of a test, so names stay distinct across nested
        // calls: a first filledCopy() takes filled-1.pdf and the exportedCopy() it calls takes
        // copy-2.pdf.
        const QString file = path(QStringLiteral("copy-%1.pdf").arg(++m_count));
        const std::vector<FountainElement> elements =
            FountainParser::parse(QStringLiteral("INT. KITCHEN - DAY #1#\n\nMia pours coffee.\n\n"
                                                 "EXT. GARDEN - NIGHT #2#\n\nRain.\n"))
                .elements;
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros need a function that returns
        // void. After a failed export the path is still returned and the caller goes on with it.
        EXPECT_TRUE(ReviewPDFExporter::export_(elements, {kitchen, garden}, QStringLiteral("Pilot"), file));
        return file;
    }

    /// The exported copy filled in with poppler, as a reader's application would.
    QString filledCopy(const QHash<QString, QString> &values)
    {
        const QString file = path(QStringLiteral("filled-%1.pdf").arg(++m_count));
        // fillIn() passes over names that match no text field and still succeeds, so a wrong name
        // in `values` shows up later as a comment that is absent from the import.
        EXPECT_TRUE(testing::fillIn(exportedCopy(), file, values));
        return file;
    }

    // GoogleTest builds a new fixture for each test, so each has its own directory, deleted with
    // the fixture, and its own count from 0.
    QTemporaryDir m_dir;
    int m_count = 0;
};

TEST_F(ReviewPDFImporterTest, FilledCopyComesBackAsComments)
{
    // The hash has no order of its own, so the order expected below comes from the copy and the
    // importer. Five fields are filled in but three comments are expected: the name becomes the
    // reviewer of the others, and the garden's answer is blank once trimmed.
    const QString file = filledCopy({
        {ReviewField::reviewerName(), QStringLiteral("  Ana Ruiz \n")},
        {ReviewField::noteName(kitchen), QStringLiteral("Cut the coffee.\nKeep the pause.")},
        {ReviewField::noteName(garden), QStringLiteral(" \n \n")},
        {overall("lands"), QStringLiteral("4")},
        {overall("anything"), QStringLiteral("\tMore rain?\n")},
    });
    const QList<ReviewComment> comments = ReviewPDFImporter::importComments(file, at(9));
    const QString ana = QStringLiteral("Ana Ruiz");
    // Trimming takes the blanks, tab and line break from the ends of name and answers, while the
    // line break inside the kitchen note stays.
    EXPECT_EQ(said(comments),
              (QList<Said>{{kitchen, std::nullopt, QStringLiteral("Cut the coffee.\nKeep the pause."), ana},
                           {std::nullopt, prompt("lands"), QStringLiteral("4"), ana},
                           {std::nullopt, prompt("anything"), QStringLiteral("More rain?"), ana}}));
    QSet<QUuid> ids;
    for (const ReviewComment &comment : comments) {
        EXPECT_EQ(comment.source, ReviewComment::Source::imported);
        EXPECT_EQ(comment.createdAt, at(9));
        EXPECT_FALSE(comment.resolved);
        EXPECT_FALSE(comment.id.isNull());
        ids.insert(comment.id);
    }
    // Equal sizes mean that no two comments share an id, since the set would have swallowed a
    // duplicate.
    EXPECT_EQ(ids.size(), comments.size());
}

TEST_F(ReviewPDFImporterTest, UnansweredFieldsGiveNothingOrNoName)
{
    const struct
    {
        const char *name;
        QHash<QString, QString> values;
        // Qt counts a null and an empty QString as equal, so the QString() expected for a blank
        // reviewer matches either.
        QList<Said> expected;
    } cases[] = {
        {"returned unfilled", {}, {}},
        {"only a name", {{ReviewField::reviewerName(), QStringLiteral("Ana")}}, {}},
        {"name left blank",
         {{ReviewField::reviewerName(), QStringLiteral("   ")}, {ReviewField::noteName(garden), QStringLiteral("Wet.")}},
         {{garden, std::nullopt, QStringLiteral("Wet."), QString()}}},
    };
    for (const auto &c : cases) {
        // With no values the exported file is imported as it is, without passing through poppler's
        // save, so this case covers a copy that was sent back untouched.
        const QString file = c.values.isEmpty() ? exportedCopy() : filledCopy(c.values);
        EXPECT_EQ(said(ReviewPDFImporter::importComments(file, at(9))), c.expected) << c.name;
    }
}

TEST_F(ReviewPDFImporterTest, HandMadeFormsImportByFieldNamesAlone)
{
    const QString kitchenNote = ReviewField::noteName(kitchen);
    const QString gardenNote = ReviewField::noteName(garden);
    // In the first case the fields lie as change, garden, lands on page 0 and kitchen on page 1.
    // The result is garden, kitchen, change, lands: two groups, each in the order of the file. In
    // the second case "Bo" follows "Ana" and wins, and the blank name after it does not erase it.
    const struct
    {
        const char *name;
        QList<HandField> fields;
        // Has to be greater than the highest page index used in `fields`; a field on page 1 needs
        // 2 pages.
        int pages;
        bool withForm;
        QList<Said> expected;
    } cases[] = {
        {"scene notes come before general answers, each in the order found",
         {{overall("change"), "Less rain."}, {gardenNote, "Darker."}, {overall("lands"), "3"}, {kitchenNote, "Warmer.", 1}},
         2, true,
         {{garden, std::nullopt, "Darker.", ""}, {kitchen, std::nullopt, "Warmer.", ""},
          {std::nullopt, prompt("change"), "Less rain.", ""}, {std::nullopt, prompt("lands"), "3", ""}}},
        {"the last name given anywhere names every comment",
         {{kitchenNote, "Warmer."}, {ReviewField::reviewerName(), "Ana"}, {ReviewField::reviewerName(), "Bo", 1},
          {ReviewField::reviewerName(), " ", 1}},
         2, true,
         {{kitchen, std::nullopt, "Warmer.", "Bo"}}},
        {"other fields and undecodable keys are ignored",
         {{"Text1", "hello"}, {"tolvex.note.bm90IGpzb24", "lost"}, {"tolvex.note.", "lost"},
          {"Tolvex.reviewer", "Nobody"}, {kitchenNote, "Kept."}},
         1, true,
         {{kitchen, std::nullopt, "Kept.", ""}}},
        {"a slug outside the table is its own prompt",
         {{overall("pace"), "Too slow."}}, 1, true,
         {{std::nullopt, QStringLiteral("pace"), "Too slow.", ""}}},
        {"the same field placed twice answers twice",
         {{kitchenNote, "Again."}, {kitchenNote, "Again.", 1}}, 2, true,
         {{kitchen, std::nullopt, "Again.", ""}, {kitchen, std::nullopt, "Again.", ""}}},
        {"names split into nested fields, value on the parent",
         {{ReviewField::encodeKey(garden), "Nested.", 0, {"tolvex", "note"}, true},
          {"reviewer", "Cy", 0, {"tolvex"}}},
         1, true,
         {{garden, std::nullopt, "Nested.", "Cy"}}},
        {"widgets without a form dictionary",
         {{gardenNote, "Loose."}}, 1, false,
         {{garden, std::nullopt, "Loose.", ""}}},
        {"widget without any name", {{QString(), "Anonymous."}}, 1, true, {}},
    };
    for (const auto &c : cases) {
        const QString file = path(QStringLiteral("hand-%1.pdf").arg(++m_count));
        writeHandMadeForm(file, c.fields, c.pages, c.withForm);
        EXPECT_EQ(said(ReviewPDFImporter::importComments(file, at(9))), c.expected) << c.name;
    }
}

TEST_F(ReviewPDFImporterTest, MergingImportsReplacesARevisedNoteAndKeepsHandWrittenOnes)
{
    // The hand-written note has the same scene and reviewer as the kitchen note imported below.
    // What sets it apart is its source, body and time, so a merge that matched on scene and
    // reviewer alone would overwrite it.
    ReviewComment manual;
    manual.sceneKey = kitchen;
    manual.body = QStringLiteral("My own note.");
    manual.reviewer = QStringLiteral("Ana");
    manual.source = ReviewComment::Source::manual;
    manual.createdAt = at(8);
    ReviewComments document{{manual}};

    const QHash<QString, QString> answers{{ReviewField::reviewerName(), QStringLiteral("Ana")},
                                          {ReviewField::noteName(kitchen), QStringLiteral("Cut the coffee.")},
                                          {overall("lands"), QStringLiteral("4")}};
    const QString first = filledCopy(answers);
    document.mergeImported(ReviewPDFImporter::importComments(first, at(9)));
    // One hand-written note plus a kitchen note and one general answer; the reviewer's name is not
    // an item. ASSERT, because the lines below index into the list.
    ASSERT_EQ(document.items.size(), 3);
    // A copy by value, so the ids and bodies of the first import can still be compared after later
    // merges change `document`.
    const ReviewComments afterFirst = document;

    // The same copy again: nothing new, the notes take the second import's time.
    document.mergeImported(ReviewPDFImporter::importComments(first, at(10)));
    ASSERT_EQ(document.items.size(), 3);
    EXPECT_EQ(document.items[0], manual);
    // Starts at 1 because item 0 is the hand-written note, already compared as a whole. The ids
    // have to be those of the first import even though each import gives its comments new ones.
    for (qsizetype i = 1; i < 3; ++i) {
        EXPECT_EQ(document.items[i].id, afterFirst.items[i].id);
        EXPECT_EQ(document.items[i].body, afterFirst.items[i].body);
        EXPECT_EQ(document.items[i].createdAt, at(10));
    }

    // A revised copy from the same reader: the revision replaces the earlier note in place,
    // which keeps its id and resolved mark; the hand-written note is untouched.
    document.items[1].resolved = true;
    QHash<QString, QString> revised = answers;
    // insert() replaces the value already stored under this name, so the revised copy differs from
    // the first in the kitchen note alone.
    revised.insert(ReviewField::noteName(kitchen), QStringLiteral("Keep the coffee after all."));
    document.mergeImported(ReviewPDFImporter::importComments(filledCopy(revised), at(11)));
    QStringList bodies;
    for (const ReviewComment &comment : document.items)
        bodies.append(comment.body);
    EXPECT_EQ(bodies, QStringList({"My own note.", "Keep the coffee after all.", "4"}));
    EXPECT_EQ(document.items[1].id, afterFirst.items[1].id);
    EXPECT_TRUE(document.items[1].resolved);
    EXPECT_EQ(document.items[1].createdAt, at(11));

    // One field placed twice imports twice and merges into one.
    const QString twice = path(QStringLiteral("twice.pdf"));
    writeHandMadeForm(twice, {{ReviewField::noteName(garden), "Wet."}, {ReviewField::noteName(garden), "Wet."}});
    // Starts empty, so a size of 1 shows that the merge also joins duplicates within a single
    // import and not just against older items.
    ReviewComments fresh;
    fresh.mergeImported(ReviewPDFImporter::importComments(twice, at(9)));
    EXPECT_EQ(fresh.items.size(), 1);
}

TEST_F(ReviewPDFImporterTest, UnreadableFilesGiveCannotOpen)
{
    const QString copy = exportedCopy();
    QFile source(copy);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The bytes of a real export, so that the cut-off cases begin exactly as a valid PDF does and
    // fail for what is missing after that.
    const QByteArray pdf = source.readAll();

    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty file", QByteArray()},
        {"plain text", QByteArray("INT. KITCHEN - DAY\n\nNot a PDF at all.\n")},
        {"only the header", pdf.left(16)},
        {"truncated", pdf.left(600)},
        {"header then noise", QByteArray("%PDF-1.7\n") + QByteArray(4096, '\xff')},
    };
    for (const auto &c : cases) {
        const QString file = path(QStringLiteral("bad-%1.pdf").arg(++m_count));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        // Closed before the import so that the buffered bytes are on disk; otherwise the importer
        // could see a shorter file than the case describes.
        out.close();
        try {
            const QList<ReviewComment> comments = ReviewPDFImporter::importComments(file, at(9));
            // Reached when nothing was thrown. Without it a damaged file that imports as an empty
            // list would pass unnoticed.
            ADD_FAILURE() << c.name << ": imported " << comments.size() << " comments";
        } catch (const ImportError &error) {
            // Compares whole error objects, whereas the loop over missing paths below looks at the
            // kind alone.
            EXPECT_EQ(error, ImportError(ImportError::Kind::cannotOpen)) << c.name;
        }
    }
    // The second path is the temporary directory itself, which exists but is not a file that can
    // be read as a PDF.
    for (const QString &missing : {path(QStringLiteral("missing.pdf")), m_dir.path()}) {
        try {
            (void)ReviewPDFImporter::importComments(missing, at(9));
            ADD_FAILURE() << missing.toStdString();
        } catch (const ImportError &error) {
            EXPECT_EQ(error.kind(), ImportError::Kind::cannotOpen);
        }
    }
}

TEST_F(ReviewPDFImporterTest, HugeAnswersAreRefusedNotCut)
{
    // Taken from the importer so that the cases stay on the boundary if the limit changes. The
    // limit applies after trimming: a line break, `limit` letters and a space make limit + 2
    // characters and still import as `limit`.
    const qsizetype limit = ReviewPDFImporter::maximumAnswerLength;
    const QString kitchenNote = ReviewField::noteName(kitchen);
    const struct
    {
        const char *name;
        QList<HandField> fields;
        std::optional<qsizetype> importedLength;   // nullopt: refused
    } cases[] = {
        {"at the limit", {{kitchenNote, QString(limit, u'a')}}, limit},
        {"at the limit once trimmed", {{kitchenNote, u'\n' + QString(limit, u'a') + u' '}}, limit},
        {"one over the limit", {{kitchenNote, QString(limit + 1, u'a')}}, std::nullopt},
        {"a name over the limit", {{ReviewField::reviewerName(), QString(limit * 20, u'n')}}, std::nullopt},
        {"an unrelated field is never read", {{"Comments", QString(limit * 20, u'x')}, {kitchenNote, "ok"}}, 2},
    };
    for (const auto &c : cases) {
        const QString file = path(QStringLiteral("huge-%1.pdf").arg(++m_count));
        writeHandMadeForm(file, c.fields);
        try {
            const QList<ReviewComment> comments = ReviewPDFImporter::importComments(file, at(9));
            // Fails when a case meant to be refused is imported. The reverse, a refusal of a case
            // that has a length, is caught by the EXPECT_FALSE in the handler.
            ASSERT_TRUE(c.importedLength) << c.name;
            ASSERT_EQ(comments.size(), 1) << c.name;
            EXPECT_EQ(comments[0].body.size(), *c.importedLength) << c.name;
        } catch (const ImportError &error) {
            EXPECT_FALSE(c.importedLength) << c.name;
            EXPECT_EQ(error.kind(), ImportError::Kind::answerTooLong) << c.name;
        }
    }
}

TEST_F(ReviewPDFImporterTest, PagesSharingOneAnnotationListGiveEachNoteOnce)
{
    // Regression: 1,000 pages sharing one list of 1,000 widgets built 1,000,000 comments (4 GB).
    // Here 300 pages share 40 notes: 40 comments come back, each once, in list order.
    const QString file = path(QStringLiteral("shared.pdf"));
    // The pages name 300 × 40 = 12,000 widgets in all, but there are just 40 widget objects, and
    // the import has to count objects and not mentions.
    writeSharedAnnotationList(file, 300, 40);
    const QList<ReviewComment> comments = ReviewPDFImporter::importComments(file, at(9));
    ASSERT_EQ(comments.size(), 40);
    EXPECT_EQ(comments.front().body, QStringLiteral("Note 0."));
    EXPECT_EQ(comments.back().body, QStringLiteral("Note 39."));

    // The same widget listed twice on one page is one note too.
    const QString twice = path(QStringLiteral("twice.pdf"));
    writeSharedAnnotationList(twice, 1, 3);
    QPDF pdf;
    pdf.processFile(QFile::encodeName(twice).constData());
    QPDFObjectHandle annotations = QPDFPageDocumentHelper(pdf).getAllPages().front().getObjectHandle().getKey("/Annots");
    // Appends a reference to the first widget, so the list has four entries for three objects.
    // This differs from a field placed twice by writeHandMadeForm(), where two separate widgets
    // share a name and both give a comment.
    annotations.appendItem(annotations.getArrayItem(0));
    // A new file name is needed because qpdf reads objects from its source on demand; writing over
    // the file still being read would destroy it.
    const QString doubled = path(QStringLiteral("doubled.pdf"));
    QPDFWriter writer(pdf, QFile::encodeName(doubled).constData());
    writer.write();
    EXPECT_EQ(ReviewPDFImporter::importComments(doubled, at(9)).size(), 3);
}

TEST_F(ReviewPDFImporterTest, ImportIsBoundedReportsProgressAndCanBeCancelled)
{
    const QString file = path(QStringLiteral("pages.pdf"));
    writeSharedAnnotationList(file, 5, 2);
    QList<std::pair<int, int>> reported;
    EXPECT_EQ(ReviewPDFImporter::importComments(file, at(9),
                                                [&](int done, int total) {
                                                    // Returning true lets the import go on. The calls
                                                    // recorded show one report for each page, counted
                                                    // from 1, with the last equal to the total.
                                                    reported.append({done, total});
                                                    return true;
                                                })
                  .size(),
              2);
    EXPECT_EQ(reported, (QList<std::pair<int, int>>{{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));

    // Turns the outcome into a value that can be compared: the kind of the error thrown, or
    // nullopt when the import succeeded, which then fails against the expected kind.
    const auto failure = [](const QString &pdf, const ReviewPDFImporter::Progress &progress) -> std::optional<ImportError::Kind> {
        try {
            (void)ReviewPDFImporter::importComments(pdf, at(9), progress);
        } catch (const ImportError &error) {
            return error.kind();
        }
        return std::nullopt;
    };
    // The callback agrees at page 1 and declines at page 2 of 5. The import then throws and does
    // not hand back the notes gathered so far.
    EXPECT_EQ(failure(file, [](int done, int) { return done < 2; }), ImportError::Kind::cancelled);

    // More distinct fields than any review copy holds: refused, not built.
    const QString crowded = path(QStringLiteral("crowded.pdf"));
    // One widget more than the limit, each with its own key on a single page, so neither shared
    // pages nor repeated names reduce the number.
    writeSharedAnnotationList(crowded, 1, int(ReviewPDFImporter::maximumFields) + 1);
    EXPECT_EQ(failure(crowded, {}), ImportError::Kind::tooManyNotes);

    // So is more text in all than a review can hold, though each answer is within its limit.
    QList<HandField> long_;
    // The division rounds down, so one more answer always passes the total. With a total of 1,000
    // and answers of 300 it gives 3 + 1 = 4 answers, or 1,200; with answers of 250 it gives 5, or
    // 1,250.
    const qsizetype answers = ReviewPDFImporter::maximumTotalLength / ReviewPDFImporter::maximumAnswerLength + 1;
    for (qsizetype i = 0; i < answers; ++i)
        long_.append({ReviewField::noteName(kitchen), QString(ReviewPDFImporter::maximumAnswerLength, u'a')});
    const QString wordy = path(QStringLiteral("wordy.pdf"));
    writeHandMadeForm(wordy, long_);
    // The same kind of error as for too many fields. The answers all carry the kitchen's name, yet
    // as separate widgets each adds its length to the total.
    EXPECT_EQ(failure(wordy, {}), ImportError::Kind::tooManyNotes);
}

TEST_F(ReviewPDFImporterTest, MalformedFieldTreesAreSkipped)
{
    // A widget whose parent names the widget as its parent, and a widget under a chain of
    // parents too deep to follow, whose real name starts far out of reach ("outer.tolvex.note.…",
    // not a review field): neither has a name to trust, and neither stops the rest.
    const QString file = path(QStringLiteral("malformed.pdf"));
    // Makes 43 parents: "outer", 40 without a name, then "tolvex" and "note" next to the widget. A
    // reader that gave up part of the way and kept what it had would see "tolvex.note." and the
    // kitchen's key, and would wrongly import "Deep."
    QStringList deep{QStringLiteral("outer")};
    deep += QStringList(40, QString());
    deep += QStringList{QStringLiteral("tolvex"), QStringLiteral("note")};
    writeHandMadeForm(file, {{ReviewField::encodeKey(kitchen), "Loop.", 0, {"tolvex.note"}},
                             {ReviewField::encodeKey(kitchen), "Deep.", 0, deep},
                             {ReviewField::noteName(garden), "Fine."}});
    QPDF pdf;
    pdf.processFile(QFile::encodeName(file).constData());
    QPDFObjectHandle annotations = QPDFPageDocumentHelper(pdf).getAllPages().front().getObjectHandle().getKey("/Annots");
    // Index 0 is the "Loop." widget, as writeHandMadeForm() appends annotations in the order of
    // its fields.
    QPDFObjectHandle looped = annotations.getArrayItem(0);
    // Closes the circle: the widget's parent now has the widget as its parent. It is done on the
    // finished file because writeHandMadeForm() builds just proper trees.
    looped.getKey("/Parent").replaceKey("/Parent", looped);
    const QString damaged = path(QStringLiteral("damaged.pdf"));
    QPDFWriter writer(pdf, QFile::encodeName(damaged).constData());
    writer.write();

    // The intact garden note comes last in the page's list, so its arrival shows that the import
    // went on past both malformed widgets.
    EXPECT_EQ(said(ReviewPDFImporter::importComments(damaged, at(9))),
              (QList<Said>{{garden, std::nullopt, QStringLiteral("Fine."), QString()}}));
}

} // namespace
} // namespace tolvex
