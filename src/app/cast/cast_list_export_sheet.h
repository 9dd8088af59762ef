// The sheet in which a cast list export is set up: which scenes' cast, sectioned or grid layout,
// the file format and the columns (with built-in and saved column presets), with a count of the
// characters and scenes the choice covers. It writes nothing: Export hands the choice up.
#pragma once

#include "app/cast/cast_list_export_format.h"
#include "app/sheets/scene_scope_picker.h"
#include "casting/cast_report_spec.h"
#include "core/cast_alias_resolver.h"

#include <QDialog>
#include <QList>

#include <map>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace tolvex {

/// What the window keeps for its cast list sheet and seeds at each opening.
struct CastListExportChoice
{
    ExportSceneScope scope;
    CastListFormat format = CastListFormat::pdf;
    CastReportSpec spec = CastReportSpec::standard();
    CastReportLayout layout = CastReportLayout::sectioned;
};

class CastListExportSheet : public QDialog
{
    Q_OBJECT

public:
    CastListExportSheet(const QString &scriptName, std::vector<SceneBreakdown> breakdowns, CastAliasResolver aliases,
                        const CastListExportChoice &choice, std::optional<int> currentSceneIndex,
                        QWidget *parent = nullptr);

    [[nodiscard]] CastListExportChoice choice() const;
    /// The scope the controls describe: a range as given (even reversed), the chosen scenes
    /// (even none), else the whole script.
    [[nodiscard]] ExportSelection selection() const;
    /// The scenes the selection covers, ascending, each within the scene list.
    [[nodiscard]] std::vector<int> selectedScenes() const;
    /// Distinct canonical characters in the casts of the selected scenes.
    [[nodiscard]] int castCount() const;
    /// The count line as shown (rich text: the number of characters in bold).
    [[nodiscard]] QString countText() const;
    [[nodiscard]] bool canExport() const;

    /// PDF, Markdown and CSV; DOCX only for the grid.
    [[nodiscard]] static std::vector<CastListFormat> offeredFormats(CastReportLayout layout);
    /// What a preset does besides its columns: aliases collapsed, leads first, blank columns.
    [[nodiscard]] static QString columnsSummary(const CastReportSpec &spec);
    /// The "Custom" spec after switching one column: canonical column order, the name always
    /// kept, and nothing else of the previous spec (flags, blank columns, headers) carried over.
    [[nodiscard]] static CastReportSpec withColumn(const CastReportSpec &spec, CastReportColumn column, bool on);

    void setReportLayout(CastReportLayout layout);
    void setFormat(CastListFormat format);
    void setSpec(const CastReportSpec &spec);
    void setColumnChecked(CastReportColumn column, bool on);

    /// Shows the "Save Column Preset" prompt over the sheet.
    void openSavePrompt();
    /// The prompt's Save: stores the current columns under the trimmed name; a blank name saves
    /// nothing and keeps the typed text.
    void saveTypedPreset();
    void setNewPresetName(const QString &name);
    [[nodiscard]] const QString &newPresetName() const { return m_newPresetName; }
    [[nodiscard]] const QList<CastReportSpec> &userPresets() const { return m_userPresets; }

    [[nodiscard]] SceneScopePicker *picker() const { return m_picker; }
    [[nodiscard]] QPushButton *exportButton() const { return m_export; }
    [[nodiscard]] QToolButton *presetButton() const { return m_presetButton; }
    [[nodiscard]] QMenu *presetMenu() const { return m_presetMenu; }
    [[nodiscard]] QAbstractButton *formatButton(CastListFormat format) const;
    [[nodiscard]] QAbstractButton *layoutButton(CastReportLayout layout) const;
    [[nodiscard]] QCheckBox *columnBox(CastReportColumn column) const;
    [[nodiscard]] QLabel *summaryLabel() const { return m_summary; }
    [[nodiscard]] QLabel *countLabel() const { return m_count; }
    [[nodiscard]] QDialog *savePrompt() const { return m_savePrompt; }

signals:
    void exportRequested(const tolvex::ExportSelection &selection, tolvex::CastListFormat format,
                         const tolvex::CastReportSpec &spec, tolvex::CastReportLayout layout);

private:
    void refresh();
    void fillPresetMenu();

    std::vector<SceneBreakdown> m_breakdowns;
    CastAliasResolver m_aliases;
    CastListFormat m_format;
    CastReportSpec m_spec;
    CastReportLayout m_layout;
    QList<CastReportSpec> m_userPresets;
    QString m_newPresetName;
    bool m_updating = false;

    SceneScopePicker *m_picker = nullptr;
    QButtonGroup *m_layouts = nullptr;
    QButtonGroup *m_formats = nullptr;
    QToolButton *m_presetButton = nullptr;
    QMenu *m_presetMenu = nullptr;
    std::map<CastReportColumn, QCheckBox *> m_columns;
    QLabel *m_summary = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_export = nullptr;
    QDialog *m_savePrompt = nullptr;
    QLineEdit *m_presetName = nullptr;
};

} // namespace tolvex
