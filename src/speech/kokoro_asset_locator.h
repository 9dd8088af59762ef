// Where the neural voices' four assets are: model packages, harmonic-source weights, voice packs
// and the phonemizer's environment. Resolved afresh each time, so a finished download is found
// without a restart.
#pragma once

#include "speech/kokoro_phonemizer.h"
#include "speech/kokoro_synthesizer.h"

#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace tolvex {

/// Absolute paths; a missing asset is a path that does not exist.
struct KokoroAssetLocator
{
    QString modelsDirectory;
    QString hnsfWeightsPath;
    QString voiceBinDirectory;
    QString venvRoot;

    /// What a resolution reads; `forCurrentProcess` fills it from the process and the disk.
    struct Sources
    {
        QProcessEnvironment environment;
        std::optional<QString> downloadRoot;   ///< newest complete installed asset version
        std::optional<QString> resourceCopy;   ///< the application's bundled "KokoroAssets"
        QString homeDirectory;

        [[nodiscard]] static Sources forCurrentProcess();
    };

    /// Per asset, independently: its environment variable when set (even to the empty text,
    /// with a leading "~" expanded, unchecked), else the entry in the download root when it
    /// exists, else the entry in the resource copy when it exists, else the developer fallback
    /// under the home folder, unchecked. Never fails.
    [[nodiscard]] static KokoroAssetLocator resolve(const Sources &sources);
    [[nodiscard]] static KokoroAssetLocator resolve();

    /// The "KokoroAssets" folder among the application's resources, existing or not; none when
    /// there is no application object to ask.
    [[nodiscard]] static std::optional<QString> resourceAssetsDirectory();

    /// The models folder and the weights file both exist.
    [[nodiscard]] bool hasSynthesizerAssets() const;
    [[nodiscard]] KokoroPhonemizer::VenvLocation venvLocation() const { return {venvRoot}; }
    /// Synthesizer assets, a usable phonemizer environment and the voice folder are all there;
    /// no voice pack has to be.
    [[nodiscard]] bool isAvailable() const;
    /// Builds the synthesizer from the models and weights, with a one-shot phonemizer of the venv
    /// (30 s time-out), through the given runtime or the build's default one. Does not test
    /// availability first. Throws what KokoroSynthesizer::load throws.
    [[nodiscard]] KokoroSynthesizer makeSynthesizer(ModelRuntime &runtime) const;
    [[nodiscard]] KokoroSynthesizer makeSynthesizer() const;
    /// The voice pack of a voice id: the id plus ".bin" in the voice folder.
    [[nodiscard]] QString voicePackPath(const QString &voiceID) const;

    friend bool operator==(const KokoroAssetLocator &, const KokoroAssetLocator &) = default;
};

} // namespace tolvex
