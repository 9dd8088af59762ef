#include "document/script_measure.h"

#include "core/line_break.h"

#include <QString>

#include <algorithm>

namespace tolvex {

namespace {

qsizetype lineEnds(QStringView text)
{
    qsizetype ends = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text[i]))
            continue;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        ++ends;
    }
    return ends;
}

} // namespace

qint64 ScriptMeasure::utf8Bytes(QStringView text)
{
    qint64 bytes = 0;
    const qsizetype size = text.size();
    const char16_t *data = text.utf16();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (c < 0x80) {
            ++bytes;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(data[i + 1])) {
            bytes += 4;
            ++i;
        } else {
            bytes += 3;
        }
    }
    return bytes;
}

ScriptMeasure ScriptMeasure::of(QStringView body, qint64 besideBody)
{
    ScriptMeasure measure;
    measure.m_bodyBytes = utf8Bytes(body);
    measure.m_besideBody = besideBody;
    measure.m_lineEnds = lineEnds(body);
    measure.m_endsInBreak = !body.isEmpty() && isLineBreak(body.back());
    return measure;
}

ScriptMeasure ScriptMeasure::edited(QStringView body, qsizetype from, qsizetype removed, QStringView inserted) const
{
    from = std::clamp<qsizetype>(from, 0, body.size());
    removed = std::clamp<qsizetype>(removed, 0, body.size() - from);
    // The stretch is measured with a character of the body on either side, on both sides of the
    // edit: a surrogate pair or a CR LF the edit makes or parts is counted whole, and one it
    // leaves alone counts the same before and after.
    const qsizetype start = std::max<qsizetype>(from - 1, 0);
    const qsizetype end = std::min<qsizetype>(from + removed + 1, body.size());
    const QStringView gone = body.sliced(start, end - start);
    QString made;
    made.reserve(from - start + inserted.size() + end - from - removed);
    made += body.sliced(start, from - start);
    made += inserted;
    made += body.sliced(from + removed, end - from - removed);
    ScriptMeasure measure = *this;
    measure.m_bodyBytes += utf8Bytes(made) - utf8Bytes(gone);
    measure.m_lineEnds += lineEnds(made) - lineEnds(gone);
    if (end == body.size())
        measure.m_endsInBreak = !made.isEmpty() && isLineBreak(made.back());
    return measure;
}

ScriptMeasure ScriptMeasure::besideBody(qint64 bytes) const
{
    ScriptMeasure measure = *this;
    measure.m_besideBody = bytes;
    return measure;
}

} // namespace tolvex
