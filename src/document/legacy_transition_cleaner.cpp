#include "document/legacy_transition_cleaner.h"

#include "core/regex.h"

namespace tolvex {

namespace {

bool isLineBreak(char16_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

/// The tab and the Unicode space separators; line breaks are not trimmed here.
bool isInlineWhitespace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QStringView trimmedInline(QStringView s)
{
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && isInlineWhitespace(s.at(start)))
        ++start;
    while (end > start && isInlineWhitespace(s.at(end - 1)))
        --end;
    return s.sliced(start, end - start);
}

} // namespace

QString LegacyTransitionCleaner::cleanLine(QStringView line)
{
    const QStringView t = trimmedInline(line);

    static const Regex trailingArrow(u"^([A-Z][A-Z0-9 .,'_-]*?)([:.]?)\\s*>$");
    if (const auto m = trailingArrow.firstMatch(t)) {
        const QString name = m->captured(t, 1);
        if (name.size() > 3) {
            QString punctuation = m->captured(t, 2);
            if (punctuation.isEmpty())
                punctuation = QStringLiteral(".");
            return trimmedInline(QString(QStringLiteral("> ") + name + punctuation)).toString();
        }
    }

    static const Regex legacyCentred(u"^_>(.*?)<_$");
    if (const auto m = legacyCentred.firstMatch(t))
        return QStringLiteral("> ") + trimmedInline(m->captured(t, 1)).toString() + QStringLiteral(" <");

    return line.toString();
}

QString LegacyTransitionCleaner::clean(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString result;
    result.reserve(text.size());
    qsizetype lineStart = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && !isLineBreak(text.at(i).unicode()))
            continue;
        result += cleanLine(QStringView(text).sliced(lineStart, i - lineStart));
        if (i == n)
            break;
        result += u'\n';
        if (text.at(i) == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        lineStart = i + 1;
    }
    return result;
}

} // namespace tolvex
