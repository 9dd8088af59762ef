// Whole numbers of the script-check values' stored forms: a number that does not fit an int is
// a decoding error, never a wrapped value.
#pragma once

#include "core/json_coding.h"

#include <limits>

namespace tolvex::detail {

[[nodiscard]] inline int storedInt(const QJsonValue &value, const QString &what)
{
    const qint64 number = json::ObjectReader::toInt(value, what);
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        throw DecodingError(QStringLiteral("%1 is out of range.").arg(what));
    return int(number);
}

[[nodiscard]] inline int requiredStoredInt(const json::ObjectReader &reader, const QString &key)
{
    const qint64 number = reader.requiredInt(key);
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        reader.fail(key, QStringLiteral("is out of range"));
    return int(number);
}

} // namespace tolvex::detail
