// What the limits measure of a script's file that grows with the whole script: the bytes a save
// writes and the lines of its body. Taken whole once, then carried from one edit to the next by
// what each edit takes out and puts in, looked at around the edit only, so that a keystroke in a
// long script costs what the keystroke does.
#pragma once

#include <QStringView>

namespace tolvex {

class ScriptMeasure
{
public:
    ScriptMeasure() = default;

    /// The file of `body` with `besideBody` bytes beside it (its title page's block and the blank
    /// line after it, DocumentLimits::bytesBesideBody).
    [[nodiscard]] static ScriptMeasure of(QStringView body, qint64 besideBody = 0);

    /// This measure, taken of `body`, for `body` with the `removed` characters at `from` replaced
    /// by `inserted`. Costs what the edit holds, however long `body` is.
    [[nodiscard]] ScriptMeasure edited(QStringView body, qsizetype from, qsizetype removed, QStringView inserted) const;

    /// The same body with `bytes` beside it instead: its title page changed.
    [[nodiscard]] ScriptMeasure besideBody(qint64 bytes) const;

    /// The bytes of the file: the body in UTF-8 and those beside it.
    [[nodiscard]] qint64 bytes() const { return m_bodyBytes + m_besideBody; }
    /// The lines of the body as FileLimits::measureLines counts them: a line break that ends the
    /// body opens no line.
    [[nodiscard]] qsizetype lines() const { return m_lineEnds + (m_endsInBreak ? 0 : 1); }

    /// The bytes `text` takes in UTF-8, counted without being made. A surrogate without its other
    /// half counts as the replacement character.
    [[nodiscard]] static qint64 utf8Bytes(QStringView text);

    friend bool operator==(const ScriptMeasure &, const ScriptMeasure &) = default;

private:
    qint64 m_bodyBytes = 0;
    qint64 m_besideBody = 0;
    qsizetype m_lineEnds = 0;   ///< a CR and the LF after it one end, as the reader joins them
    bool m_endsInBreak = false;
};

} // namespace tolvex
