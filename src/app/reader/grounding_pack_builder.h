// The facts about the open script that go with every language-model request, assembled afresh
// from a window's caches and its document each time a panel needs them.
#pragma once

#include "grounding/grounding_pack.h"

namespace tolvex {

struct DerivedData;
struct TolvexDocument;

class GroundingPackBuilder
{
public:
    /// The pack of `document` as `derived` stands now (a script-check report lagging the text is
    /// taken as it is). Without a script-check report the scene spine is empty and there is no
    /// structure and no scene shape.
    [[nodiscard]] static GroundingPack build(const DerivedData &derived, const TolvexDocument &document);
    /// One character of the pack, with the tier, age and gender of the document's own profile.
    [[nodiscard]] static CharacterProminence characterProminence(const QString &name, int sceneCount,
                                                                 const TolvexDocument &document);
};

} // namespace tolvex
