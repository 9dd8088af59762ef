// The production flags as the Stunt / VFX Breakdown and the Risk Register, each as Markdown and
// as CSV, with flags grouped in category order (burden descending, then title).
#pragma once

#include "core/title_page_info.h"
#include "production/production_flag_data.h"

#include <QList>
#include <QString>

namespace tolvex {

class ProductionFlagExporter
{
public:
    /// Flags of the categories in the stunt/VFX breakdown, one section per category.
    [[nodiscard]] static QString stuntVFXMarkdown(const QList<ProductionFlag> &flags, const TitlePageInfo &titlePage);
    /// Flags of every category but `vfx`, one section per category.
    [[nodiscard]] static QString riskRegisterMarkdown(const QList<ProductionFlag> &flags, const TitlePageInfo &titlePage);
    [[nodiscard]] static QString stuntVFXCSV(const QList<ProductionFlag> &flags);
    [[nodiscard]] static QString riskRegisterCSV(const QList<ProductionFlag> &flags);

    /// All categories, high burden first, then by title in code-point order.
    [[nodiscard]] static QList<FlagCategory> categoryOrder();
};

} // namespace tolvex
