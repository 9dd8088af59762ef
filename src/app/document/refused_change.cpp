/*
 * Builds the translated sentence that tells the writer an edit was refused because of a script
 * limit: one overload picks it by the kind of edit, the other puts the name of an action into it.
 */
#include "app/document/refused_change.h"

#include <QCoreApplication>

namespace tolvex::RefusedChange {

QString message(Kind kind)
{
    switch (kind) {
    case Kind::insertion:
        return QCoreApplication::translate("RefusedChange", "The text wasn\u2019t inserted: with it, the script would be past a limit.");
    case Kind::deletion:
        return QCoreApplication::translate("RefusedChange", "The text wasn\u2019t deleted: without it, the script would be past a limit.");
    case Kind::cut:
        return QCoreApplication::translate("RefusedChange", "The text wasn\u2019t cut: without it, the script would be past a limit.");
    case Kind::move:
        return QCoreApplication::translate("RefusedChange", "The text wasn\u2019t moved: moved there, it would take the script past a limit.");
    case Kind::replacement:
        return QCoreApplication::translate("RefusedChange", "The replacement wasn\u2019t made: with it, the script would be past a limit.");
    case Kind::titlePage:
        return QCoreApplication::translate("RefusedChange", "The title page wasn\u2019t updated: with it, the script would be past a limit.");
    // Falls out to the general sentence below, which also answers a value outside the enumeration.
    case Kind::change:
        break;
    }
    return QCoreApplication::translate("RefusedChange", "The change wasn\u2019t made: with it, the script would be past a limit.");
}

QString message(const QString &actionName)
{
    // The name goes in as given, untranslated here: "Paste" yields “Paste” wasn’t done, and so on.
    // Keeping %1 inside the translated text lets each language place the name.
    return QCoreApplication::translate("RefusedChange", "\u201c%1\u201d wasn\u2019t done: with it, the script would be past a limit.")
        .arg(actionName);
}

} // namespace tolvex::RefusedChange
