// Shorthands for building speech units and script elements in the speech tests.
#pragma once

#include "core/fountain_element.h"
#include "core/speech_unit.h"

#include <QString>

#include <ostream>

namespace tolvex {

// GoogleTest finds this by argument-dependent lookup when an assertion fails, so it must stay in
// the namespace of SpeechUnit. The kind of unit is told by which accessor holds a value: text
// first, then a pause length. What remains is taken to be a rehearsal gap, whose seconds are read
// without a check.
inline void PrintTo(const SpeechUnit &unit, std::ostream *out)
{
    if (const auto text = unit.text()) {
        *out << "speak(" << rawValue(*unit.role()).toStdString() << ", \"" << text->toStdString() << "\"";
        if (const auto character = unit.character())
            *out << ", " << character->toStdString();
        *out << ")";
    } else if (const auto length = unit.pauseLength()) {
        *out << "pause(" << rawValue(*length).toStdString() << ")";
    } else {
        *out << "gap(" << *unit.rehearsalGapSeconds() << ")";
    }
}

namespace testing_speech {

inline FountainElement element(FountainElementType type, const QString &text) { return FountainElement(type, text); }

inline SpeechUnit dialogue(const QString &character, const QString &text)
{
    // Passes the character along with the text; the printer above shows it last.
    return SpeechUnit::speak(text, SpeechRole::dialogue, character);
}

inline SpeechUnit action(const QString &text) { return SpeechUnit::speak(text, SpeechRole::action); }

inline SpeechUnit pause(PauseLength length) { return SpeechUnit::pause(length); }

} // namespace testing_speech

} // namespace tolvex
