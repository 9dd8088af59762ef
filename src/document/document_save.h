// A save of a document whose package was made beforehand (to measure it, or on another thread),
// held to what an open takes like every save.
#pragma once

#include "document/tolvex_document.h"

#include <QString>
#include <QStringList>

namespace tolvex::DocumentSave {

/// Throws DocumentError (Kind::pastLimits) when `package`, made of `document` for a save as
/// `name`, is what an open would refuse or set part of aside (a note past the count, a side
/// file past its size): the steps that grow a document hold it to these limits, and this is the
/// last word should one of them miss.
void checkOpensAgain(const TolvexDocument &document, const FileNode &package, const QString &name);

/// TolvexDocument::save(path) of `package`, the package fileNode() made of `document` for it:
/// not made again. Returns what AtomicPackageSave::save tells of folders left as they stand.
QStringList save(const TolvexDocument &document, const FileNode &package, const QString &path);

} // namespace tolvex::DocumentSave
