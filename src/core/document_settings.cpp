#include "core/document_settings.h"

#include "core/json_coding.h"
#include "core/stored_value_support.h"

namespace tolvex {

QJsonObject DocumentSettings::toJson() const
{
    return QJsonObject{
        {QStringLiteral("logline"), logline},
        {QStringLiteral("synopsis"), synopsis},
        {QStringLiteral("genre"), genre},
        {QStringLiteral("narratorVoiceTag"), narratorVoiceTag},
        {QStringLiteral("productionCompany"), productionCompany},
        {QStringLiteral("director"), director},
    };
}

DocumentSettings DocumentSettings::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Document settings"));
    DocumentSettings settings;
    settings.logline = reader.string(QStringLiteral("logline"));
    settings.synopsis = reader.string(QStringLiteral("synopsis"));
    settings.genre = reader.string(QStringLiteral("genre"));
    settings.narratorVoiceTag = reader.string(QStringLiteral("narratorVoiceTag"));
    settings.productionCompany = reader.string(QStringLiteral("productionCompany"));
    settings.director = reader.string(QStringLiteral("director"));
    return settings;
}

bool operator==(const DocumentSettings &a, const DocumentSettings &b)
{
    using detail::sameText;
    return sameText(a.logline, b.logline) && sameText(a.synopsis, b.synopsis) && sameText(a.genre, b.genre)
        && sameText(a.narratorVoiceTag, b.narratorVoiceTag)
        && sameText(a.productionCompany, b.productionCompany) && sameText(a.director, b.director);
}

} // namespace tolvex
