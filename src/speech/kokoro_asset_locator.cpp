/*
 * Finds a path for each of four speech assets and builds a synthesizer from the result. A table
 * holds one row per asset, and one shared lookup turns a row into an absolute path by trying the
 * environment, the installed and bundled folders and last a developer checkout. Each asset is
 * looked up by itself, so one locator can mix sources. The lookup does not promise that a path
 * exists; the availability checks ask the disk again on each call.
 */
#include "speech/kokoro_asset_locator.h"

#include "speech/onnx_model_runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <pwd.h>

namespace tolvex {

namespace {

struct AssetSlot
{
    const char *variable;
    const char *nameInRoot;
    const char *developerFallback;   ///< inside the developer checkout under the home folder
};

// Field order of the locator. The Linux asset version keeps its ONNX stage models in "onnx".
constexpr AssetSlot assetSlots[] = {
    {"KOKORO_MODELS_DIR", "onnx", "kokoro-coreml/onnx"},
    {"KOKORO_HNSF", "hnsf_weights.json", "kokoro-coreml/hnsf_weights.json"},
    {"KOKORO_VOICE_DIR", "voices", "kokoro-coreml/kokoro.js/voices"},
    {"KOKORO_VENV_ROOT", "venv", "phase2-venv-builder/build/kokoro-phonemizer-venv-1.0.0"},
};

constexpr char developerCheckout[] = "tolvex-dev";

QString homeOfUser(const QString &user, const QString &ownHome)
{
    if (user.isEmpty())
        return ownHome;
    const QByteArray name = user.toLocal8Bit();
    // getpwnam returns storage that a later call may overwrite, so the folder is copied into a
    // QString at once.
    if (const passwd *entry = getpwnam(name.constData()))
        return QString::fromLocal8Bit(entry->pw_dir);
    return {};
}

/// "~" or "~/x" is the own home, "~user/x" that user's; an unknown user keeps the text as it is.
QString expandTilde(const QString &path, const QString &home)
{
    if (!path.startsWith(u'~'))
        return path;
    const qsizetype slash = path.indexOf(u'/');
    // For "~ann/x" the slash is at 4, so the user is "ann" and the rest "/x"; without a slash
    // everything after the tilde is the user.
    const QString user = path.mid(1, slash < 0 ? -1 : slash - 1);
    const QString userHome = homeOfUser(user, home);
    if (userHome.isEmpty())
        return path;
    return slash < 0 ? userHome : userHome + path.mid(slash);
}

QString absolute(const QString &path)
{
    // Relative paths count from the current directory. cleanPath works on the text alone and does
    // not resolve symbolic links.
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

QString locate(const AssetSlot &slot, const KokoroAssetLocator::Sources &sources)
{
    const QString variable = QString::fromLatin1(slot.variable);
    // Tests for presence, not content: a variable set to empty text still wins and resolves to the
    // current directory.
    if (sources.environment.contains(variable))
        return absolute(expandTilde(sources.environment.value(variable), sources.homeDirectory));
    const QString name = QString::fromLatin1(slot.nameInRoot);
    // The order lets a downloaded asset override the bundled one, while an entry missing from the
    // download still falls through to the bundle.
    for (const std::optional<QString> &root : {sources.downloadRoot, sources.resourceCopy}) {
        if (!root)
            continue;
        const QString candidate = QDir(*root).filePath(name);
        if (QFileInfo::exists(candidate))
            return absolute(candidate);
    }
    return absolute(QDir(sources.homeDirectory)
                        .filePath(QString::fromLatin1(developerCheckout) + u'/' +
                                  QString::fromLatin1(slot.developerFallback)));
}

} // namespace

KokoroAssetLocator KokoroAssetLocator::resolve(const Sources &sources)
{
    // The values fill the struct by position, so the table rows must keep the order of its fields;
    // all are strings, and a swap would still compile.
    return {locate(assetSlots[0], sources), locate(assetSlots[1], sources), locate(assetSlots[2], sources),
            locate(assetSlots[3], sources)};
}

std::optional<QString> KokoroAssetLocator::resourceAssetsDirectory()
{
    if (!QCoreApplication::instance())
        return std::nullopt;
    // Relative to the executable, so a program in "/usr/bin" looks in
    // "/usr/share/tolvex/KokoroAssets".
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tolvex/KokoroAssets"));
}

bool KokoroAssetLocator::hasSynthesizerAssets() const
{
    return QFileInfo::exists(modelsDirectory) && QFileInfo::exists(hnsfWeightsPath);
}

bool KokoroAssetLocator::isAvailable() const
{
    return hasSynthesizerAssets() && venvLocation().isUsable() && QFileInfo::exists(voiceBinDirectory);
}

KokoroSynthesizer KokoroAssetLocator::makeSynthesizer(ModelRuntime &runtime) const
{
    return KokoroSynthesizer::load({modelsDirectory, hnsfWeightsPath}, KokoroPhonemizer(venvLocation(), 30.0),
                                   runtime);
}

KokoroSynthesizer KokoroAssetLocator::makeSynthesizer() const
{
    const std::unique_ptr<ModelRuntime> runtime = makeDefaultModelRuntime();
    return makeSynthesizer(*runtime);
}

QString KokoroAssetLocator::voicePackPath(const QString &voiceID) const
{
    return QDir(voiceBinDirectory).filePath(voiceID + QStringLiteral(".bin"));
}

} // namespace tolvex
