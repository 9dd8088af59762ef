// Every word of a script reaches its pages, and only its words: the screenplay PDF, the printed
// pages and the preview's pages, read back with poppler, hold each element's printed text in the
// element's place and column, in order, with nothing lost, nothing cut mid-word and no note.
#include "app/preview/page_view.h"
#include "app/preview/paper_sheet.h"
#include "app/preview/preview_view.h"
#include "app/preview/title_page_page_view.h"
#include "core/column_line_breaks.h"
#include "core/fountain_inline_formatter.h"
#include "core/fountain_parser.h"
#include "core/page_geometry.h"
#include "core/printed_text.h"
#include "core/text.h"
#include "core/title_page_sheets.h"
#include "document/content_type.h"
#include "document/fdx_importer.h"
#include "document/file_node.h"
#include "document/fountain_importer.h"
#include "output/pdf_exporter.h"
#include "print/script_print_view.h"
#include "../output/pdf_reading.h"
#include "../support/inline_markup_cases.h"
#include "corpus.h"

#include <QCoreApplication>
#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <numeric>

namespace tolvex {
namespace {

using testing::PdfWord;
using Type = FountainElementType;

/// A script as the application opens it: the imported title page over the parsed body, paginated
/// for the production pages (notes left out).
struct Script
{
    TitlePageInfo titlePage;
    ParsedFountain parsed;
    std::vector<PaginatedPage> pages;
};

Script openScript(const QString &path)
{
    const FileNode node = FileNode::readFrom(path);
    const ImportPayload payload = ContentType::forPath(path) == ContentType::fdx() ? FDXImporter::importFile(node)
                                                                                 : FountainImporter::importFile(node);
    Script script;
    script.titlePage = payload.titlePage;
    script.parsed = FountainParser::parseBody(payload.scriptBody);
    script.parsed.titlePage = payload.titlePage;
    script.pages = PaginationEngine::paginate(script.parsed.elements, script.titlePage, PageGeometry::standard(), false);
    return script;
}

/// A script typed into the editor: its title page and body as the parser reads them, paginated
/// for the production pages.
Script typedScript(const QString &fountain)
{
    Script script;
    script.parsed = FountainParser::parse(fountain);
    script.titlePage = script.parsed.titlePage;
    script.pages = PaginationEngine::paginate(script.parsed.elements, script.titlePage, PageGeometry::standard(), false);
    return script;
}

// ---- the three ways pages leave the application, each as a PDF poppler reads -------------------

QString exportedPdf(const Script &script, const QString &path)
{
    EXPECT_TRUE(PDFExporter::export_(script.pages, path, PageGeometry::standard(), TitlePageLayout::standard(),
                                     HeaderFooterStyle::standard(), std::nullopt, std::nullopt, {}));
    return path;
}

QString printedPdf(const Script &script, const QString &path)
{
    const ScriptPrintView view(script.pages, PageGeometry::standard(), TitlePageLayout::standard(),
                               HeaderFooterStyle::standard());
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    EXPECT_TRUE(view.print(printer));
    return path;
}

/// The preview's pages, title page included, drawn one to a PDF page as they are drawn on screen.
QString previewPdf(const Script &script, const QString &path)
{
    const preview::PreviewView view(script.pages, script.parsed, 0);
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter(&writer);
    bool first = true;
    for (QWidget *widget : view.pageWidgets()) {
        if (!first)
            writer.newPage();
        first = false;
        if (const auto *page = dynamic_cast<preview::PageView *>(widget)) {
            preview::PageView::drawPage(painter, page->page(), page->pageNumber());
        } else if (const auto *title = dynamic_cast<preview::TitlePagePageView *>(widget)) {
            for (const preview::PlacedText &block : title->blocks())
                preview::drawPlacedText(painter, block, preview::Paper::inkColor());
        }
    }
    return path;
}

/// The Title Page tab's sheets, one to a PDF page, drawn as the tab draws them.
QString titleTabPdf(const TitlePageInfo &titlePage, const QString &path)
{
    const preview::TitlePageView view(titlePage);
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter(&writer);
    bool first = true;
    for (const preview::TitlePagePageView *sheet : view.sheets()) {
        if (!first)
            writer.newPage();
        first = false;
        for (const preview::PlacedText &block : sheet->blocks())
            preview::drawPlacedText(painter, block, preview::Paper::inkColor());
    }
    return path;
}

// ---- what each page should hold ----------------------------------------------------------------

QString withoutSpaces(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if (!c.isSpace())
            kept += c;
    }
    return kept;
}

/// Text as a reader reads it off the page: without blanks, and a letter written with its accents
/// as the one composed letter where there is one, as a PDF reader reports the composed glyph a page
/// draws for it.
QString readAs(const QString &text)
{
    return withoutSpaces(text).normalized(QString::NormalizationForm_C);
}

QStringList wordsOf(const QString &text)
{
    QStringList words;
    QString word;
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (!word.isEmpty())
                words << word;
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

QString printedOf(const FountainElement &element)
{
    return PrintedText::of(element.type, element.text).text;
}

/// The text of a title page as drawn, word by word.
QStringList titlePageWords(const TitlePageInfo &page)
{
    const QString title = page.title.isEmpty() ? QStringLiteral("Untitled") : page.title;
    QStringList words = wordsOf(text::uppercased(FountainInlineFormatter::plainText(title)));
    for (const QString *field : {&page.credit, &page.author, &page.source, &page.episode, &page.contact,
                                 &page.draftDate, &page.revision, &page.copyright, &page.notes})
        words << wordsOf(FountainInlineFormatter::plainText(*field));
    for (const TitlePageField &field : page.customFields)
        words << wordsOf(FountainInlineFormatter::plainText(field.key + QStringLiteral(": ") + field.value));
    words.sort();
    return words;
}

/// A column of the body page: where its text may stand across the page, and what it prints.
struct Column
{
    double left = 0;
    double right = 0;
    int width = 0;
    std::vector<FountainElement> elements;
};

/// One element's place on a body page: its band down the page and its column or columns.
struct Placed
{
    const PaginatedItem *item = nullptr;
    double top = 0;
    double bottom = 0;
    std::vector<Column> columns;
};

std::vector<Placed> placedItems(const PaginatedPage &page)
{
    const PageGeometry geometry = PageGeometry::standard();
    const double x0 = geometry.leftMargin;
    std::vector<Placed> placed;
    double y = geometry.topMargin;
    bool first = true;
    for (const PaginatedItem &item : page.items) {
        const FountainElement &element = item.element;
        if (element.type == Type::boneyard)
            continue;
        const bool dual = element.type == Type::dualDialogue;
        if (!first)
            y += 12 * (dual ? 1 : blankLinesBefore(element.type));
        first = false;
        const int height = dual ? PaginationEngine::dualDialogueHeight(element) : PaginationEngine::measuredHeight(element);
        Placed place{&item, y, y + height, {}};
        if (dual) {
            const double right = x0 + dualDialogueColumnWidth + dualDialogueColumnGap;
            place.columns.push_back({x0, x0 + dualDialogueColumnWidth, dualDialogueColumnWidth,
                                     element.left.value_or(std::vector<FountainElement>{})});
            place.columns.push_back({right, right + dualDialogueColumnWidth, dualDialogueColumnWidth,
                                     element.right.value_or(std::vector<FountainElement>{})});
        } else {
            const Type drawnAs = element.type == Type::more ? Type::character : element.type;
            const double left = x0 + leftIndent(drawnAs);
            place.columns.push_back({left, left + columnWidth(drawnAs), columnWidth(drawnAs), {element}});
        }
        placed.push_back(std::move(place));
        y += height;
    }
    return placed;
}

/// The words of the script's body in reading order, as the pages print them: each placed
/// element's printed text, dual-dialogue columns left then right.
QString scriptText(const std::vector<FountainElement> &elements)
{
    QString text;
    for (const FountainElement &element : elements) {
        switch (element.type) {
        case Type::section:
        case Type::synopsis:
        case Type::boneyard:
        case Type::pageBreak:
        case Type::note:
            break;
        case Type::dualDialogue:
            for (const auto *column : {&element.left, &element.right}) {
                for (const FountainElement &part : column->value_or(std::vector<FountainElement>{}))
                    text += printedOf(part);
            }
            break;
        default:
            text += printedOf(element);
        }
    }
    return withoutSpaces(text);
}

/// What the pages carry of the script itself: the printed text of every item, leaving out what
/// pagination adds ("(MORE)" and the cues that continue a speech on its next page).
QString pagesText(const std::vector<PaginatedPage> &pages, const QSet<QUuid> &scriptIds)
{
    QString text;
    auto add = [&](const FountainElement &element) {
        if (element.type == Type::more || (element.type == Type::character && !scriptIds.contains(element.id)))
            return;
        text += printedOf(element);
    };
    for (const PaginatedPage &page : pages) {
        for (const PaginatedItem &item : page.items) {
            const FountainElement &element = item.element;
            if (element.type == Type::dualDialogue && !scriptIds.contains(element.id)) {
                for (const auto *column : {&element.left, &element.right}) {
                    for (const FountainElement &part : column->value_or(std::vector<FountainElement>{}))
                        add(part);
                }
                continue;
            }
            if (element.type != Type::boneyard)
                add(element);
        }
    }
    return withoutSpaces(text);
}

QSet<QUuid> idsOf(const std::vector<FountainElement> &elements)
{
    QSet<QUuid> ids;
    for (const FountainElement &element : elements) {
        ids.insert(element.id);
        for (const auto *column : {&element.left, &element.right}) {
            for (const FountainElement &part : column->value_or(std::vector<FountainElement>{}))
                ids.insert(part.id);
        }
    }
    return ids;
}

QList<PdfWord> inReadingOrder(QList<PdfWord> words)
{
    std::stable_sort(words.begin(), words.end(), [](const PdfWord &a, const PdfWord &b) {
        if (qAbs(a.box.center().y() - b.box.center().y()) > 4.0)
            return a.box.center().y() < b.box.center().y();
        return a.box.left() < b.box.left();
    });
    return words;
}

QString describe(const PdfWord &word)
{
    return QStringLiteral("'%1' at (%2, %3)-(%4, %5)")
        .arg(word.text)
        .arg(word.box.left())
        .arg(word.box.top())
        .arg(word.box.right())
        .arg(word.box.bottom());
}

/// Checks one body page: every word read back stands in an element's band and column, each
/// element's words read back as its printed text, and no word that fits a line is cut in two.
void checkBodyPage(const QList<PdfWord> &read, const PaginatedPage &page, const QString &where)
{
    const PageGeometry geometry = PageGeometry::standard();
    const std::vector<Placed> placed = placedItems(page);
    std::vector<std::vector<QList<PdfWord>>> found(placed.size());
    for (size_t k = 0; k < placed.size(); ++k)
        found[k].resize(placed[k].columns.size());

    for (const PdfWord &word : read) {
        const double middle = word.box.center().y();
        if (word.box.bottom() < geometry.topMargin - 4)
            continue;   // the page number
        const auto band = std::find_if(placed.begin(), placed.end(), [&](const Placed &p) {
            return middle >= p.top && middle <= p.bottom;
        });
        if (band == placed.end()) {
            ADD_FAILURE() << qPrintable(where) << ": " << qPrintable(describe(word)) << " stands outside every element";
            continue;
        }
        const FountainElement &element = band->item->element;
        if (element.type == Type::sceneHeading && element.sceneNumber && word.text == *element.sceneNumber
            && (word.box.right() <= geometry.leftMargin || word.box.left() >= geometry.pageWidth - geometry.rightMargin))
            continue;   // the scene number in the margins
        const size_t k = size_t(band - placed.begin());
        size_t column = 0;
        while (column + 1 < band->columns.size() && word.box.left() >= band->columns[column + 1].left - 1)
            ++column;
        const Column &into = band->columns[column];
        EXPECT_TRUE(word.box.left() >= into.left - 1 && word.box.right() <= into.right + 1)
            << qPrintable(where) << ": " << qPrintable(describe(word)) << " outside its column " << into.left << "-"
            << into.right << " (" << qPrintable(rawValue(element.type)) << ")";
        found[k][column].append(word);
    }

    for (size_t k = 0; k < placed.size(); ++k) {
        for (size_t c = 0; c < placed[k].columns.size(); ++c) {
            const Column &column = placed[k].columns[c];
            QString expected;
            QStringList wholeWords;
            for (const FountainElement &element : column.elements) {
                if (element.type == Type::boneyard)
                    continue;
                const QString printed = printedOf(element);
                expected += printed;
                for (const QString &word : wordsOf(printed)) {
                    // A word that fits on one line of the column is never cut in two; a word
                    // with a hyphen may break after it.
                    if (!word.contains(u'-') && !word.contains(u'\u2010')
                        && ColumnLineBreaks::lines(PrintedText::of(element.type, word), column.width).size() == 1)
                        wholeWords << readAs(word);
                }
            }
            // Poppler ends a word where the face changes; pieces that touch are one word.
            QString drawn;
            QStringList drawnWords;
            std::optional<PdfWord> last;
            for (const PdfWord &word : inReadingOrder(found[k][c])) {
                drawn += word.text;
                const bool touching = last && qAbs(word.box.center().y() - last->box.center().y()) <= 4.0
                    && word.box.left() - last->box.right() < 0.5;
                if (touching)
                    drawnWords.last() = readAs(drawnWords.last() + word.text);
                else
                    drawnWords << readAs(word.text);
                last = word;
            }
            EXPECT_EQ(readAs(drawn).toStdString(), readAs(expected).toStdString())
                << qPrintable(where) << ", " << qPrintable(rawValue(placed[k].item->element.type)) << " at "
                << placed[k].top;
            for (const QString &word : std::as_const(wholeWords)) {
                EXPECT_TRUE(drawnWords.contains(word))
                    << qPrintable(where) << ": '" << qPrintable(word) << "' is not printed whole";
            }
        }
    }
}

/// Checks a title page: its characters are those of the fields' printed words, no more and no
/// fewer, every word read back lies within one field's word (a long word may wrap after a "/",
/// lines of one field are never run together) and every word stands in the text area.
void checkTitlePage(const QList<PdfWord> &read, const TitlePageInfo &titlePage, const QString &where)
{
    const TitlePageLayout layout = TitlePageLayout::standard();
    QStringList expected = titlePageWords(titlePage);
    for (QString &word : expected)
        word = readAs(word);
    QString drawnCharacters;
    for (const PdfWord &word : read) {
        drawnCharacters += readAs(word.text);
        EXPECT_TRUE(word.box.left() >= layout.leftMargin - 1
                    && word.box.right() <= layout.pageWidth - layout.rightMargin + 1
                    && word.box.bottom() <= layout.pageHeight)
            << qPrintable(where) << ": " << qPrintable(describe(word)) << " outside the title page's text area";
        const QString piece = readAs(word.text);
        EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&](const QString &e) { return e.contains(piece); }))
            << qPrintable(where) << ": " << qPrintable(describe(word)) << " is no field's word";
    }
    auto sorted = [](QString characters) {
        std::sort(characters.begin(), characters.end());
        return characters.toStdString();
    };
    EXPECT_EQ(sorted(drawnCharacters), sorted(expected.join(QString()))) << qPrintable(where);
}

/// Checks the sheets a title page takes from `firstPage` on: every word of the page once, each
/// within the text area of its sheet (between the margins, above the bottom margin), none drawn
/// over another.
void checkTitleSheets(const Poppler::Document &document, int firstPage, int sheets, const TitlePageInfo &titlePage,
                      const QString &what)
{
    const TitlePageLayout layout = TitlePageLayout::standard();
    QList<PdfWord> all;
    for (int sheet = 0; sheet < sheets; ++sheet) {
        const QList<PdfWord> words = testing::pageWords(document, firstPage + sheet);
        const QString where = what + QStringLiteral(" sheet %1").arg(sheet + 1);
        for (qsizetype i = 0; i < words.size(); ++i) {
            // Glyph boxes reach a little below the line box the layout counts.
            EXPECT_LE(words[i].box.bottom(), layout.pageHeight - layout.bottomMargin + 3)
                << qPrintable(where) << ": " << qPrintable(describe(words[i])) << " below the bottom margin";
            EXPECT_GE(words[i].box.top(), layout.topMargin - 3)
                << qPrintable(where) << ": " << qPrintable(describe(words[i])) << " above the top margin";
            for (qsizetype j = i + 1; j < words.size(); ++j) {
                EXPECT_FALSE(words[i].box.adjusted(1, 2, -1, -2).intersects(words[j].box.adjusted(1, 2, -1, -2)))
                    << qPrintable(where) << ": " << qPrintable(describe(words[i])) << " over "
                    << qPrintable(describe(words[j]));
            }
        }
        all += words;
    }
    checkTitlePage(all, titlePage, what);
}

void checkDocument(const QString &path, const Script &script, const QString &what)
{
    const auto document = testing::loadPdf(path);
    ASSERT_TRUE(document) << qPrintable(what);
    // A title page too tall for its paper takes as many sheets as its text needs; its words are
    // read over all of them.
    std::vector<int> sheets;
    for (const PaginatedPage &page : script.pages) {
        sheets.push_back(page.titlePage ? int(TitlePageSheets::split(*page.titlePage, TitlePageLayout::standard()).size())
                                        : 1);
    }
    ASSERT_EQ(document->numPages(), std::accumulate(sheets.begin(), sheets.end(), 0)) << qPrintable(what);
    int body = 0;
    int pdfPage = 0;
    for (size_t n = 0; n < script.pages.size(); ++n) {
        const PaginatedPage &page = script.pages[n];
        if (page.titlePage) {
            checkTitleSheets(*document, pdfPage, sheets.at(n), *page.titlePage, what + QStringLiteral(" title page"));
            pdfPage += sheets.at(n);
            continue;
        }
        checkBodyPage(testing::pageWords(*document, pdfPage++), page, what + QStringLiteral(" body page %1").arg(++body));
    }
}

class PrintedWords : public ::testing::TestWithParam<const char *>
{
};

TEST_P(PrintedWords, EveryWordReachesThePdfThePrintedPagesAndThePreviewInItsPlace)
{
    const QString path = QDir(QStringLiteral(TOLVEX_CORPUS_DIR)).filePath(QString::fromLatin1(GetParam()));
    ASSERT_TRUE(QFile::exists(path)) << GetParam();
    const Script script = openScript(path);

    // Pagination itself loses nothing and adds nothing but the continuation marks.
    EXPECT_EQ(pagesText(script.pages, idsOf(script.parsed.elements)).toStdString(),
              scriptText(script.parsed.elements).toStdString());

    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    checkDocument(exportedPdf(script, scratch.filePath(QStringLiteral("script.pdf"))), script, QStringLiteral("PDF"));
    checkDocument(printedPdf(script, scratch.filePath(QStringLiteral("printed.pdf"))), script, QStringLiteral("print"));
    checkDocument(previewPdf(script, scratch.filePath(QStringLiteral("preview.pdf"))), script, QStringLiteral("preview"));
}

TEST(PrintedWords, ATitleOfSeveralLinesKeepsItsCreditAndAuthorBelowIt)
{
    const Script script = typedScript(QStringLiteral("Title:\n"
                                                     "    The Long Night\n"
                                                     "    Of The Lighthouse\n"
                                                     "    Keeper And His\n"
                                                     "    Only Daughter\n"
                                                     "Credit: Written by\n"
                                                     "Author: Ann Writer\n"
                                                     "Draft date: May 1\n"
                                                     "\n"
                                                     "INT. LIGHTHOUSE - NIGHT\n"
                                                     "\n"
                                                     "The lamp turns.\n"));
    ASSERT_EQ(script.titlePage.title.count(u'\n'), 3);
    const QStringList titleWords = wordsOf(script.titlePage.title.toUpper());
    const QStringList creditWords = wordsOf(script.titlePage.credit + u' ' + script.titlePage.author);

    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const std::pair<QString, QString> drawings[] = {
        {QStringLiteral("PDF"), exportedPdf(script, scratch.filePath(QStringLiteral("script.pdf")))},
        {QStringLiteral("print"), printedPdf(script, scratch.filePath(QStringLiteral("printed.pdf")))},
        {QStringLiteral("preview"), previewPdf(script, scratch.filePath(QStringLiteral("preview.pdf")))},
        {QStringLiteral("Title Page tab"), titleTabPdf(script.titlePage, scratch.filePath(QStringLiteral("tab.pdf")))},
    };
    for (const auto &[what, path] : drawings) {
        const auto document = testing::loadPdf(path);
        ASSERT_TRUE(document) << qPrintable(what);
        double titleBottom = 0;
        double creditTop = 792;
        int titleFound = 0;
        int creditFound = 0;
        const QList<PdfWord> words = testing::pageWords(*document, 0);
        for (const PdfWord &word : words) {
            if (titleWords.contains(word.text)) {
                titleBottom = std::max(titleBottom, word.box.bottom());
                ++titleFound;
            } else if (creditWords.contains(word.text)) {
                creditTop = std::min(creditTop, word.box.top());
                ++creditFound;
            }
        }
        EXPECT_EQ(titleFound, titleWords.size()) << qPrintable(what);
        EXPECT_EQ(creditFound, creditWords.size()) << qPrintable(what);
        EXPECT_LT(titleBottom, creditTop) << qPrintable(what) << ": the title's last line runs into the credit";
        // Nothing on the page is drawn over anything else.
        for (qsizetype i = 0; i < words.size(); ++i) {
            for (qsizetype j = i + 1; j < words.size(); ++j) {
                EXPECT_FALSE(words[i].box.adjusted(1, 2, -1, -2).intersects(words[j].box.adjusted(1, 2, -1, -2)))
                    << qPrintable(what) << ": " << qPrintable(describe(words[i])) << " over "
                    << qPrintable(describe(words[j]));
            }
        }
    }
    checkDocument(drawings[0].second, script, drawings[0].first);
    checkDocument(drawings[1].second, script, drawings[1].first);
    checkDocument(drawings[2].second, script, drawings[2].first);
}

/// A field of `count` numbered lines, each starting with `word`.
QString numberedLines(const QString &word, int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1 %2").arg(word).arg(i);
    return lines.join(u'\n');
}

TEST(PrintedWords, EveryLineOfALongTitlePageFieldPrintsOnASheetOfItsOwnWithNothingOverlapping)
{
    struct Case
    {
        const char *name;
        QString TitlePageInfo::*field;
        QString text;
    };
    // A cast list set as the contact block, as Final Draft files carry one; a title so long that
    // the credit block and the bottom row no longer fit under it on the first sheet.
    const Case cases[] = {
        {"a contact block of 37 lines", &TitlePageInfo::contact,
         QStringLiteral("Oregon Shakespeare Festival\n") + numberedLines(QStringLiteral("Player"), 36)},
        {"a title of 32 lines", &TitlePageInfo::title, numberedLines(QStringLiteral("Title"), 32)},
        {"a title of 28 lines", &TitlePageInfo::title, numberedLines(QStringLiteral("Title"), 28)},
        {"a revision stack of 30 lines", &TitlePageInfo::revision, numberedLines(QStringLiteral("Revised"), 30)},
        {"notes of 60 lines", &TitlePageInfo::notes, numberedLines(QStringLiteral("Note"), 60)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Script script;
        script.titlePage.title = QStringLiteral("Harbour Lights");
        script.titlePage.credit = QStringLiteral("Written by");
        script.titlePage.author = QStringLiteral("Mara Quinn");
        script.titlePage.contact = QStringLiteral("Mara Quinn\n14 Pier Road");
        script.titlePage.draftDate = QStringLiteral("Draft 3");
        script.titlePage.*c.field = c.text;
        script.parsed = FountainParser::parseBody(QStringLiteral("INT. LIGHTHOUSE - NIGHT\n\nThe lamp turns.\n"));
        script.parsed.titlePage = script.titlePage;
        script.pages =
            PaginationEngine::paginate(script.parsed.elements, script.titlePage, PageGeometry::standard(), false);
        const int sheets = int(TitlePageSheets::split(script.titlePage, TitlePageLayout::standard()).size());
        ASSERT_GE(sheets, 2);

        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const std::pair<QString, QString> drawings[] = {
            {QStringLiteral("PDF"), exportedPdf(script, scratch.filePath(QStringLiteral("script.pdf")))},
            {QStringLiteral("print"), printedPdf(script, scratch.filePath(QStringLiteral("printed.pdf")))},
            {QStringLiteral("preview"), previewPdf(script, scratch.filePath(QStringLiteral("preview.pdf")))},
            {QStringLiteral("Title Page tab"), titleTabPdf(script.titlePage, scratch.filePath(QStringLiteral("tab.pdf")))},
        };
        for (const auto &[what, path] : drawings) {
            const auto document = testing::loadPdf(path);
            ASSERT_TRUE(document) << qPrintable(what);
            const bool tab = what == QStringLiteral("Title Page tab");
            ASSERT_EQ(document->numPages(), sheets + (tab ? 0 : 1)) << qPrintable(what);
            checkTitleSheets(*document, 0, sheets, script.titlePage, what);
        }
    }
}

/// The words of a Final Draft file's title page as the file holds them: the text runs of every
/// paragraph of a "TitlePage" element's "Content" (its header and footer are no part of it).
QStringList finalDraftTitlePageWords(const QByteArray &fdx)
{
    QXmlStreamReader reader(fdx);
    QStringList open;
    QString text;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            open << reader.name().toString();
            if (open.size() >= 3 && open.at(open.size() - 3) == u"TitlePage" && open.at(open.size() - 2) == u"Content"
                && open.last() == u"Paragraph")
                text += u'\n';
        } else if (reader.isEndElement()) {
            open.removeLast();
        } else if (reader.isCharacters()) {
            const qsizetype content = open.lastIndexOf(QStringLiteral("Content"));
            if (content >= 1 && open.at(content - 1) == u"TitlePage" && content + 1 < open.size()
                && open.at(content + 1) == u"Paragraph" && open.last() == u"Text")
                text += reader.text();
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return wordsOf(text);
}

TEST(PrintedWords, EveryWordOfEachCorpusTitlePageReachesThePdf)
{
    // Fountain and Final Draft files alike, the real-world ones included: the title page's sheets
    // hold every word of every field; a Final Draft title page's words are taken from the file.
    QStringList files = testsupport::corpusFiles(QString(), {QStringLiteral("*.fountain"), QStringLiteral("*.fdx")});
    int titled = 0;
    for (const QString &path : std::as_const(files)) {
        SCOPED_TRACE(path.toStdString());
        Script script = openScript(path);
        const bool finalDraft = path.endsWith(QStringLiteral(".fdx"));
        const QStringList fileWords =
            finalDraft ? finalDraftTitlePageWords(testsupport::corpusBytes(path)) : QStringList();
        if (!script.pages.front().titlePage) {
            EXPECT_EQ(fileWords, QStringList()) << "the file's title page is lost";
            continue;
        }
        ++titled;
        // Only the title page is drawn: the body pages are the corpus body test's.
        script.pages.resize(1);
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const auto document = testing::loadPdf(exportedPdf(script, scratch.filePath(QStringLiteral("title.pdf"))));
        ASSERT_TRUE(document);
        const int sheets = document->numPages();
        checkTitleSheets(*document, 0, sheets, script.titlePage, QStringLiteral("PDF"));

        if (!finalDraft)
            continue;
        QStringList printed;
        for (int sheet = 0; sheet < sheets; ++sheet) {
            for (const PdfWord &word : testing::pageWords(*document, sheet))
                printed << readAs(word.text).toCaseFolded();
        }
        for (const QString &word : fileWords) {
            // The title prints in capitals.
            const qsizetype at = printed.indexOf(readAs(word).toCaseFolded());
            EXPECT_GE(at, 0) << "'" << word.toStdString() << "' of the file's title page is not printed";
            if (at >= 0)
                printed.removeAt(at);
        }
    }
    EXPECT_GT(titled, 10);
}

TEST(PrintedWords, AFinalDraftTitlePagePrintsItsCreditsTogetherInTheOrderTyped)
{
    const auto centred = [](const QByteArrayList &lines) {
        QByteArray paragraphs;
        for (const QByteArray &line : lines)
            paragraphs += "<Paragraph Alignment=\"Center\"><Text>" + line + "</Text></Paragraph>";
        return paragraphs;
    };
    const struct
    {
        const char *name;
        QByteArrayList typed;
        QStringList printed;
    } cases[] = {
        {"a novelist after the line that credits the novel",
         {"Moreau", "Written by", "March Monday", "Based on the novel by", "John Doe"},
         {"MOREAU", "Written by", "March Monday", "Based on the novel by", "John Doe"}},
        {"a further credit after the author",
         {"Farmland", "Written by", "Jo Park", "Story by", "John Doe"},
         {"FARMLAND", "Written by", "Jo Park", "Story by", "John Doe"}},
        {"a title in the words of a source",
         {"BASED ON A TRUE STORY", "Written by", "Jo Park"},
         {"BASED ON A TRUE STORY", "Written by", "Jo Park"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        const QString path = scratch.filePath(QStringLiteral("Typed.fdx"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><FinalDraft><Content>"
                   "<Paragraph Type=\"Action\"><Text>The lamp turns.</Text></Paragraph></Content>"
                   "<TitlePage><Content>" + centred(c.typed) + "</Content></TitlePage></FinalDraft>");
        file.close();
        const Script script = openScript(path);
        const auto document = testing::loadPdf(exportedPdf(script, scratch.filePath(QStringLiteral("script.pdf"))));
        ASSERT_TRUE(document);
        // The lines as read down the title page, each a few line boxes at most below the one
        // before it: the credits stand together, none left for the notes at the foot of the page.
        QStringList lines;
        QList<double> tops;
        for (const PdfWord &word : inReadingOrder(testing::pageWords(*document, 0))) {
            if (!tops.isEmpty() && qAbs(word.box.top() - tops.last()) <= 4.0) {
                lines.last() += u' ' + word.text;
                continue;
            }
            lines << word.text;
            tops << word.box.top();
        }
        EXPECT_EQ(lines.join(QStringLiteral(" / ")).toStdString(), c.printed.join(QStringLiteral(" / ")).toStdString());
        for (qsizetype i = 1; i < tops.size(); ++i)
            EXPECT_LE(tops.at(i) - tops.at(i - 1), 3 * TitlePageLayout::standard().creditLineSpacing) << i;
    }
}

/// The lines of a body page's text as poppler reads them, top to bottom, without the page number.
QStringList bodyLines(const Poppler::Document &document, int page)
{
    QList<PdfWord> words = testing::pageWords(document, page);
    words.removeIf([](const PdfWord &word) { return word.box.bottom() < PageGeometry::standard().topMargin - 4; });
    QStringList lines;
    std::optional<double> lastMiddle;
    for (const PdfWord &word : inReadingOrder(words)) {
        if (lastMiddle && qAbs(word.box.center().y() - *lastMiddle) <= 4.0) {
            lines.last() += u' ' + word.text;
            continue;
        }
        lines << word.text;
        lastMiddle = word.box.center().y();
    }
    return lines;
}

TEST(PrintedWords, ALongSpeechWithAnAsideGoesOnOverThePageFromBeforeTheAside)
{
    // Thirty lines of action, then a speech of thirteen lines, "(Pause)" and one long sentence
    // of which not a line fits at the foot of the page: the page ends above the aside with
    // "(MORE)", and the speech goes on under the continued cue.
    QStringList action;
    for (int i = 1; i <= 30; ++i)
        action << QStringLiteral("The storm beats on the glass, hour %1.").arg(i);
    QStringList before;
    for (int i = 1; i <= 13; ++i)
        before << QStringLiteral("I kept the lamp lit upon night %1.").arg(i, 2, 10, QChar(u'0'));
    const QString after = QString(QStringLiteral("and the sea kept on rising ")).repeated(18) + QStringLiteral("until dawn.");
    const Script script = typedScript(QStringLiteral("INT. LIGHTHOUSE - NIGHT\n\n") + action.join(u'\n')
                                      + QStringLiteral("\n\nKEEPER\n") + before.join(u' ')
                                      + QStringLiteral("\n(Pause)\n") + after + u'\n');
    ASSERT_EQ(script.pages.size(), 2u);

    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const std::pair<QString, QString> drawings[] = {
        {QStringLiteral("PDF"), exportedPdf(script, scratch.filePath(QStringLiteral("script.pdf")))},
        {QStringLiteral("print"), printedPdf(script, scratch.filePath(QStringLiteral("printed.pdf")))},
        {QStringLiteral("preview"), previewPdf(script, scratch.filePath(QStringLiteral("preview.pdf")))},
    };
    for (const auto &[what, path] : drawings) {
        const auto document = testing::loadPdf(path);
        ASSERT_TRUE(document) << qPrintable(what);
        ASSERT_EQ(document->numPages(), 2) << qPrintable(what);
        const QStringList first = bodyLines(*document, 0);
        ASSERT_GE(first.size(), 3) << qPrintable(what);
        EXPECT_EQ(first.last(), QStringLiteral("(MORE)")) << qPrintable(what);
        EXPECT_EQ(first.at(first.size() - 2).toStdString(), before.last().toStdString()) << qPrintable(what);
        const QStringList second = bodyLines(*document, 1);
        ASSERT_GE(second.size(), 3) << qPrintable(what);
        EXPECT_EQ(second.at(0), QStringLiteral("KEEPER (CONT'D)")) << qPrintable(what);
        EXPECT_EQ(second.at(1), QStringLiteral("(Pause)")) << qPrintable(what);
        EXPECT_TRUE(second.at(2).startsWith(QStringLiteral("and the sea"))) << qPrintable(what);
        checkDocument(path, script, what);
    }
}

/// A line of exactly `cells` characters that ends in `last` (words, then one word padded to fill
/// the line), then `rest` on the next line.
QString columnFilling(int cells, QChar last, const QString &opening, const QString &rest)
{
    static const QStringList words = {QStringLiteral("turning"), QStringLiteral("to"), QStringLiteral("the"),
                                      QStringLiteral("arm"), QStringLiteral("and"), QStringLiteral("then")};
    QString line = opening;
    for (int k = 0; line.size() + words[k % words.size()].size() + 4 <= cells; ++k)
        line += words[k % words.size()] + u' ';
    line += QString(cells - line.size() - 1, u'o') + last;
    return line + u' ' + rest;
}

/// A scene for every letter: each kind of element, and both columns of a dual-dialogue block, with
/// a first line that fills its column to the last cell and ends in that letter.
std::vector<FountainElement> columnFillingScript()
{
    const auto cellsOf = [](int width) { return PaginationEngine::charactersPerLine(width); };
    const auto element = [](Type type, QString text, bool dual = false) {
        FountainElement made(type, std::move(text));
        made.dual = dual;
        return made;
    };
    const QString rest = QStringLiteral("and then away");
    std::vector<FountainElement> elements;
    for (const QChar last : QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
        const int wide = cellsOf(columnWidth(Type::action));
        const int speech = cellsOf(columnWidth(Type::dialogue));
        const int aside = cellsOf(columnWidth(Type::parenthetical));
        const int dual = cellsOf(dualDialogueColumnWidth);
        elements.push_back(element(Type::sceneHeading, columnFilling(wide, last, QStringLiteral("INT. "), rest)));
        elements.push_back(element(Type::action, columnFilling(wide, last, QString(), rest)));
        elements.push_back(element(Type::character, columnFilling(speech, last, QString(), QStringLiteral("ANNA"))));
        elements.push_back(element(Type::parenthetical, columnFilling(aside, last, QStringLiteral("("), rest + u')')));
        elements.push_back(element(Type::dialogue, columnFilling(speech, last, QString(), rest)));
        elements.push_back(element(Type::lyrics, columnFilling(wide, last, QString(), rest)));
        elements.push_back(element(Type::transition, columnFilling(wide, last, QString(), QStringLiteral("CUT TO:"))));
        elements.push_back(element(Type::centered, columnFilling(wide, last, QString(), rest)));
        elements.push_back(element(Type::character, columnFilling(dual, last, QString(), QStringLiteral("BO"))));
        elements.push_back(element(Type::parenthetical, columnFilling(dual, last, QStringLiteral("("), rest + u')')));
        elements.push_back(element(Type::dialogue, columnFilling(dual, last, QString(), rest)));
        elements.push_back(element(Type::character, columnFilling(dual, last, QString(), QStringLiteral("CY")), true));
        elements.push_back(element(Type::dialogue, columnFilling(dual, last, QString(), rest)));
    }
    return elements;
}

TEST(PrintedWords, LinesThatFillTheirColumnKeepEveryWordWhateverLetterEndsThem)
{
    Script script;
    script.parsed.elements = columnFillingScript();
    script.pages = PaginationEngine::paginate(script.parsed.elements, std::nullopt, PageGeometry::standard(), false);
    ASSERT_FALSE(script.pages.empty());
    // The elements fill their columns as meant: two lines, the first taking the whole column
    // (the last five of each scene make the dual-dialogue block).
    constexpr size_t perScene = 13;
    for (size_t i = 0; i < script.parsed.elements.size(); ++i) {
        const FountainElement &element = script.parsed.elements[i];
        const int width = i % perScene >= perScene - 5 ? dualDialogueColumnWidth : columnWidth(element.type);
        ASSERT_EQ(PaginationEngine::setTextHeight(element.type, element.text, width), 24) << qPrintable(element.text);
    }

    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    checkDocument(exportedPdf(script, scratch.filePath(QStringLiteral("script.pdf"))), script, QStringLiteral("PDF"));
    checkDocument(printedPdf(script, scratch.filePath(QStringLiteral("printed.pdf"))), script, QStringLiteral("print"));
    checkDocument(previewPdf(script, scratch.filePath(QStringLiteral("preview.pdf"))), script, QStringLiteral("preview"));
}

TEST(PrintedWords, AFaceWiderThanTheGridIsFittedIntoTheCellsItsLinesWereCountedIn)
{
    // Where the body font is missing, a stand-in face may draw wider than 0.6 em; the lines were
    // counted on the grid all the same, so each is fitted into its column rather than run past it.
    Script script;
    script.parsed.elements = columnFillingScript();
    script.pages = PaginationEngine::paginate(script.parsed.elements, std::nullopt, PageGeometry::standard(), false);
    PageGeometry wide = PageGeometry::standard();
    wide.bodyFontName = QStringLiteral("DejaVu Sans");
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString path = scratch.filePath(QStringLiteral("wide.pdf"));
    ASSERT_TRUE(PDFExporter::export_(script.pages, path, wide, TitlePageLayout::standard(), HeaderFooterStyle::standard(),
                                     std::nullopt, std::nullopt, {}));
    checkDocument(path, script, QStringLiteral("PDF in a wide face"));
}

TEST(PrintedWords, CharactersTheBodyFontLacksStayWithinTheCellsTheyWereCountedIn)
{
    // Lines are counted on the character grid whatever face draws them; glyphs that stand in for
    // the body font (wider Cyrillic and Greek, symbols, East Asian text) still keep to their column.
    Script script =
        openScript(QDir(QStringLiteral(TOLVEX_TEST_DATA_DIR)).filePath(QStringLiteral("screenplay/mixed_scripts.fountain")));
    // Invisible characters (zero-width spaces, soft hyphens) and emoji, which no font here may
    // draw, never come back from a PDF reader; the elements that hold them are left out.
    const auto readBack = [](const FountainElement &element) {
        return std::none_of(element.text.begin(), element.text.end(), [](QChar c) {
            return c.category() == QChar::Other_Format || c.isSurrogate();
        });
    };
    std::erase_if(script.parsed.elements, [&](const FountainElement &element) { return !readBack(element); });
    script.pages = PaginationEngine::paginate(script.parsed.elements, script.titlePage, PageGeometry::standard(), false);
    ASSERT_GT(script.pages.size(), 5u);
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    checkDocument(exportedPdf(script, scratch.filePath(QStringLiteral("script.pdf"))), script, QStringLiteral("PDF"));
    checkDocument(printedPdf(script, scratch.filePath(QStringLiteral("printed.pdf"))), script, QStringLiteral("print"));
    checkDocument(previewPdf(script, scratch.filePath(QStringLiteral("preview.pdf"))), script, QStringLiteral("preview"));
}

/// A font configuration that sees only the fonts `scripts/setup-deps.sh` installs on a fresh
/// Debian machine (Courier Prime, DejaVu's core faces, WenQuanYi Micro Hei), with a cache of its
/// own; nullopt where they are not installed where Debian puts them.
std::optional<QString> freshMachineFontConfig(const QTemporaryDir &scratch)
{
    const QString courierPrime = QStringLiteral("/usr/share/fonts/opentype/courier-prime");
    const QString wenQuanYi = QStringLiteral("/usr/share/fonts/truetype/wqy");
    const QDir dejaVu(QStringLiteral("/usr/share/fonts/truetype/dejavu"));
    // The core package's files: the extra faces share their folder, so the core ones are linked
    // into a folder of their own.
    const QStringList dejaVuCore = {QStringLiteral("DejaVuSans.ttf"),      QStringLiteral("DejaVuSans-Bold.ttf"),
                                    QStringLiteral("DejaVuSansMono.ttf"),  QStringLiteral("DejaVuSansMono-Bold.ttf"),
                                    QStringLiteral("DejaVuSerif.ttf"),     QStringLiteral("DejaVuSerif-Bold.ttf")};
    if (!QDir(courierPrime).exists() || !QDir(wenQuanYi).exists())
        return std::nullopt;
    const QString core = scratch.filePath(QStringLiteral("dejavu-core"));
    if (!QDir().mkpath(core))
        return std::nullopt;
    for (const QString &file : dejaVuCore) {
        if (!QFile::link(dejaVu.filePath(file), QDir(core).filePath(file)))
            return std::nullopt;
    }
    QString config = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                    "<fontconfig>\n");
    for (const QString &folder : {courierPrime, core, wenQuanYi})
        config += QStringLiteral("  <dir>%1</dir>\n").arg(folder);
    config += QStringLiteral("  <cachedir>%1</cachedir>\n").arg(scratch.filePath(QStringLiteral("cache")));
    config += QStringLiteral("  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n");
    config += QStringLiteral("  <include ignore_missing=\"yes\">%1</include>\n")
                  .arg(QDir(QStringLiteral(TOLVEX_TEST_DATA_DIR))
                           .absoluteFilePath(QStringLiteral("../../scripts/fontconfig/60-tolvex-courier-prime.conf")));
    config += QStringLiteral("</fontconfig>\n");
    const QString path = scratch.filePath(QStringLiteral("fresh.conf"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    file.write(config.toUtf8());
    if (!file.commit())
        return std::nullopt;
    return path;
}

TEST(PrintedWords, AFreshMachinePrintsTheMixedScriptAsThisOneDoes)
{
    // Fonts are read once per process, so the mixed script is printed and read back in a child run
    // of this program that sees only the fonts a fresh machine has: a letter written with its
    // accent prints as the body font's composed letter there too, whole in its word.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const std::optional<QString> fresh = freshMachineFontConfig(scratch);
    if (!fresh)
        GTEST_SKIP() << "the fonts the setup script installs are not where Debian puts them";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), *fresh);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PrintedWords.CharactersTheBodyFontLacksStayWithinTheCellsTheyWereCountedIn")});
    ASSERT_TRUE(child.waitForFinished(180000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST(PrintedWords, FinalDraftTextPrintsAsTheFileSaysItInThePdfAndThePreview)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString path = scratch.filePath(QStringLiteral("Markup.fdx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><FinalDraft><Content>"
               "<Paragraph Type=\"Action\"><Text>See 220px-Ernest_Rutherford_cropped.jpg</Text></Paragraph>"
               "<Paragraph Type=\"Action\"><Text>2*3*4 = 24 [[not a note]] /* this */</Text></Paragraph>"
               "<Paragraph Type=\"Action\"><Text>SHAG</Text></Paragraph>"
               "<Paragraph Type=\"Dialogue\"><Text>I need a </Text><Text Style=\"Italic\">pass_2*</Text></Paragraph>"
               "</Content></FinalDraft>");
    file.close();
    const Script script = openScript(path);
    const QStringList expected = {QStringLiteral("See 220px-Ernest_Rutherford_cropped.jpg"),
                                  QStringLiteral("2*3*4 = 24 [[not a note]] /* this */"), QStringLiteral("SHAG"),
                                  QStringLiteral("I need a pass_2*")};
    ASSERT_EQ(script.pages.size(), 1u);
    for (const QString &pdf : {exportedPdf(script, scratch.filePath(QStringLiteral("script.pdf"))),
                               previewPdf(script, scratch.filePath(QStringLiteral("preview.pdf")))}) {
        const auto document = testing::loadPdf(pdf);
        ASSERT_TRUE(document);
        // The lines in order (the preview numbers its first page), the cue set in from its speech.
        QStringList lines = testing::pageLines(*document, 0);
        lines.removeAll(QStringLiteral("1."));
        EXPECT_EQ(lines, expected) << qPrintable(pdf);
        const testing::PdfWord cue = testing::findWord(*document, 0, QStringLiteral("SHAG"));
        const testing::PdfWord speech = testing::findWord(*document, 0, QStringLiteral("need"));
        EXPECT_GT(cue.box.left(), speech.box.left()) << qPrintable(pdf);
    }
}

// A line prints what the writer typed: the markers meant as characters, the escaped ones and an
// escaped note opening reach the PDF and the preview, and only paired markers are left out. The
// same lines are held against the formatter and the editor.
TEST(PrintedWords, EveryLineOfTheMarkupTablePrintsWhatTheWriterTyped)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString heading = QStringLiteral("INT. ROOM - DAY");
    int n = 0;
    std::vector<inline_cases::InlineMarkupCase> cases = inline_cases::inlineMarkupCases();
    for (inline_cases::InlineMarkupCase &c : inline_cases::notesOverLinesCases())
        cases.push_back(std::move(c));
    for (const inline_cases::InlineMarkupCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Script script = typedScript(heading + QStringLiteral("\n\n!") + c.typed + u'\n');
        ASSERT_EQ(script.pages.size(), 1u);
        const std::string expected = readAs(heading + inline_cases::printedText(c.runs)).toStdString();
        ++n;
        for (const QString &pdf : {exportedPdf(script, scratch.filePath(QStringLiteral("script-%1.pdf").arg(n))),
                                   previewPdf(script, scratch.filePath(QStringLiteral("preview-%1.pdf").arg(n)))}) {
            const auto document = testing::loadPdf(pdf);
            ASSERT_TRUE(document);
            QStringList lines = testing::pageLines(*document, 0);
            lines.removeAll(QStringLiteral("1."));
            EXPECT_EQ(readAs(lines.join(QString())).toStdString(), expected) << qPrintable(pdf);
        }
    }
}

// A marker pairs within its line on every paper the script goes out on, whatever the paragraph:
// one left open where the writer's line ends prints as the character it was typed as.
TEST(PrintedWords, AMarkerLeftOpenAtALinesEndPrintsAsTypedInEveryKindOfParagraph)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const Script script = typedScript(QStringLiteral("Title:\n    _Night\n    Ferry_\n\n"
                                                     "INT. ROOM - DAY\n\n"
                                                     "She *walks\nslowly* home.\n\n"
                                                     "MARA\nI *really\nmean* it.\n\n"
                                                     "~*La la\n~la* la\n\n"
                                                     "Then *one* and\n**two** styled.\n"));
    const QStringList expected = {QStringLiteral("_NIGHT"), QStringLiteral("FERRY_"), QStringLiteral("She *walks"),
                                  QStringLiteral("slowly* home."), QStringLiteral("I *really"), QStringLiteral("mean* it."),
                                  QStringLiteral("*La la"), QStringLiteral("la* la"), QStringLiteral("Then one and"),
                                  QStringLiteral("two styled.")};
    for (const QString &pdf : {exportedPdf(script, scratch.filePath(QStringLiteral("script.pdf"))),
                               printedPdf(script, scratch.filePath(QStringLiteral("printed.pdf"))),
                               previewPdf(script, scratch.filePath(QStringLiteral("preview.pdf")))}) {
        const auto document = testing::loadPdf(pdf);
        ASSERT_TRUE(document);
        QStringList lines;
        for (int page = 0; page < document->numPages(); ++page)
            lines << testing::pageLines(*document, page);
        for (const QString &line : expected)
            EXPECT_TRUE(lines.contains(line)) << qPrintable(pdf) << ": " << qPrintable(line) << " in\n"
                                              << qPrintable(lines.join(u'\n'));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, PrintedWords,
    ::testing::Values("fountain/aw-samples-brick_and_steel.fountain", "fountain/aw-samples-my_living_memory.fountain",
                      "fountain/aw-samples-printing_trouble.fountain", "fountain/aw-test-client.fountain",
                      "fountain/aw-test-cyrillic.fountain", "fountain/aw-test-jp.fountain",
                      "fountain/aw-test-sc.fountain", "fountain/aw-test-test.fountain",
                      "fountain/eb-cyber_bob-Cyber_Bob_ep00001.fountain",
                      "fountain/eb-cyber_bob-Cyber_Bob_ep00003.fountain",
                      "fountain/eb-cyber_bob-Cyber_Bob_epAsparagusConcrete.fountain",
                      "fountain/eb-cyber_bob-Cyber_Bob_epEighteenBoogersOfDeath.fountain",
                      "fountain/eb-cyber_bob-Cyber_Bob_epLocalTransDimensionalRift.fountain",
                      "fountain/eb-cyber_bob-Cyber_Bob_epReconfigurePantsForFlight.fountain",
                      "fountain/eb-cyber_bob-Cyber_Bob_epSithSuperInformalLanguage.fountain",
                      "fountain/eb-cyber_bob-Cyber_Bob_epTalkADinosaurOutOfEatingYou.fountain",
                      "fountain/eb-cyber_bob-Cyber_Bob_epWinDebateAgainstLincoln.fountain",
                      "fountain/eb-screenplay_template.fountain", "fountain/eb-the_pulpit-pulpit__fire.fountain",
                      "fountain/eb-various-ASCENT_TO_GURU_PEAK.fountain",
                      "fountain/eb-various-As_I_Am_a_Cat_I_Eat_Mice.fountain",
                      "fountain/eb-various-THE_PLASTIC_SOUL_OF_A_NOTE.fountain", "fdx/aw-test-header_note.fdx",
                      "fdx/aw-test-header_note.fountain", "fdx/aw-test-note.fdx", "fdx/aw-test-note.fountain",
                      "fdx/aw-test-synopsis.fdx", "fdx/aw-test-synopsis.fountain", "fdx/rsdoiel-sample-01.fdx",
                      "fdx/rsdoiel-sample-01.fountain", "fdx/rsdoiel-sample-02.fdx",
                      "fdx/rsdoiel-sample-02.fountain", "fdx/rsdoiel-sample-03.fdx",
                      "fdx/rsdoiel-sample-03.fountain", "fdx/rsdoiel-sample-04.fdx",
                      "fdx/rsdoiel-sample-04.fountain", "fdx/rsdoiel-sample-05.fdx",
                      "fdx/rsdoiel-sample-05.fountain", "fdx/rsdoiel-sample-06.fdx",
                      "fdx/rsdoiel-sample-06.fountain", "long-120.fountain", "long-300.fountain"),
    [](const ::testing::TestParamInfo<const char *> &info) {
        QString name = QString::fromLatin1(info.param);
        for (QChar &c : name) {
            if (!c.isLetterOrNumber())
                c = u'_';
        }
        return name.toStdString();
    });

} // namespace
} // namespace tolvex
