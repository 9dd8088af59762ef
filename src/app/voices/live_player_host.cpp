/*
 * Finds or makes a window's single live player, keeping no record but the window's direct
 * children: the player is recognised by its type and object name, and the window, as its parent,
 * deletes it.
 */
#include "app/voices/live_player_host.h"

#include "speech/kokoro_asset_locator.h"
#include "speech/kokoro_live_player.h"

#include <QObject>

namespace tolvex {

namespace {

const QString playerName = QStringLiteral("kokoroLivePlayer");

} // namespace

KokoroLivePlayer *LivePlayerHost::of(QObject *window)
{
    if (auto *player = window->findChild<KokoroLivePlayer *>(playerName, Qt::FindDirectChildrenOnly))
        return player;
    auto *player =
        new KokoroLivePlayer(KokoroLivePlayer::Sources::fromLocator([] { return KokoroAssetLocator::resolve(); }));
    player->setObjectName(playerName);
    player->setParent(window);
    return player;
}

KokoroLivePlayer *LivePlayerHost::replace(QObject *window, std::unique_ptr<KokoroLivePlayer> player)
{
    // Deleting null does nothing, so a window without a player is accepted too.
    delete window->findChild<KokoroLivePlayer *>(playerName, Qt::FindDirectChildrenOnly);
    player->setObjectName(playerName);
    player->setParent(window);
    return player.release();
}

} // namespace tolvex
