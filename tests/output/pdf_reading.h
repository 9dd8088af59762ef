// Reads PDFs back for the output tests: pages, sizes, words and their boxes, fonts.
#pragma once

#include <poppler-qt6.h>

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>

namespace tolvex::testing {

/// One word poppler found on a page, with its box in points from the page's top-left corner.
struct PdfWord
{
    QString text;
    QRectF box;
};

/// Loads a PDF; null when poppler cannot read it.
inline std::unique_ptr<Poppler::Document> loadPdf(const QString &path)
{
    return Poppler::Document::load(path);
}

inline QSizeF pageSize(const Poppler::Document &document, int pageIndex)
{
    const std::unique_ptr<Poppler::Page> page = document.page(pageIndex);
    return page ? page->pageSizeF() : QSizeF();
}

inline QList<PdfWord> pageWords(const Poppler::Document &document, int pageIndex)
{
    QList<PdfWord> words;
    const std::unique_ptr<Poppler::Page> page = document.page(pageIndex);
    if (!page)
        return words;
    for (const std::unique_ptr<Poppler::TextBox> &box : page->textList())
        words.append({box->text(), box->boundingBox()});
    return words;
}

/// The page's text as poppler lays it out in reading order, lines separated by "\n".
inline QString pageText(const Poppler::Document &document, int pageIndex)
{
    const std::unique_ptr<Poppler::Page> page = document.page(pageIndex);
    return page ? page->text(QRectF()) : QString();
}

/// Every page's text in reading order, each followed by a line feed; empty when poppler cannot
/// read the file.
inline QString pdfText(const QString &path)
{
    const std::unique_ptr<Poppler::Document> pdf = loadPdf(path);
    if (!pdf)
        return {};
    QString text;
    for (int i = 0; i < pdf->numPages(); ++i)
        text += pageText(*pdf, i) + u'\n';
    return text;
}

/// The words of a page grouped into lines by their vertical position, top to bottom and left to
/// right within a line.
inline QStringList pageLines(const Poppler::Document &document, int pageIndex)
{
    QList<PdfWord> words = pageWords(document, pageIndex);
    std::stable_sort(words.begin(), words.end(), [](const PdfWord &a, const PdfWord &b) {
        if (qAbs(a.box.top() - b.box.top()) > 2.0)
            return a.box.top() < b.box.top();
        return a.box.left() < b.box.left();
    });
    QStringList lines;
    double lastTop = -1000;
    for (const PdfWord &word : words) {
        if (lines.isEmpty() || qAbs(word.box.top() - lastTop) > 2.0) {
            lines.append(word.text);
            lastTop = word.box.top();
        } else {
            lines.last() += u' ' + word.text;
        }
    }
    return lines;
}

/// The first word on the page with exactly this text, or an empty word.
inline PdfWord findWord(const Poppler::Document &document, int pageIndex, const QString &text)
{
    for (const PdfWord &word : pageWords(document, pageIndex)) {
        if (word.text == text)
            return word;
    }
    return {};
}

} // namespace tolvex::testing
