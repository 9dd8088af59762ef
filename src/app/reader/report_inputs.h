// What a per-scene or per-character AI report is given of the parsed script.
#pragma once

#include "core/fountain_element.h"
#include "grounding/report_generator.h"

#include <QStringList>

namespace tolvex {

class ReportInputs
{
public:
    /// The scenes with a heading and some prose (action, cues, dialogue, parentheticals), in
    /// order, numbered from 1 among the scenes kept.
    [[nodiscard]] static std::vector<SceneUnit> sceneUnits(const ParsedFountain &parsed);
    /// The dialogue of `name` (compared in upper case, a cue's trailing "(…)" extension ignored),
    /// top-level elements only, stopping after the line that brings the total to `limit`
    /// characters or more.
    [[nodiscard]] static QStringList characterLines(const QString &name, const ParsedFountain &parsed, int limit = 4000);
};

} // namespace tolvex
