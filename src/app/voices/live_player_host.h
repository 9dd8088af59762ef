// The window's one neural live player, shared by its read-aloud and the voice auditions of the
// cast tab; made on first use, with the assets the locator finds each time it asks.
#pragma once

#include <memory>

class QObject;

namespace tolvex {

class KokoroLivePlayer;

namespace LivePlayerHost {

/// The player living under `window`, made on first use.
[[nodiscard]] KokoroLivePlayer *of(QObject *window);
/// Puts `player` in the place of the window's player (the old one is deleted); tests use it.
KokoroLivePlayer *replace(QObject *window, std::unique_ptr<KokoroLivePlayer> player);

} // namespace LivePlayerHost

} // namespace tolvex
