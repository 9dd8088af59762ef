// The fixed table of breakdown departments: ids, labels, chip colours and suggestion keywords.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tolvex {

/// An opaque sRGB colour with components in 0...1.
struct CategoryColor
{
    double red = 0;
    double green = 0;
    double blue = 0;

    friend bool operator==(const CategoryColor &, const CategoryColor &) = default;
};

struct BreakdownCategory
{
    QString id;               ///< key of `SceneBreakdown::elements` and of overrides
    QString label;
    CategoryColor color;
    /// Lower-case words or phrases whose presence in a scene suggests the keyword itself as an
    /// item; singular and plural are separate entries. Empty for "cast" and "extras".
    QStringList keywords;

    /// The fourteen departments in display order, "cast" first. Built once and shared.
    [[nodiscard]] static const QList<BreakdownCategory> &all();
    /// The row whose id equals `id` exactly (case-sensitive).
    [[nodiscard]] static std::optional<BreakdownCategory> lookup(const QString &id);

    friend bool operator==(const BreakdownCategory &, const BreakdownCategory &) = default;
};

} // namespace tolvex
