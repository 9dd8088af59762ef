#include "core/cue_name.h"

#include "core/fountain_inline_formatter.h"
#include "core/regex.h"

#include <algorithm>

namespace tolvex {

namespace {

bool isDoubleQuote(QChar c)
{
    return c == u'"' || c == u'\u201C' || c == u'\u201D';
}

} // namespace

QString CueName::unquoted(const QString &name)
{
    if (name.size() < 3 || !isDoubleQuote(name.front()) || !isDoubleQuote(name.back()))
        return name;
    const QStringView inside = QStringView(name).sliced(1, name.size() - 2);
    if (std::any_of(inside.begin(), inside.end(), isDoubleQuote))
        return name;
    const QString bare = inside.trimmed().toString();
    return bare.isEmpty() ? name : bare;
}

QString CueName::of(QStringView cue)
{
    static const Regex extension(u"[(\uFF08].*?[)\uFF09]");
    // The name as the cue prints it: a writer who underlines a cue ("_ANNA_") names ANNA, and a
    // cast list written from the name must not set her apart or print the marks.
    QString name = FountainInlineFormatter::plainText(cue.toString());
    if (name.contains(u'(') || name.contains(u'\uFF08'))
        name = extension.replaceAll(name, u"");
    name.remove(u'^');
    // Also the no-break space a word processor leaves after a name, which no one sees. A
    // nickname set off in quotes ("BARTHOLOMEW") is the speaker every other reader names.
    return unquoted(name.trimmed());
}

} // namespace tolvex
