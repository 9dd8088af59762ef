// The locator's sources as the running process sees them: its environment, the asset cache and
// the application's resources.
#include "speech/kokoro_asset_cache.h"
#include "speech/kokoro_asset_locator.h"

#include <QDir>
#include <QFileInfo>

namespace tolvex {

KokoroAssetLocator::Sources KokoroAssetLocator::Sources::forCurrentProcess()
{
    Sources sources;
    sources.environment = QProcessEnvironment::systemEnvironment();
    sources.downloadRoot = KokoroAssetCache().installedVersionDirectory();
    const std::optional<QString> resources = resourceAssetsDirectory();
    if (resources && QFileInfo(*resources).isDir())
        sources.resourceCopy = resources;
    sources.homeDirectory = QDir::homePath();
    return sources;
}

KokoroAssetLocator KokoroAssetLocator::resolve()
{
    return resolve(Sources::forCurrentProcess());
}

} // namespace tolvex
