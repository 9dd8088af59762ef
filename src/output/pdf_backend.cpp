#include "output/pdf_backend.h"

#include "core/loadable_module.h"

namespace tolvex::pdf {

const Backend *openModule(const std::vector<QByteArray> &candidates, QString *failure)
{
    return LoadableModule::open<Backend>(candidates, "tolvexPdfBackend", QStringLiteral("PDF module"), failure);
}

const Backend *backend(QString *failure)
{
    // As installed beside the program first; the module this build made only for a program run
    // from inside the build tree.
    static QString why;
    static const Backend *const opened =
        openModule(LoadableModule::candidates(QByteArrayLiteral("libtolvex_pdf.so"), QByteArrayLiteral(TOLVEX_PDF_BUILD_MODULE)), &why);
    if (!opened && failure)
        *failure = why;
    return opened;
}

QString unavailableMessage(const QString &failure)
{
    return QStringLiteral("Tolvex\u2019s PDF support could not be loaded (%1). Reinstalling Tolvex should restore it.")
        .arg(failure);
}

} // namespace tolvex::pdf
