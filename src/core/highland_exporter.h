// Writes Highland files: a stored ZIP holding one Fountain text bundle and its settings files.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tolvex::HighlandExporter {

/// The bundle's folder name for a title: "/" and ":" become "-", white space and line breaks are
/// trimmed at both ends, and an empty result becomes "Untitled"; always ends in ".textbundle/".
[[nodiscard]] QString rootName(const QString &title);

/// The Highland file of the script: nine entries in a fixed order, the script stored unchanged as
/// "text.md". Equal arguments give equal bytes. nullopt when the archive cannot be written.
[[nodiscard]] std::optional<QByteArray> exportText(const QByteArray &text, const QString &title);

/// The fixed bundle manifest and navigator settings written into every file.
[[nodiscard]] QByteArray manifest();
[[nodiscard]] QByteArray navigatorFilters();

} // namespace tolvex::HighlandExporter
