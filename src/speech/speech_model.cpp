// The runtime that stands in when no neural model backend exists.
#include "speech/speech_model.h"

namespace tolvex {

QString UnavailableModelRuntime::unavailableDescription()
{
    return QStringLiteral("No neural model runtime is available on this system");
}

QString UnavailableModelRuntime::compile(const QString &) { throw ModelRuntimeError(unavailableDescription()); }

std::shared_ptr<const SpeechModel> UnavailableModelRuntime::load(const QString &, ComputeUnits)
{
    throw ModelRuntimeError(unavailableDescription());
}

} // namespace tolvex
