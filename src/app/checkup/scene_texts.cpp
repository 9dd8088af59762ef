/*
 * Goes through the parsed elements once, gathering body lines under the current heading and
 * turning them into a scene when the next heading or the end of the script arrives.
 */
#include "app/checkup/scene_texts.h"

#include <QStringList>

namespace tolvex {

std::vector<SceneText> sceneTexts(const ParsedFountain &parsed)
{
    std::vector<SceneText> scenes;
    QString heading;
    std::optional<SourceRange> headingRange;
    QStringList lines;
    const auto close = [&] {
        const QString body = lines.join(QLatin1Char('\n')).trimmed();
        if (heading.isEmpty() || body.isEmpty())
            return;
        // The id is the number of scenes kept so far: if the second of three headings has no body,
        // the third gets id 1.
        scenes.push_back({SceneProse{int(scenes.size()), heading, body}, headingRange});
    };
    for (const FountainElement &element : parsed.elements) {
        switch (element.type) {
        case FountainElementType::sceneHeading:
            close();
            heading = element.text.trimmed();
            headingRange = element.sourceRange;
            lines.clear();
            break;
        case FountainElementType::action:
        case FountainElementType::character:
        case FountainElementType::dialogue:
        case FountainElementType::parenthetical:
            lines << element.text;
            break;
        default:
            break;
        }
    }
    // No further heading follows the last scene, so it is closed here.
    close();
    return scenes;
}

} // namespace tolvex
