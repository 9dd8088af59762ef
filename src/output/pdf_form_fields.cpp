/*
 * Forwards the reading of form fields to the loaded PDF backend with its arguments unchanged, and
 * turns a missing backend into PdfFormUnavailableError carrying the loader's reason.
 */
#include "output/pdf_form_fields.h"

#include "output/pdf_backend.h"

namespace tolvex {

std::vector<PdfFormField> readPdfFormFields(const std::string &localPath, int maximumDepth,
                                           std::size_t maximumFields, const PdfFormProgress &progress)
{
    QString failure;
    const pdf::Backend *module = pdf::backend(&failure);
    if (!module)
        throw PdfFormUnavailableError(pdf::unavailableMessage(failure).toStdString());
    return module->readFormFields(localPath, maximumDepth, maximumFields, progress);
}

} // namespace tolvex
