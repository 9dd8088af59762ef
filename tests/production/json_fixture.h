// Small helpers for the production tests: JSON from literal text, and readable QString output.
#pragma once

#include "core/json_coding.h"

#include <QString>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace tolvex::testing {

/// Parses JSON text written in a test (single quotes stand for double quotes to keep it short).
inline QJsonObject jsonObject(const char *text)
{
    return json::parseObject(QByteArray(text).replace('\'', '"'));
}

} // namespace tolvex::testing
