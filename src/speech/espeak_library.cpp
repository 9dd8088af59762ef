/*
 * Resolves the C functions of a shared library into a table of pointers, trying one candidate
 * after another until one has them all. The shared instance is built on first request and kept for
 * the rest of the process.
 */
#include "speech/espeak_library.h"

#include "core/loadable_module.h"

namespace tolvex {

namespace {

template<typename Function>
void lookUp(void *library, const char *name, Function &function, QString &missing)
{
    function = reinterpret_cast<Function>(LoadableModule::symbol(library, name));
    // Keeps only the first absent name; open reads a still empty `missing` as success.
    if (!function && missing.isEmpty())
        missing = QString::fromLatin1(name);
}

} // namespace

std::optional<EspeakLibrary> EspeakLibrary::open(const std::vector<QByteArray> &candidates, QString *failure)
{
    // The reason reported for an empty candidate list, when the loop never runs.
    QString why = QStringLiteral("no library was named");
    for (const QByteArray &candidate : candidates) {
        void *library = LoadableModule::openLibrary({candidate}, &why);
        if (!library)
            continue;
        EspeakLibrary found;
        QString missing;
        lookUp(library, "espeak_Initialize", found.initialize, missing);
        lookUp(library, "espeak_SetVoiceByName", found.setVoiceByName, missing);
        lookUp(library, "espeak_SetParameter", found.setParameter, missing);
        lookUp(library, "espeak_SetSynthCallback", found.setSynthCallback, missing);
        lookUp(library, "espeak_Synth", found.synth, missing);
        lookUp(library, "espeak_ListVoices", found.listVoices, missing);
        if (missing.isEmpty())
            return found;
        why = QStringLiteral("%1 has no %2").arg(QString::fromLocal8Bit(candidate), missing);
    }
    if (failure)
        *failure = why;
    return std::nullopt;
}

const EspeakLibrary *EspeakLibrary::system(QString *failure)
{
    static QString why;
    // A static is initialised once, even with concurrent callers, so a failure is remembered too:
    // later calls return nullptr with the same reason and do not retry.
    static const std::optional<EspeakLibrary> opened = open({QByteArrayLiteral("libespeak-ng.so.1")}, &why);
    if (!opened && failure)
        *failure = why;
    return opened ? &*opened : nullptr;
}

} // namespace tolvex
