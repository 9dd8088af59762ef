// The contents of the reference panel's Quickstart tab and of its two placeholder tabs.
#pragma once

#include "app/kit/menu_commands.h"
#include "app/kit/symbol_icon.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <vector>

namespace tolvex {

struct QuickstartItem
{
    QUuid id;
    Symbol icon = Symbol::document;
    QString name;
    QString detail;   ///< one line of description
    QString access;   ///< a menu path, "toolbar" or a key combination
};

/// One row of "Work in the document": a window tab and how to reach it.
struct QuickstartTabRow
{
    AppTab tab;
    QuickstartItem item;
};

/// The one-line description of every window tab, built once.
[[nodiscard]] const QHash<AppTab, QString> &tabGuideDetails();
/// Nine rows in the order of the window's tabs, reached with Ctrl+1 to Ctrl+9.
[[nodiscard]] const std::vector<QuickstartTabRow> &quickstartTabRows();
/// "Reports & AI": where the main reports and reads are found. Built once.
[[nodiscard]] const std::vector<QuickstartItem> &quickstartReportItems();
/// "More": toolbar panels, read-aloud and the reference panel. Built once.
[[nodiscard]] const std::vector<QuickstartItem> &quickstartMoreItems();

/// The three section titles in order: "Work in the document", "Reports & AI", "More".
[[nodiscard]] QStringList quickstartSectionTitles();

/// The key combination that shows and hides the reference panel.
[[nodiscard]] QString referenceShortcutText();

} // namespace tolvex
