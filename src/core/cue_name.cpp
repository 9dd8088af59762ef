#include "core/cue_name.h"

#include "core/fountain_notes.h"
#include "core/regex.h"

namespace tolvex {

QString CueName::of(QStringView cue)
{
    static const Regex extension(u"[(\uFF08].*?[)\uFF09]");
    QString name = FountainNotes::removed(cue.toString());
    if (name.contains(u'(') || name.contains(u'\uFF08'))
        name = extension.replaceAll(name, u"");
    name.remove(u'^');
    // Also the no-break space a word processor leaves after a name, which no one sees.
    return name.trimmed();
}

} // namespace tolvex
