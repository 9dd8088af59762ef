#include "core/script_opening.h"

#include "core/fountain_parser.h"

#include <optional>

namespace tolvex::ScriptOpening {

namespace {

/// How much of a script's top is read for its first heading before the whole of it.
constexpr qsizetype topLength = 64 * 1024;

QString cutShort(QString line)
{
    if (line.size() <= maximumLength)
        return line;
    line.truncate(maximumLength - 1);
    // A pair of surrogates cut in two would leave half a character.
    if (line.back().isHighSurrogate())
        line.chop(1);
    return line.trimmed() + u'\u2026';
}

std::optional<QString> firstSceneHeading(const QString &body)
{
    for (const FountainElement &element : FountainParser::parseBody(body).elements) {
        if (element.type == FountainElementType::sceneHeading)
            return element.text;
    }
    return std::nullopt;
}

} // namespace

QString of(const QString &text)
{
    const QString body = FountainParser::normalizedTitlePage(text).body;
    // Nearly every script's first heading stands near its top: the top is read first, and the
    // whole script only when it holds none.
    std::optional<QString> heading;
    const qsizetype topEnd = body.indexOf(u'\n', topLength);
    if (topEnd >= 0)
        heading = firstSceneHeading(body.left(topEnd));
    if (!heading)
        heading = firstSceneHeading(body);
    if (heading)
        return cutShort(heading->simplified());
    for (const QStringView line : FountainParser::splitLines(body).lines) {
        if (!line.trimmed().isEmpty())
            return cutShort(line.toString().simplified());
    }
    return {};
}

} // namespace tolvex::ScriptOpening
