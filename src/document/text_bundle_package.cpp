// The errors of opening and saving a document, and the payload of a new document.
#include "document/text_bundle_package.h"

#include "core/json_coding.h"
#include "document/export_preferences.h"

namespace tolvex {

DocumentError::DocumentError(Kind kind, QString message, QString recoverySuggestion)
    : std::runtime_error(message.toStdString()),
      m_kind(kind),
      m_message(std::move(message)),
      m_recoverySuggestion(std::move(recoverySuggestion))
{
}

DocumentError DocumentError::corruptFile()
{
    return DocumentError(Kind::corruptFile,
                         QStringLiteral("The file couldn\u2019t be opened because it isn\u2019t in the correct format."));
}

DocumentError DocumentError::unsupportedScheme()
{
    return DocumentError(Kind::unsupportedScheme,
                         QStringLiteral("The file couldn\u2019t be opened because this kind of file isn\u2019t supported."));
}

DocumentError DocumentError::writeUnknown()
{
    return DocumentError(Kind::writeUnknown,
                         QStringLiteral("The file couldn\u2019t be saved because of an unknown error."));
}

QString DocumentError::domain() const
{
    switch (m_kind) {
    case Kind::readOnlyFormat:
        return QStringLiteral("com.tolvex.document.SafetyGuard");
    case Kind::unreadableScript:
        return QStringLiteral("com.tolvex.document.Package");
    case Kind::corruptFile:
    case Kind::unsupportedScheme:
    case Kind::writeUnknown:
    case Kind::pastLimits:
        break;
    }
    return QStringLiteral("NSCocoaErrorDomain");
}

int DocumentError::code() const
{
    // The file-error codes other tools of the format know these failures by.
    switch (m_kind) {
    case Kind::corruptFile:
        return 259;
    case Kind::unsupportedScheme:
        return 262;
    case Kind::writeUnknown:
        return 512;
    case Kind::unreadableScript:
    case Kind::readOnlyFormat:
    case Kind::pastLimits:
        break;
    }
    return 1;
}

TextBundlePackage::Payload TextBundlePackage::Payload::empty()
{
    Payload payload;
    payload.documentId = QUuid::createUuid();
    // Stored dates keep whole seconds; starting with one makes a new document read back equal.
    payload.createdAt = json::wholeSeconds(QDateTime::currentDateTimeUtc());
    payload.sidesHighlightColorHex = defaultSidesHighlightColorHex();
    return payload;
}

} // namespace tolvex
