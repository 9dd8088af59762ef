// Checks on text that carries Windows line ends, for tests of what leaves and enters the editor.
#pragma once

#include <QString>

#include <string>

namespace tolvex::testing {

/// Whether `text` holds a "\r" that does not end a line with the "\n" after it.
inline bool holdsLoneCarriageReturn(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\r' && (i + 1 == text.size() || text.at(i + 1) != u'\n'))
            return true;
    }
    return false;
}

/// `text` with its line ends spelled out, readable in a failure.
inline std::string spelled(QString text)
{
    return text.replace(u'\r', u"\\r"_qs).replace(u'\n', u"\\n"_qs).toStdString();
}

} // namespace tolvex::testing
