// Joining profiles with scene lists and scene lengths.
#include "casting/cast_breakdown_row_builder.h"

#include "production/page_eighths.h"
#include "production/scene_key.h"

#include <QHash>

namespace tolvex {

namespace {

class SceneLengths
{
public:
    explicit SceneLengths(const ParsedFountain &script) : m_script(script), m_calculator(script)
    {
        QHash<QString, qint64> seen;
        for (size_t i = 0; i < script.elements.size(); ++i) {
            const FountainElement &element = script.elements[i];
            if (element.type != FountainElementType::sceneHeading)
                continue;
            m_headingIndices.push_back(qsizetype(i));
            const QString identity = element.text + QChar(0x0001)
                + (element.sceneNumber ? *element.sceneNumber : QString(QChar(0x0000)));
            m_occurrences.push_back(seen[identity]++);
        }
    }

    /// The scene an entry names, as a cast row lists it: its length and, among the scenes that
    /// repeat its heading and number, which one it is.
    CastBreakdownRow::Scene scene(const CharacterSceneEntry &entry) const
    {
        // The index names the scene by position; trust it only while that heading still reads
        // the same, or an edit since the index was built would measure the wrong scene.
        if (entry.sceneIndex >= 0 && size_t(entry.sceneIndex) < m_headingIndices.size()) {
            const qsizetype elementIndex = m_headingIndices[size_t(entry.sceneIndex)];
            const FountainElement &heading = m_script.elements[size_t(elementIndex)];
            if (heading.text == entry.heading && heading.sceneNumber == entry.sceneNumber)
                return {entry.heading, entry.sceneNumber, m_calculator.eighthsAt(elementIndex),
                        m_occurrences[size_t(entry.sceneIndex)]};
        }
        const auto first = m_calculator.headingIndex(SceneKey{entry.heading, entry.sceneNumber, 0});
        return {entry.heading, entry.sceneNumber, first ? m_calculator.eighthsAt(*first) : 1, 0};
    }

private:
    const ParsedFountain &m_script;
    PageEighthsCalculator m_calculator;
    std::vector<qsizetype> m_headingIndices;
    std::vector<qint64> m_occurrences;   ///< per heading, in order
};

CastBreakdownRow rowFor(const QString &name, const CastProfile &profile, const std::vector<CharacterSceneEntry> &entries,
                        const SceneLengths &lengths)
{
    CastBreakdownRow row;
    row.name = name;
    row.tier = profile.tier;
    row.aliasOf = profile.aliasOf;
    row.ageMin = profile.ageMin;
    row.ageMax = profile.ageMax;
    row.gender = profile.gender;
    row.ethnicity = profile.ethnicity;
    row.physical = profile.physical;
    row.characterDescription = profile.characterDescription;
    row.speaks = profile.speaks;
    row.castingNotes = profile.castingNotes;
    row.unionStatus = profile.unionStatus;
    row.performer = profile.performer;
    row.payingRole = profile.payingRole;
    row.cohort = profile.cohort;
    row.sceneCount = qint64(entries.size());
    row.scenes.reserve(entries.size());
    for (const CharacterSceneEntry &entry : entries) {
        row.scenes.push_back(lengths.scene(entry));
        row.pageEighths += row.scenes.back().eighths;
    }
    return row;
}

} // namespace

std::vector<CastBreakdownRow> CastBreakdownRowBuilder::rows(const std::vector<std::pair<QString, qint64>> &characters,
                                                            const CastProfiles &profiles,
                                                            const CharacterSceneIndex &characterScenes,
                                                            const ParsedFountain &script)
{
    std::vector<CastBreakdownRow> result;
    if (characters.empty())
        return result;
    const SceneLengths lengths(script);
    const std::vector<CharacterSceneEntry> noScenes;
    result.reserve(characters.size());
    for (const auto &[name, count] : characters) {
        Q_UNUSED(count)
        const auto entries = characterScenes.constFind(name);
        result.push_back(rowFor(name, profiles.value(name), entries == characterScenes.constEnd() ? noScenes : *entries,
                                lengths));
    }
    return result;
}

QString CastBreakdownRowBuilder::pagesText(const CastBreakdownRow &row)
{
    return PageEighthsCalculator::displayString(int(row.pageEighths));
}

} // namespace tolvex
