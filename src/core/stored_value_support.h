// Small building blocks shared by the stored record types: enumeration raw-value tables and
// equality of texts under canonical equivalence.
#pragma once

#include "core/decoding_error.h"
#include "core/text.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

namespace tolvex::detail {

/// One row of an enumeration's table: the case, its stored text and, where it has one, its label.
template <typename E>
struct RawEntry
{
    E value;
    const char16_t *raw;
    const char16_t *label = nullptr;
};

template <typename E, std::size_t N>
[[nodiscard]] const RawEntry<E> &entryOf(const RawEntry<E> (&table)[N], E value)
{
    for (const auto &entry : table) {
        if (entry.value == value)
            return entry;
    }
    return table[0];   // unreachable for a complete table
}

template <typename E, std::size_t N>
[[nodiscard]] QString rawOf(const RawEntry<E> (&table)[N], E value)
{
    return QString::fromUtf16(entryOf(table, value).raw);
}

template <typename E, std::size_t N>
[[nodiscard]] QString labelOf(const RawEntry<E> (&table)[N], E value)
{
    return QString::fromUtf16(entryOf(table, value).label);
}

/// Exact, case-sensitive match of a stored text; nothing is trimmed or folded.
template <typename E, std::size_t N>
[[nodiscard]] std::optional<E> fromRaw(const RawEntry<E> (&table)[N], QStringView raw)
{
    for (const auto &entry : table) {
        if (raw == QStringView(entry.raw))
            return entry.value;
    }
    return std::nullopt;
}

template <typename E, std::size_t N>
[[nodiscard]] std::vector<E> allOf(const RawEntry<E> (&table)[N])
{
    std::vector<E> all;
    all.reserve(N);
    for (const auto &entry : table)
        all.push_back(entry.value);
    return all;
}

/// Reads an enumeration stored as its raw text; any other JSON value or text throws.
template <typename E, std::size_t N>
[[nodiscard]] E decodeRaw(const RawEntry<E> (&table)[N], const QJsonValue &value, const QString &what)
{
    if (!value.isString())
        throw DecodingError(QStringLiteral("%1 isn't a text.").arg(what));
    if (const auto decoded = fromRaw(table, value.toString()))
        return *decoded;
    // A hostile file may hold megabytes here; quote only the start.
    throw DecodingError(QStringLiteral("%1: \u201c%2\u201d isn't one of the stored values.")
                            .arg(what, value.toString().left(64)));
}

[[nodiscard]] inline bool sameText(const QString &a, const QString &b)
{
    return text::canonicallyEqual(a, b);
}

[[nodiscard]] inline bool sameText(const std::optional<QString> &a, const std::optional<QString> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || text::canonicallyEqual(*a, *b);
}

[[nodiscard]] inline bool sameTexts(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!text::canonicallyEqual(a[i], b[i]))
            return false;
    }
    return true;
}

} // namespace tolvex::detail
