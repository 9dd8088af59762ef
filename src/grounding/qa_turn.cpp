/*
 * Turns one stored question and answer into JSON and back, and compares two of them. Reading
 * insists on both texts but has a fallback for the flag, so a turn saved without it still loads.
 */
#include "grounding/qa_turn.h"

#include "core/json_coding.h"
#include "core/stored_value_support.h"

namespace tolvex {

QJsonObject QATurn::toJson() const
{
    return QJsonObject{{QStringLiteral("question"), question},
                       {QStringLiteral("answer"), answer},
                       {QStringLiteral("usedScript"), usedScript}};
}

QATurn QATurn::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Reader turn"));
    QATurn turn;
    turn.question = reader.requiredString(QStringLiteral("question"));
    turn.answer = reader.requiredString(QStringLiteral("answer"));
    // Anything but a Boolean counts as sent: the switch is on unless the turn says otherwise.
    const QJsonValue used = reader.object().value(QStringLiteral("usedScript"));
    turn.usedScript = used.isBool() ? used.toBool() : true;
    return turn;
}

bool operator==(const QATurn &a, const QATurn &b)
{
    // Both texts go through the shared helper instead of QString's own ==, so its notion of
    // sameness decides here.
    return detail::sameText(a.question, b.question) && detail::sameText(a.answer, b.answer)
        && a.usedScript == b.usedScript;
}

} // namespace tolvex
