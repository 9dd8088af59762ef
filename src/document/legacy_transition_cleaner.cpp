#include "document/legacy_transition_cleaner.h"

#include "core/line_break.h"
#include "core/regex.h"

namespace tolvex {

namespace {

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

/// Whether cleanLine could change `line`: both forms it rewrites end, once trimmed, in ">" or
/// "_". Most lines fail this at their last character, before any pattern runs.
bool mayNeedCleaning(QStringView line)
{
    qsizetype end = line.size();
    while (end > 0 && isInlineWhitespace(line.at(end - 1)))
        --end;
    return end > 0 && (line.at(end - 1) == u'>' || line.at(end - 1) == u'_');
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
    // Nearly every line of a script is left as it is: the result is built only from the first
    // line that changes, and a text with nothing to change comes back as it is, sharing its storage.
    QString result;
    bool changed = false;
    qsizetype copiedTo = 0;   // text before this offset is in `result` once `changed`
    const auto replace = [&](qsizetype from, qsizetype to, QStringView with) {
        if (!changed) {
            result.reserve(text.size());
            changed = true;
        }
        result += QStringView(text).sliced(copiedTo, from - copiedTo);
        result += with;
        copiedTo = to;
    };
    qsizetype lineStart = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && !isLineBreak(text.at(i).unicode()))
            continue;
        const QStringView line = QStringView(text).sliced(lineStart, i - lineStart);
        if (mayNeedCleaning(line)) {
            const QString cleaned = cleanLine(line);
            if (cleaned != line)
                replace(lineStart, i, cleaned);
        }
        if (i == n)
            break;
        const bool crlf = text.at(i) == u'\r' && i + 1 < n && text.at(i + 1) == u'\n';
        if (text.at(i) != u'\n')
            replace(i, crlf ? i + 2 : i + 1, u"\n");
        if (crlf)
            ++i;
        lineStart = i + 1;
    }
    if (!changed)
        return text;
    result += QStringView(text).sliced(copiedTo);
    return result;
}

} // namespace tolvex
