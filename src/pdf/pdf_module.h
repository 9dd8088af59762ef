// What each file of the PDF module contributes to the table the program reads (pdf_module.cpp).
#pragma once

#include "output/pdf_backend.h"

namespace tolvex::pdf {

[[nodiscard]] std::unique_ptr<Pages> openPopplerFile(const QString &path);
[[nodiscard]] std::unique_ptr<Pages> openPopplerData(const QByteArray &bytes);
[[nodiscard]] std::vector<PdfFormField> readFormFieldsWithQpdf(const std::string &localPath, int maximumDepth,
                                                               std::size_t maximumFields,
                                                               const PdfFormProgress &progress);
[[nodiscard]] std::optional<QByteArray> addTextFieldsWithQpdf(const QString &basePath,
                                                              const std::vector<TextField> &fields);

} // namespace tolvex::pdf
