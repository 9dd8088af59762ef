// The one line a reader panel shows for a failed language-model request.
#pragma once

#include <QString>

#include <exception>

namespace tolvex {

/// Whose wording to use: the Reader words three of the cases its own way.
enum class ErrorWording { panels, reader };

/// The message of a thrown error: a ClaudeBackendError by its case, any other error by its own
/// description. The payload texts are joined to their prefixes as they are.
[[nodiscard]] QString cloudErrorMessage(const std::exception_ptr &error, ErrorWording wording = ErrorWording::panels);
/// Said when a request was stopped because the cloud features are switched off.
[[nodiscard]] QString cloudFeaturesOffMessage();
/// As cloudErrorMessage, but `missingKey` for a request that found no stored key and
/// cloudFeaturesOffMessage() for one the switched-off cloud features stopped.
[[nodiscard]] QString requestFailureMessage(const std::exception_ptr &error, const QString &missingKey,
                                            ErrorWording wording = ErrorWording::panels);

} // namespace tolvex
