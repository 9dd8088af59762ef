/*
 * Loads a PDF through the backend and records its page sizes in one pass, returning early with a
 * message or a null document when either step fails.
 */
#include "app/sheets/measured_pdf.h"

#include "output/pdf_backend.h"

#include <algorithm>

namespace tolvex {

MeasuredPdf MeasuredPdf::open(const QString &path)
{
    MeasuredPdf measured;
    QString failure;
    const pdf::Backend *module = pdf::backend(&failure);
    if (!module) {
        measured.unavailable = pdf::unavailableMessage(failure);
        return measured;
    }
    measured.document = module->openFile(path);
    if (!measured.document)
        return measured;
    const int count = measured.document->count();
    // A negative count is clamped before the cast, which would otherwise wrap it to a huge
    // reservation.
    measured.pageSizes.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        measured.pageSizes.push_back(measured.document->size(i).value_or(QSizeF(612, 792)));
    return measured;
}

} // namespace tolvex
