// The bytes of a file export made from a copy of the document alone, without the window's caches:
// such a copy can be turned into its file on any thread, while the writer goes on typing.
#pragma once

#include "document/tolvex_document.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tolvex {

/// The document's suggested save name, else its title as plain text (trimmed), else "Untitled",
/// also when the title holds nothing but markup or notes.
[[nodiscard]] QString exportTitle(const TolvexDocument &document);

/// The Final Draft file of the document: its script parsed as the window parses it, under its
/// title page.
[[nodiscard]] QByteArray fdxExportData(const TolvexDocument &document);

/// The Highland file of the document, notes included, its bundle named `title`; nothing when the
/// archive cannot be built.
[[nodiscard]] std::optional<QByteArray> highlandExportData(const TolvexDocument &document, const QString &title);

} // namespace tolvex
