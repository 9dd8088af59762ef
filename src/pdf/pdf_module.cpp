// The PDF module's one entry point: the table of what it offers.
#include "pdf/pdf_module.h"

extern "C" __attribute__((visibility("default"))) const tolvex::pdf::Backend *tolvexPdfBackend()
{
    static const tolvex::pdf::Backend backend{sizeof(tolvex::pdf::Backend), tolvex::pdf::openPopplerFile,
                                              tolvex::pdf::openPopplerData, tolvex::pdf::readFormFieldsWithQpdf,
                                              tolvex::pdf::addTextFieldsWithQpdf};
    return &backend;
}
