// The filled-in text fields of a PDF form, read with qpdf. Kept apart, in plain standard types,
// because qpdf's headers only build as C++17 with clang (the fuzzing build): this file and its
// source include nothing of the application.
#pragma once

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

/// The widgets of every page, in page and annotation order. A widget whose field chain runs in a
/// circle or deeper than `maximumDepth`, or that has no name at all, is left out: a name put
/// together from part of such a chain would not be the field's name. Throws PdfFormReadError.
[[nodiscard]] std::vector<PdfFormField> readPdfFormFields(const std::string &localPath, int maximumDepth);

} // namespace tolvex
