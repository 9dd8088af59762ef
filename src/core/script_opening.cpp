#include "core/script_opening.h"

#include "core/fountain_parser.h"
#include "core/title_page_hidden_text.h"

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

/// What an element prints first: its first line with words once the writer's notes, boneyards
/// and markup are left out; empty for an element that prints nothing.
QString firstPrintedLine(const FountainElement &element)
{
    switch (element.type) {
    case FountainElementType::section:
    case FountainElementType::synopsis:
    case FountainElementType::boneyard:
    case FountainElementType::note:
    case FountainElementType::pageBreak:
    case FountainElementType::more:
        return {};
    case FountainElementType::dualDialogue:
        for (const auto *side : {&element.left, &element.right}) {
            if (!*side)
                continue;
            for (const FountainElement &inner : **side) {
                if (QString line = firstPrintedLine(inner); !line.isEmpty())
                    return line;
            }
        }
        return {};
    default:
        break;
    }
    for (const QString &line : TitlePageHiddenText::withoutHiddenText(element.text).split(u'\n')) {
        const QString shown = TitlePageHiddenText::plainLine(line).simplified();
        if (!shown.isEmpty())
            return shown;
    }
    return {};
}

struct Opening
{
    QString heading;      ///< the first scene heading that prints anything
    QString firstWords;   ///< the first line that prints anything
};

Opening openingOf(const QString &body)
{
    Opening opening;
    for (const FountainElement &element : FountainParser::parseBody(body).elements) {
        const QString line = firstPrintedLine(element);
        if (line.isEmpty())
            continue;
        if (opening.firstWords.isEmpty())
            opening.firstWords = line;
        if (element.type == FountainElementType::sceneHeading) {
            opening.heading = line;
            break;
        }
    }
    return opening;
}

/// The first line the title page prints, its fields taken from the top of the page down: what
/// tells apart scripts whose writers began with the title page and have written nothing under it.
QString titlePageOpening(const TitlePageInfo &page)
{
    for (const QString *field : {&page.title, &page.credit, &page.author, &page.source, &page.draftDate, &page.contact}) {
        for (const QString &line : TitlePageHiddenText::withoutHiddenText(*field).split(u'\n')) {
            const QString shown = TitlePageHiddenText::plainLine(line).simplified();
            if (!shown.isEmpty())
                return shown;
        }
    }
    return {};
}

} // namespace

QString of(const QString &text)
{
    const TitlePageSplit split = FountainParser::normalizedTitlePage(text);
    const QString &body = split.body;
    // Nearly every script's first heading stands near its top: the top is read first, and the
    // whole script only when it holds none.
    const qsizetype topEnd = body.indexOf(u'\n', topLength);
    Opening opening = topEnd >= 0 ? openingOf(body.left(topEnd)) : Opening{};
    if (opening.heading.isEmpty())
        opening = openingOf(body);
    if (!opening.heading.isEmpty())
        return cutShort(opening.heading);
    if (!opening.firstWords.isEmpty())
        return cutShort(opening.firstWords);
    return cutShort(titlePageOpening(split.titlePage));
}

} // namespace tolvex::ScriptOpening
