// A PDF opened for showing with every page measured. A report of thousands of pages takes the PDF
// library a while to read and measure, so the presenter does it on the thread that drew the
// report and the window's thread only lays out what it is handed.
#pragma once

#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

namespace tolvex {

namespace pdf {
class Pages;
}

struct MeasuredPdf
{
    /// Null when the file is not a PDF that can be read, or the PDF module cannot be loaded.
    std::shared_ptr<pdf::Pages> document;
    /// In points, one per page; a page that cannot be read keeps a Letter page's size.
    std::vector<QSizeF> pageSizes;
    /// The sentence to show when the PDF module cannot be loaded; empty otherwise.
    QString unavailable;

    /// Opens and measures the PDF at `path`; safe on any thread. The document it holds is then
    /// used by one thread at a time.
    [[nodiscard]] static MeasuredPdf open(const QString &path);
};

} // namespace tolvex
