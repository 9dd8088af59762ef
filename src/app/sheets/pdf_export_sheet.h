// The sheet that sets up a screenplay PDF: which scenes (or one character's sides), title page,
// notes and revision marks, the sides' highlight, with an estimate of pages and scenes.
#pragma once

#include "app/sheets/scene_scope_picker.h"
#include "core/cast_alias_resolver.h"
#include "core/fountain_element.h"
#include "document/export_preferences.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tolvex {

/// The options the window keeps for its PDF sheet between openings.
struct PdfExportOptions
{
    ExportSceneScope scope;
    bool includeTitlePage = true;
    bool includeNotes = false;
    bool markRevisions = false;
    QString character;
    SidesTreatment sidesTreatment = SidesTreatment::highlight;
};

class PdfExportSheet : public QDialog
{
    Q_OBJECT

public:
    /// `titlePageSheets`: the sheets of paper the script's title page prints on (0 when it has
    /// none), which Include title page adds to the estimate.
    PdfExportSheet(const QString &scriptName, std::vector<FountainElement> elements, int titlePageSheets,
                   std::vector<SceneBreakdown> breakdowns, CastAliasResolver aliases, PdfExportOptions options,
                   QString sidesColorHex, std::optional<int> currentSceneIndex, QWidget *parent = nullptr);

    [[nodiscard]] PdfExportOptions options() const;
    [[nodiscard]] const QString &sidesColorHex() const { return m_sidesColorHex; }
    /// The scope chosen, or none (by character with no character).
    [[nodiscard]] std::optional<ExportSelection> selection() const;
    [[nodiscard]] QString summaryText() const;
    [[nodiscard]] bool canExport() const;

    /// Each canonical character in some scene's cast with the number of scenes that hold it,
    /// in plain ascending name order.
    [[nodiscard]] static std::vector<std::pair<QString, int>> characterChoices(
        const std::vector<SceneBreakdown> &breakdowns, const CastAliasResolver &aliases);

    [[nodiscard]] SceneScopePicker *picker() const { return m_picker; }
    [[nodiscard]] QComboBox *characterPicker() const { return m_character; }
    [[nodiscard]] QPushButton *exportButton() const { return m_export; }
    void setSidesColorHex(const QString &hex);

signals:
    void exportRequested(const tolvex::ExportSelection &selection);
    /// The highlight colour as the document stores it ("#RRGGBBAA").
    void sidesColorChosen(const QString &hex);

private:
    void refresh();
    /// The sheets of title page that go before the scenes: none unless asked for.
    [[nodiscard]] int printedTitleSheets() const;

    std::vector<FountainElement> m_elements;
    int m_titlePageSheets = 0;
    std::vector<SceneBreakdown> m_breakdowns;
    CastAliasResolver m_aliases;
    std::vector<std::pair<QString, int>> m_choices;
    QString m_sidesColorHex;
    std::optional<ExportMode> m_shownMode;   ///< the mode whose pane was shown last

    SceneScopePicker *m_picker = nullptr;
    QComboBox *m_character = nullptr;
    QLabel *m_appearsIn = nullptr;
    QRadioButton *m_noMarking = nullptr;
    QRadioButton *m_highlight = nullptr;
    QPushButton *m_color = nullptr;
    QCheckBox *m_titlePage = nullptr;
    QCheckBox *m_notes = nullptr;
    QCheckBox *m_revisions = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_reversed = nullptr;
    QPushButton *m_export = nullptr;
};

} // namespace tolvex
