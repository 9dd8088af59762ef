#include "core/title_page_hidden_text.h"

#include "core/fountain_inline_formatter.h"
#include "core/fountain_notes.h"
#include "core/line_shapes/boneyard_shape.h"
#include "core/regex.h"
#include "core/text.h"

#include <QStringList>

namespace tolvex::TitlePageHiddenText {

namespace {

/// Stands in for a hidden character until the lines are put together again: a noncharacter,
/// which no text the writer types holds.
constexpr QChar kHidden(0xFFFF);

void hide(QString &text, qsizetype from, qsizetype to)
{
    for (qsizetype k = from; k < to; ++k)
        text[k] = kHidden;
}

} // namespace

QString withoutHiddenText(const QString &value)
{
    if (!value.contains(u"[[") && !value.contains(u"/*"))
        return value;
    QString marked = value;
    for (const Regex::Match &note : FountainNotes::pattern().allMatches(value))
        hide(marked, note.start, note.end);
    for (qsizetype open = marked.indexOf(u"/*"); open >= 0;) {
        int depth = 1;
        const qsizetype end = line_shapes::boneyardEnd(marked, open + 2, depth);
        if (end < 0)
            break;
        hide(marked, open, end);
        open = marked.indexOf(u"/*", end);
    }
    QStringList lines;
    for (const QString &line : marked.split(u'\n')) {
        if (!line.contains(kHidden)) {
            lines.append(line);
            continue;
        }
        QString shown = line;
        shown.remove(kHidden);
        shown = text::trimmed(shown);
        if (!shown.isEmpty())
            lines.append(shown);
    }
    return text::trimmed(lines.join(u'\n'));
}

QString plainLine(const QString &value)
{
    return FountainInlineFormatter::plainLine(withoutHiddenText(value));
}

QString plainText(const QString &value)
{
    return FountainInlineFormatter::plainText(withoutHiddenText(value));
}

TitlePageInfo withoutHiddenText(const TitlePageInfo &page)
{
    TitlePageInfo shown = page;
    for (QString *field : {&shown.title, &shown.author, &shown.credit, &shown.source, &shown.contact, &shown.draftDate,
                           &shown.copyright, &shown.notes, &shown.episode, &shown.revision})
        *field = withoutHiddenText(*field);
    for (TitlePageField &field : shown.customFields)
        field.value = withoutHiddenText(field.value);
    return shown;
}

} // namespace tolvex::TitlePageHiddenText
