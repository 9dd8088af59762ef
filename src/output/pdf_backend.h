// Reading and drawing PDFs (poppler) and their form fields (qpdf) live in a module of their own,
// opened on first use: the two libraries and what they pull in (NSS, GnuTLS, colour management,
// image codecs) are some twenty-five shared objects that a launch need not map.
#pragma once

#include "output/pdf_form_fields.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tolvex::pdf {

/// A PDF opened for drawing its pages.
class Pages
{
public:
    virtual ~Pages() = default;
    [[nodiscard]] virtual int count() const = 0;
    /// The page's size in points; nullopt when the page cannot be read.
    [[nodiscard]] virtual std::optional<QSizeF> size(int index) const = 0;
    /// The page drawn at `dpi`, antialiased; a null image when it cannot be drawn.
    [[nodiscard]] virtual QImage render(int index, double dpi) const = 0;
};

/// A one-line or multi-line text field added to a page of a drawn PDF.
struct TextField
{
    QString name;
    int page = 0;
    /// In points, y counted up from the page's bottom edge as PDF counts it: top() is the lower edge.
    QRectF rect;
    bool multiLine = false;
};

/// What the module offers.
struct Backend
{
    std::size_t size = sizeof(Backend);   ///< guards against a module built from other sources
    /// nullptr when the file or bytes are not a PDF that can be read, or are locked.
    std::unique_ptr<Pages> (*openFile)(const QString &path) = nullptr;
    std::unique_ptr<Pages> (*openData)(const QByteArray &bytes) = nullptr;
    /// As readPdfFormFields.
    std::vector<PdfFormField> (*readFormFields)(const std::string &localPath, int maximumDepth,
                                                std::size_t maximumFields, const PdfFormProgress &progress) = nullptr;
    /// The PDF at `basePath` with the fields added (and a form that holds them); nullopt when it
    /// cannot be read or written.
    std::optional<QByteArray> (*withTextFields)(const QString &basePath, const std::vector<TextField> &fields) = nullptr;
};

/// Opens the first of these modules (a file name or a path) that loads and is this program's PDF
/// module; nullptr when none is, with why the last one failed in `failure`.
[[nodiscard]] const Backend *openModule(const std::vector<QByteArray> &candidates, QString *failure);

/// The module, opened on the first call from beside the installed program (or where the build put
/// it); nullptr when it cannot be, with why in `failure`.
[[nodiscard]] const Backend *backend(QString *failure = nullptr);

/// The sentence a person is shown when the module cannot be opened, with why.
[[nodiscard]] QString unavailableMessage(const QString &failure);

} // namespace tolvex::pdf
