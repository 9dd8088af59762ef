// A document package whose script's file another program wrote, its title page's values on lines
// indented with tabs. Tolvex's own title page indents them with four spaces, longer: the case where
// a size measured on disk and one measured as Tolvex would write the title page part, unless the
// block is written back as it stood.
#pragma once

#include "document/file_node.h"
#include "document/package_format.h"
#include "document/text_bundle_package.h"
#include "document/tolvex_document.h"

#include <QByteArray>
#include <QString>

namespace tolvex::testsupport {

/// Writes at `path` a package whose "text.md" is `bytes` bytes: a title page of two values on
/// tab-indented lines, then "Rain." and a scene with "Hall" in it, filled out with lines of a
/// thousand letters. The title page is kept nowhere else, so an open reads it from the script.
/// Gives the script's file as a save writes it: the title block as it stood, the file unchanged.
inline QString writeTabIndentedPackage(const QString &path, qint64 bytes)
{
    QByteArray script = "Title:\n\tTHE LONG\n\tNIGHT\nAuthor: Ana Ruiz\n\nRain.\n\nINT. S - DAY\n\nHall\n\n";
    while (script.size() + 1000 <= bytes)
        script += QByteArray(999, 'w') + '\n';
    script += QByteArray(bytes - script.size(), 'w');

    FileNode package = TolvexDocument::fromText(QString()).fileNode(std::nullopt);
    FileNode *bundle = package.mutableEntry(package::bundleName);
    bundle->mutableEntry(package::resourcesFolderName)->removeEntry(package::titlePageFile);
    bundle->setEntry(package::textFileName, FileNode::file(script));
    package.writeTo(path);
    const TextBundlePackage::Payload read = TextBundlePackage::read(package);
    return package::composeScript(read.titlePage, read.text, read.titleBlockAsRead);
}

} // namespace tolvex::testsupport
