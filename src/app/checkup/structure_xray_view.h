// The structure X-ray: the standard act and beat template laid over the script's real page
// count, acts as tiles as wide as their page spans and beats with the scene found on their page.
// It computes nothing about the story.
#pragma once

#include "app/workspace/derived_data.h"
#include "core/structure_analyzer.h"

#include <QColor>
#include <QDialog>

#include <optional>

class QPushButton;

namespace tolvex {

namespace Xray {
/// The map of the window's current script report, or none without a report with scenes.
[[nodiscard]] std::optional<StructureMap> structureMapOf(const DerivedData &derived);
/// Tile width for an act over `totalPages` in a strip `available` points wide: its share less
/// 2 points, never below 28.
[[nodiscard]] double actWidth(const StructureMap::Act &act, int totalPages, double available);
/// "I", "II", "III": the name without "Act ".
[[nodiscard]] QString actLabel(const QString &name);
/// "12%": the whole part of the template fraction.
[[nodiscard]] QString beatPercent(double fraction);
/// "p27 · sc. 14 — INT. KITCHEN - NIGHT"; without a scene number, "p27 — INT. KITCHEN - NIGHT".
[[nodiscard]] QString beatCaption(const StructureMap::Beat &beat);
/// The colour of act `index`: the last colour repeats beyond the list.
[[nodiscard]] QColor actColor(const QList<QColor> &colors, int index);
} // namespace Xray

class StructureXrayView : public QDialog
{
    Q_OBJECT
public:
    StructureXrayView(const QString &scriptName, const std::optional<StructureMap> &structure,
                      const QList<QColor> &actColors, QWidget *parent = nullptr);

    [[nodiscard]] bool showsEmptyState() const { return m_empty; }
    [[nodiscard]] QPushButton *doneButton() const { return m_done; }
    /// The act strip, for reading its tiles' widths.
    [[nodiscard]] QWidget *actStrip() const { return m_strip; }

private:
    bool m_empty = true;
    QPushButton *m_done = nullptr;
    QWidget *m_strip = nullptr;
};

} // namespace tolvex
