/*
 * Converts the small-model results to JSON objects and back. Each pair of functions shares its key
 * names, so a key renamed on one side must be renamed on the other or stored results stop loading.
 */
#include "grounding/small_model_results.h"

#include "core/json_coding.h"

#include <QJsonArray>

namespace tolvex {

QJsonObject CraftNote::toJson() const
{
    // The kind is written as a constant, not taken from the field; a second enum value would need
    // a mapping here and in the reader.
    return {{QStringLiteral("kind"), QStringLiteral("proofreading")},
            {QStringLiteral("excerpt"), excerpt},
            {QStringLiteral("note"), note}};
}

CraftNote CraftNote::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("CraftNote"));
    if (reader.requiredString(QStringLiteral("kind")) != QLatin1String("proofreading"))
        reader.fail(QStringLiteral("kind"), QStringLiteral("is not a known kind"));
    // The kind keeps its default, which is the one value accepted above.
    CraftNote note;
    note.excerpt = reader.requiredString(QStringLiteral("excerpt"));
    note.note = reader.requiredString(QStringLiteral("note"));
    return note;
}

QJsonObject LyricFinding::toJson() const
{
    // An unknown singer or song is written as an empty string, not left out, because reading back
    // requires all three keys.
    return {{QStringLiteral("line"), line}, {QStringLiteral("character"), character}, {QStringLiteral("title"), title}};
}

LyricFinding LyricFinding::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("LyricFinding"));
    // The values fill the struct by position and are all strings, so swapping two would still
    // compile and silently mix up the fields.
    return {reader.requiredString(QStringLiteral("line")), reader.requiredString(QStringLiteral("character")),
            reader.requiredString(QStringLiteral("title"))};
}

QJsonObject PremiseDraft::toJson() const
{
    return {{QStringLiteral("logline"), logline}, {QStringLiteral("synopsis"), synopsis}};
}

PremiseDraft PremiseDraft::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("PremiseDraft"));
    return {reader.requiredString(QStringLiteral("logline")), reader.requiredString(QStringLiteral("synopsis"))};
}

QJsonObject VoiceRead::toJson() const
{
    // The member has a trailing underscore because "register" is a reserved word in C++; the
    // stored key does not.
    return {{QStringLiteral("summary"), summary},
            {QStringLiteral("register"), register_},
            {QStringLiteral("distinctiveness"), distinctiveness},
            {QStringLiteral("observations"), json::fromStringList(observations)}};
}

VoiceRead VoiceRead::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("VoiceRead"));
    VoiceRead read;
    read.summary = reader.requiredString(QStringLiteral("summary"));
    read.register_ = reader.requiredString(QStringLiteral("register"));
    read.distinctiveness = reader.requiredString(QStringLiteral("distinctiveness"));
    read.observations = reader.requiredStringList(QStringLiteral("observations"));
    return read;
}

} // namespace tolvex
