/*
 * Builds a Word document by hand from a header list and rows of text. exportDocx asks documentXML
 * for the main part, adds two fixed parts that tell a reader where to find it and what it is,
 * packs the three with ZipStoredWriter and writes the archive in one atomic step. Text from the
 * caller reaches the XML through run, which escapes it; the markup around it is joined as plain
 * strings, so new text must take the same way.
 */
#include "casting/cast_grid_docx_exporter.h"

#include "core/atomic_file.h"

#include "core/stored_zip_writer.h"

#include <QSaveFile>

#include <algorithm>

namespace tolvex::CastGridDocxExporter {

namespace {

// The text width is the page width set in documentXML less its side margins, 15840 - 2 * 720 =
// 14400. A change to the page size or the margins there needs a matching change here.
constexpr qsizetype kTextWidth = 14400;
constexpr qsizetype kColumnWidth = 1700;

const char kDeclaration[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";

QByteArray contentTypes()
{
    // The override must name the same part path that exportDocx stores and packageRelationships
    // points to. If one of the three differs, a reader cannot find or recognise the main document.
    return QByteArray(kDeclaration) + '\n'
           + R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
             R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
             R"(<Default Extension="xml" ContentType="application/xml"/>)"
             R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
             R"(</Types>)";
}

QByteArray packageRelationships()
{
    return QByteArray(kDeclaration) + '\n'
           + R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
             R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
             R"(</Relationships>)";
}

// The properties are inserted as raw markup and must be well formed; only the text is escaped. The
// space attribute keeps leading and trailing blanks, which would otherwise be dropped.
QString run(const QString &properties, const QString &text)
{
    return QStringLiteral("<w:r><w:rPr>") + properties + QStringLiteral("</w:rPr><w:t xml:space=\"preserve\">")
           + escaped(text) + QStringLiteral("</w:t></w:r>");
}

QString cell(const QString &text, bool bold)
{
    // Sizes are in half-points, so 20 is 10 pt. The second size element covers complex scripts
    // such as Arabic, which do not follow the first.
    const QString properties = (bold ? QStringLiteral("<w:b/>") : QString())
                               + QStringLiteral("<w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/>");
    return QStringLiteral("<w:tc><w:p>") + run(properties, text) + QStringLiteral("</w:p></w:tc>");
}

} // namespace

QString escaped(const QString &text)
{
    // A character XML 1.0 cannot hold (a C0 control other than tab and line breaks, a lone
    // surrogate, U+FFFE or U+FFFF) would make the whole document unreadable, so it is dropped.
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character beyond U+FFFF takes two units that are valid only together, so the pair is
        // copied whole and the index moves past its second half. A half without its partner falls
        // through to the test below and is dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result += c;
            result += text.at(++i);
            continue;
        }
        const bool allowed = c == u'\t' || c == u'\n' || c == u'\r'
                             || (c.unicode() >= 0x20 && !c.isSurrogate() && c.unicode() < 0xFFFE);
        if (allowed)
            result += c;
    }
    // The ampersand must be replaced first. Done later, it would also hit the entities just
    // inserted and turn "&lt;" into "&amp;lt;".
    result.replace(u'&', QStringLiteral("&amp;"));
    result.replace(u'<', QStringLiteral("&lt;"));
    result.replace(u'>', QStringLiteral("&gt;"));
    result.replace(u'"', QStringLiteral("&quot;"));
    return result;
}

QString tableGrid(qsizetype columnCount, qsizetype flexColumnIndex)
{
    if (columnCount < 2)
        return QStringLiteral("<w:tblGrid><w:gridCol w:w=\"%1\"/></w:tblGrid>").arg(kTextWidth);
    const qsizetype flex = std::clamp<qsizetype>(flexColumnIndex, 0, columnCount - 1);
    // With 5 columns the flex column gets 14400 - 4 * 1700 = 7600. With 9 the rest would be 800,
    // so the minimum of 1700 applies and the grid adds up to 15300, wider than the text area.
    const qsizetype flexWidth = std::max(kColumnWidth, kTextWidth - kColumnWidth * (columnCount - 1));
    QString grid = QStringLiteral("<w:tblGrid>");
    for (qsizetype column = 0; column < columnCount; ++column)
        grid += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(column == flex ? flexWidth : kColumnWidth);
    return grid + QStringLiteral("</w:tblGrid>");
}

QString documentXML(const QStringList &headers, const std::vector<QStringList> &rows, qsizetype flexColumnIndex,
                    bool boldsFirstColumn, const QString &title, const std::optional<QString> &subtitle)
{
    QString xml = QString::fromLatin1(kDeclaration)
                  + QStringLiteral("<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>");
    if (!title.isEmpty()) {
        xml += QStringLiteral("<w:p><w:pPr><w:spacing w:after=\"40\"/></w:pPr>")
               + run(QStringLiteral("<w:b/><w:sz w:val=\"26\"/><w:szCs w:val=\"26\"/>"), title) + QStringLiteral("</w:p>");
    }
    if (subtitle && !subtitle->isEmpty()) {
        xml += QStringLiteral("<w:p><w:pPr><w:spacing w:after=\"200\"/></w:pPr>")
               + run(QStringLiteral("<w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/><w:color w:val=\"444444\"/>"), *subtitle)
               + QStringLiteral("</w:p>");
    }
    // A percentage width counts in fiftieths of a percent, so 5000 is the full text width. With
    // autofit the grid widths are preferences that Word may adjust to the contents.
    xml += QStringLiteral("<w:tbl><w:tblPr><w:tblW w:type=\"pct\" w:w=\"5000\"/><w:tblLayout w:type=\"autofit\"/>"
                          "<w:tblBorders>"
                          "<w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
                          "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
                          "<w:insideH w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>"
                          "</w:tblBorders></w:tblPr>");
    xml += tableGrid(headers.size(), flexColumnIndex);
    xml += QStringLiteral("<w:tr><w:trPr><w:cantSplit/><w:tblHeader/></w:trPr>");
    for (const QString &header : headers)
        xml += cell(header, true);
    xml += QStringLiteral("</w:tr>");
    // The grid is sized from the headers alone, so each row is expected to bring as many cells as
    // there are headers.
    for (const QStringList &row : rows) {
        xml += QStringLiteral("<w:tr><w:trPr><w:cantSplit/></w:trPr>");
        for (qsizetype column = 0; column < row.size(); ++column)
            xml += cell(row.at(column), boldsFirstColumn && column == 0);
        xml += QStringLiteral("</w:tr>");
    }
    // The section properties, which set the page, have to be the last element of the body.
    xml += QStringLiteral("</w:tbl><w:sectPr><w:pgSz w:w=\"15840\" w:h=\"12240\" w:orient=\"landscape\"/>"
                          "<w:pgMar w:top=\"720\" w:right=\"720\" w:bottom=\"720\" w:left=\"720\" w:header=\"720\" "
                          "w:footer=\"720\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>");
    return xml;
}

bool exportDocx(const QStringList &headers, const std::vector<QStringList> &rows, qsizetype flexColumnIndex,
                bool boldsFirstColumn, const QString &title, const std::optional<QString> &subtitle,
                const QString &filePath)
{
    if (headers.isEmpty())
        return false;
    // The archive is built completely in memory before the file is touched, so a failure to build
    // it returns with the disk unchanged.
    const auto archive = ZipStoredWriter::archive({
        {QStringLiteral("[Content_Types].xml"), contentTypes()},
        {QStringLiteral("_rels/.rels"), packageRelationships()},
        {QStringLiteral("word/document.xml"),
         documentXML(headers, rows, flexColumnIndex, boldsFirstColumn, title, subtitle).toUtf8()},
    });
    if (!archive)
        return false;
    return writeFileAtomically(filePath, *archive);
}

} // namespace tolvex::CastGridDocxExporter
