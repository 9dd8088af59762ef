#include "core/markdown_list_item.h"

#include "core/inline_literals.h"

#include <QStringList>

namespace tolvex::MarkdownListItem {

QString continued(const QString &value, int indent)
{
    if (!value.contains(u'\n') && !value.contains(u'\r'))
        return value;
    QString lines = value;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    // A blank line of the value keeps the indent too, so that the lines after it are not read as
    // the end of the item.
    return lines.replace(u'\n', u'\n' + QString(indent, u' '));
}

QString labelledRow(const QString &label, const QString &value)
{
    return QStringLiteral("- **") + label + QStringLiteral("**: ") + continued(value);
}

QString typedText(const QString &value)
{
    QString normalised = value;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(u'\r', u'\n');
    QStringList lines = normalised.split(u'\n');
    for (QString &line : lines)
        line = InlineLiterals::escaped(line);
    return lines.join(u'\n');
}

QString typedRow(const QString &label, const QString &value)
{
    return labelledRow(label, typedText(value));
}

bool isContinuation(QStringView line)
{
    if (line.size() < kContinuationIndent)
        return false;
    for (qsizetype i = 0; i < kContinuationIndent; ++i) {
        if (line.at(i) != u' ')
            return false;
    }
    return true;
}

} // namespace tolvex::MarkdownListItem
