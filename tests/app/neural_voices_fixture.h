// Neural voices installed for one test process: the tiny stage models, harmonic weights, voice
// packs and the shipped phonemizer, found by the asset locator through its environment variables
// (so that test processes running side by side do not see each other's voices).
#pragma once

#include "speech/kokoro_asset_locator.h"
#include "speech/kokoro_live_player.h"

#include "../speech/recording_audio_output.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <memory>
#include <vector>

namespace tolvex::testing {

class InstalledNeuralVoices
{
public:
    static constexpr const char *variables[] = {"KOKORO_MODELS_DIR", "KOKORO_HNSF", "KOKORO_VOICE_DIR",
                                                "KOKORO_VENV_ROOT"};

    /// Installs the given voice packs.
    explicit InstalledNeuralVoices(const QStringList &voices)
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("voices"));
        QFile weights(m_dir.filePath(QStringLiteral("hnsf_weights.json")));
        if (weights.open(QIODevice::WriteOnly))
            weights.write(R"({"linear_weights": [0.3, 0.2, 0.1, 0.1, 0.05, 0.05, 0.02, 0.02, 0.01], "linear_bias": 0.0})");
        weights.close();
        for (const QString &voice : voices)
            writePack(voice);
#ifdef TOLVEX_STAGE_MODELS_DIR
        qputenv(variables[0], TOLVEX_STAGE_MODELS_DIR);
#else
        qputenv(variables[0], QFile::encodeName(m_dir.filePath(QStringLiteral("onnx"))));
        QDir(m_dir.path()).mkpath(QStringLiteral("onnx"));
#endif
        qputenv(variables[1], QFile::encodeName(m_dir.filePath(QStringLiteral("hnsf_weights.json"))));
        qputenv(variables[2], QFile::encodeName(m_dir.filePath(QStringLiteral("voices"))));
        qputenv(variables[3], TOLVEX_PHONEMIZER_VENV);
    }

    ~InstalledNeuralVoices()
    {
        for (const char *variable : variables)
            qunsetenv(variable);
    }

    InstalledNeuralVoices(const InstalledNeuralVoices &) = delete;
    InstalledNeuralVoices &operator=(const InstalledNeuralVoices &) = delete;

    /// A live player on these voices that plays into `outputs` (readings first, then auditions).
    static std::unique_ptr<KokoroLivePlayer> recordingPlayer(std::vector<std::shared_ptr<RecordingOutput::Log>> &outputs)
    {
        KokoroLivePlayer::Platform platform = KokoroLivePlayer::Platform::system();
        platform.makeOutput = [&outputs] {
            outputs.push_back(std::make_shared<RecordingOutput::Log>());
            return std::make_unique<RecordingOutput>(outputs.back());
        };
        return std::make_unique<KokoroLivePlayer>(
            KokoroLivePlayer::Sources::fromLocator([] { return KokoroAssetLocator::resolve(); }), std::move(platform));
    }

private:
    void writePack(const QString &voice) const
    {
        QFile pack(QDir(m_dir.filePath(QStringLiteral("voices"))).filePath(voice + QStringLiteral(".bin")));
        if (!pack.open(QIODevice::WriteOnly))
            return;
        for (int i = 0; i < 4 * 256; ++i) {
            char raw[4];
            qToLittleEndian(float(i % 256) / 512.0f, raw);
            pack.write(raw, 4);
        }
    }

    QTemporaryDir m_dir;
};

} // namespace tolvex::testing
