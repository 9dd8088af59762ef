#include "document/script_counts.h"

#include "core/cue_name.h"
#include "core/fountain_inline_formatter.h"
#include "core/fountain_parser.h"
#include "document/file_limits.h"

#include <QLocale>
#include <QSet>
#include <QStringView>

namespace tolvex {

namespace {

} // namespace

ScriptCounts ScriptCounts::of(const ParsedFountain &parsed)
{
    ScriptCounts counts;
    QSet<QString> names;
    for (const FountainElement &element : parsed.elements) {
        switch (element.type) {
        case FountainElementType::sceneHeading:
            ++counts.scenes;
            break;
        case FountainElementType::character:
            names.insert(CueName::of(element.text));
            break;
        case FountainElementType::note:
        case FountainElementType::boneyard:
            if (!QStringView(element.text).trimmed().isEmpty())
                ++counts.notes;
            continue;
        default:
            break;
        }
        if (element.text.contains(QLatin1String("[[")))
            counts.notes += FountainInlineFormatter::notes(element.text).size();
    }
    counts.characters = names.size();
    return counts;
}

void FileLimits::checkScriptCounts(const ParsedFountain &parsed, const QString &fileName, const ScriptCounts &limits,
                                   bool documents)
{
    const ScriptCounts counts = ScriptCounts::of(parsed);
    const QLocale locale = QLocale::system();
    const QString opened = documents ? QStringLiteral("documents") : QStringLiteral("scripts");
    const auto check = [&](qsizetype count, qsizetype limit, const QString &what) {
        if (count <= limit)
            return;
        throw FileLimitError(QStringLiteral("\u201c%1\u201d holds %2 %3. Tolvex opens %4 of up to %5 %3.")
                                 .arg(fileName, locale.toString(count), what, opened, locale.toString(limit)));
    };
    check(counts.scenes, limits.scenes, QStringLiteral("scenes"));
    check(counts.notes, limits.notes, QStringLiteral("notes"));
    check(counts.characters, limits.characters, QStringLiteral("speaking characters"));
}

void FileLimits::checkScriptBodyCounts(const QString &body, const QString &fileName, const ScriptCounts &limits,
                                       bool documents)
{
    checkScriptCounts(FountainParser::parseBody(body), fileName, limits, documents);
}

} // namespace tolvex
