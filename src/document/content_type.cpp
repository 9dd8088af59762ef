// The five known content types and the folder fallback.
#include "document/content_type.h"

#include <QFileInfo>

namespace tolvex {

// Built on the first call and kept until the program ends, so the reference stays valid and
// forPath can take its address; the other kinds are made the same way.
const ContentType &ContentType::nativeDocument()
{
    static const ContentType type{QStringLiteral("com.quendrel.document"),
                                  QStringLiteral("application/x-quendrel-document"),
                                  {QStringLiteral("qndl")}, true};
    return type;
}

const ContentType &ContentType::legacyNativeDocument()
{
    // With no extension to match, this kind is never an answer of forPath: a folder named
    // "Draft.old" comes back as genericPackage.
    static const ContentType type{QStringLiteral("com.tolvex.document"),
                                  QString(), {}, true};
    return type;
}

const ContentType &ContentType::fountain()
{
    static const ContentType type{QStringLiteral("com.quendrel.fountain"),
                                  QStringLiteral("text/x-fountain"), {QStringLiteral("fountain")}, false};
    return type;
}

const ContentType &ContentType::fdx()
{
    static const ContentType type{QStringLiteral("com.finaldraft.fdx"),
                                  QStringLiteral("application/x-fdx"), {QStringLiteral("fdx")}, false};
    return type;
}

const ContentType &ContentType::highland()
{
    static const ContentType type{QStringLiteral("com.quoteunquoteapps.highland"),
                                  QStringLiteral("application/x-highland"),
                                  {QStringLiteral("highland")}, false};
    return type;
}

const ContentType &ContentType::genericPackage()
{
    static const ContentType type{QStringLiteral("public.package"),
                                  QStringLiteral("inode/directory"), {}, true};
    return type;
}

ContentType ContentType::forPath(const QString &path)
{
    const QFileInfo info(path);
    // Only the part after the last dot counts: "Draft.v2.FDX" gives "fdx".
    const QString extension = info.suffix().toLower();
    // The name alone decides here, so a path that does not exist yet still gets its type.
    for (const ContentType *type : {&nativeDocument(), &fountain(), &fdx(), &highland()}) {
        if (type->extensions.contains(extension))
            return *type;
    }
    if (info.isDir())
        return genericPackage();
    // A missing path without a known extension ends here too, as isDir is false for it.
    return {};
}

} // namespace tolvex
