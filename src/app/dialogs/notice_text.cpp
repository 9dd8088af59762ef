#include "app/dialogs/notice_text.h"

#include <QFileInfo>
#include <QStringList>

namespace tolvex::NoticeText {

namespace {

/// What a line speaks of: the name of the file it quotes first, or the line itself.
QString subjectOf(const QString &line)
{
    const qsizetype open = line.indexOf(u'\u201c');
    const qsizetype close = open < 0 ? -1 : line.indexOf(u'\u201d', open + 1);
    if (close < 0)
        return line;
    const QString quoted = line.mid(open + 1, close - open - 1);
    const QString name = QFileInfo(quoted).fileName();
    return QStringLiteral("file:") + (name.isEmpty() ? quoted : name);
}

} // namespace

QString merged(const QString &earlier, const QString &later)
{
    QStringList lines = earlier.isEmpty() ? QStringList() : earlier.split(u'\n');
    QStringList subjects;
    for (const QString &line : std::as_const(lines))
        subjects << subjectOf(line);
    for (const QString &line : later.split(u'\n')) {
        if (line.isEmpty())
            continue;
        const qsizetype said = subjects.indexOf(subjectOf(line));
        if (said >= 0) {
            lines[said] = line;
            continue;
        }
        lines << line;
        subjects << subjectOf(line);
    }
    return lines.join(u'\n');
}

} // namespace tolvex::NoticeText
