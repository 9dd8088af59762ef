/*
 * Holds a ready-made package to the limits of an open and only then hands it to the atomic save,
 * so a refusal throws before writing begins.
 */
#include "document/document_save.h"

#include "document/atomic_package_save.h"
#include "document/document_limits.h"

#include <QFileInfo>

namespace tolvex {

void DocumentSave::checkOpensAgain(const TolvexDocument &document, const FileNode &package, const QString &name)
{
    if (const auto problem = DocumentLimits::problem(document, name, DocumentLimits::Reach::everything, &package))
        throw DocumentError(DocumentError::Kind::pastLimits,
                            QStringLiteral("\u201c%1\u201d wasn\u2019t saved: Tolvex couldn\u2019t open it again.").arg(name),
                            *problem + QStringLiteral(" The copy on disk is as it was."));
}

QStringList DocumentSave::save(const TolvexDocument &document, const FileNode &package, const QString &path)
{
    // Must come before the write: the refusal's text says the copy on disk is as it was.
    checkOpensAgain(document, package, QFileInfo(path).fileName());
    return AtomicPackageSave::save(package, path);
}

} // namespace tolvex
