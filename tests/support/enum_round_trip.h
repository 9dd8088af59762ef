// Stored enumerations are written as their raw texts: every value must have its own text and
// read back as itself, and texts no writer produced (another case, a near miss) must read as
// nothing rather than as some value.
#pragma once

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <optional>

namespace tolvex::testsupport {

/// `all` lists the enumeration's values, `fromRaw` reads a raw text back; `strangers` are texts
/// that must read as nothing. The raw value of each value with its first letter in the other
/// case is a stranger too.
template <typename Values, typename FromRaw>
void expectRawValuesRoundTrip(const Values &all, FromRaw fromRaw, std::initializer_list<const char *> strangers = {})
{
    ASSERT_NE(std::begin(all), std::end(all)) << "no values listed";
    QSet<QString> seen;
    for (const auto value : all) {
        const QString raw = QString(rawValue(value));
        EXPECT_FALSE(seen.contains(raw)) << "two values are stored as \"" << raw.toStdString() << '"';
        seen.insert(raw);
        const auto back = fromRaw(raw);
        EXPECT_TRUE(back.has_value() && *back == value) << '"' << raw.toStdString() << "\" does not read back";
        if (raw.isEmpty())
            continue;
        QString otherCase = raw;
        otherCase[0] = raw[0].isUpper() ? raw[0].toLower() : raw[0].toUpper();
        if (otherCase != raw && !seen.contains(otherCase)) {
            EXPECT_FALSE(fromRaw(otherCase).has_value()) << '"' << otherCase.toStdString() << "\" is read";
        }
    }
    for (const char *stranger : strangers)
        EXPECT_FALSE(fromRaw(QString::fromUtf8(stranger)).has_value()) << '"' << stranger << "\" is read";
}

} // namespace tolvex::testsupport
