// Text the user typed, shown as the label of a menu item, button or check box.
#pragma once

#include <QString>

namespace tolvex {

/// The text as a widget label shows it literally: a lone "&" would otherwise mark the next
/// letter as the keyboard mnemonic and vanish ("Patio & Pool" shown as "Patio _Pool").
[[nodiscard]] inline QString menuText(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}

} // namespace tolvex
