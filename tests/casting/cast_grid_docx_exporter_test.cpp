// The cast grid Word package: its three parts, the table grid widths, escaping and failures.
#include "casting/cast_grid_docx_exporter.h"

#include "document/zip_archive_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Checks the Word package of the cast grid at two levels: the XML strings the exporter builds, and
// the archive it writes to disk. The helpers here read those results without the exporter's aid,
// by parsing XML with Qt and by walking the ZIP headers byte by byte. The package test ties the
// levels together, since the document part in the archive must equal what documentXML returns for
// the same arguments. The rest covers column widths, bold cells, escaping and the calls that must
// fail.
QList<int> gridWidths(const QString &xml)
{
    QList<int> widths;
    // The wrapper gives the fragment a root that declares the w prefix, without which the reader
    // would stop with a namespace error.
    QXmlStreamReader reader(QStringLiteral("<w:r xmlns:w=\"w\">") + xml + QStringLiteral("</w:r>"));
    // readNextStartElement also returns false at an end element, so between sibling columns the
    // loop goes on until the reader is at its end.
    while (reader.readNextStartElement() || !reader.atEnd()) {
        if (reader.isStartElement() && reader.qualifiedName() == u"w:gridCol")
            widths.append(reader.attributes().value(QStringLiteral("w:w")).toInt());
        if (reader.hasError())
            return {-1};
    }
    return widths;
}

bool wellFormed(const QString &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

quint32 little(const QByteArray &bytes, qsizetype at, int size)
{
    quint32 value = 0;
    // Starts at the last byte, which is the highest: 2C 01 gives 1, then 1 × 256 + 44 = 300. The
    // cast to quint8 keeps a byte of 80 or more from being sign-extended over the whole value.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

/// The names of the local entries in archive order; "!" marks an entry that is not stored.
QStringList localEntries(const QByteArray &archive)
{
    QStringList names;
    qsizetype at = 0;
    // 30 bytes is the fixed part of a ZIP local header. The walk ends at the central directory,
    // whose signature differs.
    while (at + 30 <= archive.size() && archive.mid(at, 4) == QByteArray("PK\x03\x04")) {
        const quint32 nameLength = little(archive, at + 26, 2);
        const QString name = QString::fromUtf8(archive.mid(at + 30, nameLength));
        names.append(little(archive, at + 8, 2) == 0 ? name : u'!' + name);
        // Steps over header, name, extra field and data to the next entry: for "_rels/.rels"
        // without an extra field, 30 + 11 + 0 + 298 = 339 bytes.
        at += 30 + nameLength + little(archive, at + 28, 2) + little(archive, at + 18, 4);
    }
    return names;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(CastGridDocxExporter, WritesThreeStoredParts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cast.docx");
    ASSERT_TRUE(CastGridDocxExporter::exportDocx({"Name", "Description"}, {{"JANE", "A & B"}}, 1, true,
                                                 "Night Shift", QString("Standard · Scenes 1–4"), path));
    const QByteArray archive = readAll(path);
    const ZipEntryTable entries = ZipArchiveReader::readEntries(archive);
    EXPECT_EQ(entries.keys(), (QStringList{"[Content_Types].xml", "_rels/.rels", "word/document.xml"}));

    // The check above goes through the archive reader; this one reads the local headers directly,
    // and so also proves the order and that no part is compressed.
    EXPECT_EQ(localEntries(archive), (QStringList{"[Content_Types].xml", "_rels/.rels", "word/document.xml"}));

    const QByteArray contentTypes = entries.value("[Content_Types].xml");
    const QByteArray relationships = entries.value("_rels/.rels");
    EXPECT_EQ(contentTypes.size(), 430);
    EXPECT_EQ(relationships.size(), 298);
    EXPECT_TRUE(contentTypes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Types "));
    EXPECT_TRUE(contentTypes.endsWith("</Types>"));
    EXPECT_TRUE(relationships.contains("Target=\"word/document.xml\""));
    for (const QByteArray &part : {contentTypes, relationships, entries.value("word/document.xml")})
        EXPECT_TRUE(wellFormed(QString::fromUtf8(part)));

    const QString xml = QString::fromUtf8(entries.value("word/document.xml"));
    EXPECT_EQ(xml, CastGridDocxExporter::documentXML({"Name", "Description"}, {{"JANE", "A & B"}}, 1, true,
                                                     "Night Shift", QString("Standard · Scenes 1–4")));
    EXPECT_FALSE(xml.contains(u'\n'));
    // Word counts font sizes in half points, so 26 is 13 pt and the 20 below is 10 pt.
    EXPECT_TRUE(xml.contains("<w:sz w:val=\"26\"/><w:szCs w:val=\"26\"/></w:rPr><w:t xml:space=\"preserve\">Night Shift</w:t>"));
    EXPECT_TRUE(xml.contains("<w:color w:val=\"444444\"/></w:rPr><w:t xml:space=\"preserve\">Standard · Scenes 1–4</w:t>"));
    EXPECT_TRUE(xml.contains("<w:tc><w:p><w:r><w:rPr><w:b/><w:sz w:val=\"20\"/><w:szCs w:val=\"20\"/></w:rPr>"
                             "<w:t xml:space=\"preserve\">JANE</w:t></w:r></w:p></w:tc>"));
    EXPECT_TRUE(xml.contains("A &amp; B"));
    // Landscape letter paper in twentieths of a point: 15840 less two margins of 720 leaves the
    // 14400 that the grid widths share out.
    EXPECT_TRUE(xml.endsWith("<w:pgSz w:w=\"15840\" w:h=\"12240\" w:orient=\"landscape\"/>"
                             "<w:pgMar w:top=\"720\" w:right=\"720\" w:bottom=\"720\" w:left=\"720\" w:header=\"720\" "
                             "w:footer=\"720\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>"));
}

TEST(CastGridDocxExporter, GridWidths)
{
    // Fixed columns take 1700 each and the flexible one the rest of 14400: for six, 14400 − 5 ×
    // 1700 = 5900. Nine would leave it 14400 − 8 × 1700 = 800, so the minimum of 1700 applies and
    // the table grows wider than the text area. A flexible index out of range moves to the nearest
    // column.
    const struct
    {
        const char *label;
        qsizetype columns;
        qsizetype flex;
        QList<int> widths;
    } cases[] = {
        {"one column", 1, 3, {14400}},
        {"six columns, third flexible", 6, 2, {1700, 1700, 5900, 1700, 1700, 1700}},
        {"flex below the first", 3, -1, {11000, 1700, 1700}},
        {"flex past the last", 3, 7, {1700, 1700, 11000}},
        {"nine columns all at the minimum", 9, 4, QList<int>(9, 1700)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gridWidths(CastGridDocxExporter::tableGrid(c.columns, c.flex)), c.widths) << c.label;
}

TEST(CastGridDocxExporter, BodyShape)
{
    const QString bare = CastGridDocxExporter::documentXML({"Role", "Notes"}, {}, 0, false, QString(), QString());
    EXPECT_TRUE(bare.contains("<w:body><w:tbl><w:tblPr>")) << "no title or subtitle paragraph";
    // The closing bracket in the pattern keeps w:trPr out of the count.
    EXPECT_EQ(bare.count("<w:tr>"), 1) << "the header row alone";
    EXPECT_TRUE(bare.contains("<w:tr><w:trPr><w:cantSplit/><w:tblHeader/></w:trPr>"));

    const QString plain = CastGridDocxExporter::documentXML({"Role", "Notes"}, {{"JANE", "x"}, {"BOB", "y"}}, 0,
                                                            false, QString(), std::nullopt);
    EXPECT_EQ(plain.count("<w:b/>"), 2) << "only the header cells are bold";
    EXPECT_EQ(plain.count("<w:tr><w:trPr><w:cantSplit/></w:trPr>"), 2);

    const QString bold = CastGridDocxExporter::documentXML({"Role", "Notes"}, {{"JANE", "x"}, {"BOB", "y"}}, 0, true,
                                                           "T", QString());
    EXPECT_EQ(bold.count("<w:b/>"), 2 + 2 + 1) << "headers, first body cells and the title";
    EXPECT_FALSE(bold.contains("444444")) << "an empty subtitle writes no paragraph";
}

TEST(CastGridDocxExporter, Escaping)
{
    // Text that already looks escaped is escaped again, so it prints as typed. Characters that XML
    // 1.0 forbids, such as U+0007, U+FFFF and a lone surrogate, are dropped, while a complete
    // surrogate pair is kept.
    const struct
    {
        QString text;
        QString written;
    } cases[] = {
        {"Tom & Jerry <twins>", "Tom &amp; Jerry &lt;twins&gt;"},
        {"\"Doc\" O'Neil", "&quot;Doc&quot; O'Neil"},
        {"&amp;", "&amp;amp;"},
        {"two\nlines", "two\nlines"},
        {QStringLiteral("bell\u0007 and \uFFFF gone, \U0001F3AC kept"), QStringLiteral("bell and  gone, \U0001F3AC kept")},
        {QString(QChar(0xD800)) + "x", "x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CastGridDocxExporter::escaped(c.text), c.written) << c.text.toStdString();

    const QString xml = CastGridDocxExporter::documentXML({QStringLiteral("A\u0001")}, {{QStringLiteral("\u001Fz")}}, 0,
                                                          true, QStringLiteral("t\u0002"), QString());
    EXPECT_TRUE(wellFormed(xml)) << "control characters in a profile must not break the document";
}

TEST(CastGridDocxExporter, Failures)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cast.docx");
    // Without headers the call fails even though there is a row, and it leaves no file behind.
    EXPECT_FALSE(CastGridDocxExporter::exportDocx({}, {{"JANE"}}, 0, true, "T", std::nullopt, path));
    EXPECT_FALSE(QFile::exists(path));

    EXPECT_FALSE(CastGridDocxExporter::exportDocx({"Name"}, {}, 0, true, "T", std::nullopt,
                                                  dir.filePath("missing/cast.docx")));

    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    EXPECT_TRUE(CastGridDocxExporter::exportDocx({"Name"}, {}, 0, true, "T", std::nullopt, path));
    EXPECT_TRUE(readAll(path).startsWith("PK\x03\x04")) << "an existing file is replaced";
}
