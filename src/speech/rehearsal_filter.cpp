// Rehearsal filter: muted lines collapse into gaps timed at a speaking rate.
#include "speech/rehearsal_filter.h"

#include "core/text.h"

#include <algorithm>

namespace tolvex::RehearsalFilter {

namespace {

int whiteSpaceSeparatedWords(const QString &text)
{
    int words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool isBreak = c.isSpace();
        if (!isBreak && !inWord)
            ++words;
        inWord = !isBreak;
    }
    return words;
}

// Expects `target` already trimmed and upper-cased, as apply() prepares it; text without a
// character belongs to nobody.
bool belongsTo(const SpeechUnit::SpokenText &spoken, const QString &target)
{
    return spoken.character && text::uppercased(*spoken.character) == target;
}

bool isMutedLine(const SpeechUnit &unit, const QString &target)
{
    const auto *spoken = std::get_if<SpeechUnit::SpokenText>(&unit.kind);
    return spoken && belongsTo(*spoken, target)
           && (spoken->role == SpeechRole::dialogue || spoken->role == SpeechRole::lyrics);
}

/// True when the first unit from `index` on that is not a pause is a muted line.
bool pausesLeadToMutedLine(const std::vector<SpeechUnit> &units, size_t index, const QString &target)
{
    while (index < units.size() && units[index].pauseLength())
        ++index;
    return index < units.size() && isMutedLine(units[index], target);
}

} // namespace

double lineSeconds(const QString &text)
{
    // Seven words give 7 × 60 / 140 = 3.0 s; a single word would give about 0.43 s and is raised
    // to 0.6 s, as is a text without words.
    return std::max(0.6, whiteSpaceSeparatedWords(text) * 60.0 / 140.0);
}

std::vector<SpeechUnit> apply(const std::vector<SpeechUnit> &units, const QString &mutedCharacter,
                              bool keepActionLines)
{
    const QString target = text::uppercased(text::trimmed(mutedCharacter));
    if (target.isEmpty())
        return units;

    std::vector<SpeechUnit> result;
    size_t index = 0;
    while (index < units.size()) {
        const SpeechUnit &unit = units[index];
        if (isMutedLine(unit, target)) {
            double total = lineSeconds(*unit.text());
            ++index;
            // Extends the gap over the whole run: a 7-word line, a 0.5 s pause and a 1-word line
            // add up to 3.0 + 0.5 + 0.6 = 4.1 s.
            while (index < units.size()) {
                if (isMutedLine(units[index], target)) {
                    total += lineSeconds(*units[index].text());
                } else if (const auto pause = units[index].pauseLength();
                           pause && pausesLeadToMutedLine(units, index + 1, target)) {
                    // Reached when a muted line follows this pause, perhaps after further pauses;
                    // a pause that leads to anything else ends the run and is kept as its own
                    // unit.
                    total += seconds(*pause);
                } else {
                    // Leaves `index` on the unit that ended the run, so the outer loop still
                    // judges it; a cue between two muted lines therefore splits them into two
                    // gaps.
                    break;
                }
                ++index;
            }
            result.push_back(SpeechUnit::rehearsalGap(total));
            continue;
        }
        ++index;
        if (const auto *spoken = std::get_if<SpeechUnit::SpokenText>(&unit.kind)) {
            // Other characters' cues stay, so the reader still hears who speaks next.
            if (spoken->role == SpeechRole::characterCue && belongsTo(*spoken, target))
                continue;
            if (spoken->role == SpeechRole::action && !keepActionLines)
                continue;
        }
        result.push_back(unit);
    }
    return result;
}

} // namespace tolvex::RehearsalFilter
