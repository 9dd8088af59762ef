/*
 * Turns a script's bytes and its title into one archive held in memory. The title only shapes the
 * name of the root folder, which prefixes the path of every entry; the settings are constant text,
 * so nothing is kept between calls.
 */
#include "core/highland_exporter.h"

#include "core/line_break.h"
#include "core/stored_zip_writer.h"

namespace tolvex {

namespace {

bool isTrimmedAroundTitle(QChar c)
{
    // A tab is a control character in Unicode, not a space separator, so the category test below
    // would miss it.
    if (c == u'\t' || isLineBreak(c))
        return true;
    // Takes in the no-break and ideographic spaces as well as the ordinary one.
    return c.category() == QChar::Separator_Space;
}

} // namespace

QString HighlandExporter::rootName(const QString &title)
{
    // Slashes go first, since one left in the name would add a folder level to every path: " A/B:
    // C " gives "A-B- C.textbundle/".
    QString name = title;
    name.replace(u'/', u'-');
    name.replace(u':', u'-');
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && isTrimmedAroundTitle(name.at(start)))
        ++start;
    // Stopping at `start` keeps a title of nothing but spaces in range: three spaces leave both at
    // 3, and the empty name falls to the default.
    while (end > start && isTrimmedAroundTitle(name.at(end - 1)))
        --end;
    name = name.mid(start, end - start);
    if (name.isEmpty())
        name = QStringLiteral("Untitled");
    return name + QStringLiteral(".textbundle/");
}

QByteArray HighlandExporter::manifest()
{
    return QByteArrayLiteral("{\n"
                             "  \"com.quoteunquoteapps.highland2\" : {\n"
                             "    \"currentTabIndex\" : -1,\n"
                             "    \"printParagraphNumbers\" : false,\n"
                             "    \"showSynopses\" : false,\n"
                             "    \"sidebarWidth\" : 0,\n"
                             "    \"templateName\" : \"Screenplay\",\n"
                             "    \"version\" : 3\n"
                             "  },\n"
                             "  \"transient\" : false,\n"
                             "  \"type\" : \"com.quoteunquoteapps.fountain\",\n"
                             "  \"version\" : 2\n"
                             "}");
}

QByteArray HighlandExporter::navigatorFilters()
{
    return QByteArrayLiteral("{\"sectionHeaders\":true,\"includedFiles\":true,\"synopses\":true,"
                             "\"images\":true,\"notes\":true,\"links\":true,\"sceneHeaders\":true,"
                             "\"referenceLinks\":true,\"markers\":true}");
}

std::optional<QByteArray> HighlandExporter::exportText(const QByteArray &text, const QString &title)
{
    const QString root = rootName(title);
    // The root comes first, as an entry of its own; paths ending in "/" are folders and carry no
    // data, while the scratchpad is an empty file.
    return ZipStoredWriter::archive({
        {root, {}},
        {root + QStringLiteral("info.json"), manifest()},
        {root + QStringLiteral("navigatorFilters.json"), navigatorFilters()},
        {root + QStringLiteral("text.md"), text},
        {root + QStringLiteral("scratchpad.txt"), {}},
        {root + QStringLiteral("assets/"), {}},
        {root + QStringLiteral("resources/"), {}},
        {root + QStringLiteral("revisions/"), {}},
        {root + QStringLiteral("bin/"), {}},
    });
}

} // namespace tolvex
