// The filled-in text fields of a PDF form, read with qpdf in the PDF module (output/pdf_backend.h).
// In plain standard types, because the module's reader includes qpdf's headers, which only build
// as C++17 with clang (the fuzzing build).
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvex {

/// One widget of a form field: the field's full name and its text value (UTF-8).
struct PdfFormField
{
    std::string name;    ///< the partial names from the root field down, joined by "."
    std::string value;   ///< the nearest text value up the field's chain; empty when none or not text
};

/// The file cannot be read as a PDF (or breaks down while being walked).
class PdfFormReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The file holds more widgets than `maximumFields`: no real form has that many.
class PdfFormTooLargeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The walk was stopped by its progress callback.
class PdfFormCancelled : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The PDF module, which reads forms, cannot be loaded; what() says why, for a person to read.
class PdfFormUnavailableError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Told the pages done and the page count after each page; false stops the walk.
using PdfFormProgress = std::function<bool(int pagesDone, int pageCount)>;

/// The widgets of every page, in page and annotation order, each widget once: pages that share
/// one annotation list, or list the same widget, give it once, where it was first found. A widget
/// whose field chain runs in a circle or deeper than `maximumDepth`, or that has no name at all,
/// is left out: a name put together from part of such a chain would not be the field's name.
/// Throws PdfFormReadError, PdfFormTooLargeError past `maximumFields` widgets,
/// PdfFormCancelled when `progress` answers false, and PdfFormUnavailableError when the PDF
/// module cannot be loaded.
[[nodiscard]] std::vector<PdfFormField> readPdfFormFields(const std::string &localPath, int maximumDepth,
                                                         std::size_t maximumFields,
                                                         const PdfFormProgress &progress = {});

} // namespace tolvex
