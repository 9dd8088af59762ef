/*
 * Turns the flat list of parsed elements into report input in a single pass per call. Both methods
 * carry a little state from element to element: sceneUnits() the open heading and its body,
 * characterLines() whether the current speaker is the one asked for.
 */
#include "app/reader/report_inputs.h"

#include "core/fountain_inline_formatter.h"

#include <QRegularExpression>

namespace tolvex {

std::vector<SceneUnit> ReportInputs::sceneUnits(const ParsedFountain &parsed)
{
    std::vector<SceneUnit> units;
    std::optional<QString> heading;
    QStringList body;
    // Ends the scene being collected. A scene without prose is dropped and uses up no number: an
    // empty "INT. A" followed by a filled "INT. B" gives one unit, numbered "1".
    const auto close = [&] {
        const QString text = body.join(u'\n').trimmed();
        if (heading && !heading->isEmpty() && !text.isEmpty())
            units.push_back({*heading, QString::number(units.size() + 1), text});
        body.clear();
    };
    for (const FountainElement &element : parsed.elements) {
        switch (element.type) {
        case FountainElementType::sceneHeading:
            close();
            heading = element.text.trimmed();
            break;
        case FountainElementType::action:
        case FountainElementType::character:
        case FountainElementType::dialogue:
        case FountainElementType::parenthetical:
            // Text before the first heading belongs to no scene and is left out.
            if (heading)
                body << element.text;
            break;
        default:
            break;
        }
    }
    // No heading follows the last scene, so it is closed here.
    close();
    return units;
}

QStringList ReportInputs::characterLines(const QString &name, const ParsedFountain &parsed, int limit)
{
    // Matches from the first opening bracket, ASCII or full-width, to a closing one at the end:
    // "ANNA (V.O.) (CONT'D)" becomes "ANNA".
    static const QRegularExpression extension(QStringLiteral("\\s*[(\uFF08].*[)\uFF09]\\s*$"));
    const QString target = name.toUpper();
    QStringList lines;
    qsizetype total = 0;
    bool speaking = false;
    for (const FountainElement &element : parsed.elements) {
        switch (element.type) {
        // A parenthetical sits inside a speech, so the speaker is kept for the dialogue after it.
        case FountainElementType::parenthetical:
            break;
        case FountainElementType::character: {
            QString cue = FountainInlineFormatter::removeNotes(element.text).toUpper();
            cue.remove(extension);
            speaking = cue.trimmed() == target;
            break;
        }
        case FountainElementType::dialogue:
            if (!speaking)
                break;
            lines << element.text;
            total += element.text.size();
            // Checked after the line is added, so a line is never cut and the total may pass the
            // limit.
            if (total >= limit)
                return lines;
            break;
        default:
            // Anything else, such as action or a heading, ends the speech.
            speaking = false;
            break;
        }
    }
    return lines;
}

} // namespace tolvex
