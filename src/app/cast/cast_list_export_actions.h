// Reports › Casting › Cast List…: the export sheet, then the cast list of the chosen scenes as a
// PDF in the report preview, CSV in the CSV preview, or a Markdown or Word file saved directly.
#pragma once

#include "app/cast/cast_list_export_sheet.h"
#include "app/workspace/window_action_group.h"
#include "core/cast_breakdown_row.h"
#include "core/title_page_info.h"

#include <QPointer>

namespace tolvex {

class CastListExportActions : public WindowActionGroup
{
    Q_OBJECT

public:
    explicit CastListExportActions(WindowContext *window);

    [[nodiscard]] QStringList commands() const override;
    bool handleCommand(const QString &name) override;
    [[nodiscard]] bool readsCaches(const QString &) const override { return true; }
    [[nodiscard]] QString sheetTitle(const QString &) const override { return QStringLiteral("Export Cast List"); }

    /// Seeds the sheet (every scene as a range, PDF, the last columns and layout used) and shows it.
    void openSheet();
    /// Remembers the columns and layout, then builds the cast list and hands it on by format.
    /// False when nothing was written or shown (cancelled or failed).
    bool exportCastList(const ExportSelection &selection, CastListFormat format, const CastReportSpec &spec,
                        CastReportLayout layout);

    /// One row per speaking character of the selection, most cues first.
    [[nodiscard]] std::vector<CastBreakdownRow> rows(const ExportSelection &selection) const;
    [[nodiscard]] QString title(const ExportSelection &selection) const;
    /// The sentence that says which scenes a partial cast list covers; none for the whole script.
    [[nodiscard]] std::optional<QString> scopeNote(const ExportSelection &selection) const;
    /// The preset's name (unless built in) and the note, joined by " · ".
    [[nodiscard]] static std::optional<QString> subtitle(const CastReportSpec &spec, const std::optional<QString> &note);

    [[nodiscard]] const CastListExportChoice &choice() const { return m_choice; }
    [[nodiscard]] CastListExportSheet *sheet() const { return m_sheet; }

private:
    /// The list as Markdown; a static so that a pool thread can write it from copies.
    [[nodiscard]] static QString markdown(const std::vector<CastBreakdownRow> &rows, const TitlePageInfo &titlePage,
                                          const CastReportSpec &spec, const std::optional<QString> &note);
    /// The save panel, then the file made and written on a pool thread; false when cancelled.
    bool saveFile(CastListFormat format, const QString &fileName, const std::vector<CastBreakdownRow> &rows,
                  const CastReportSpec &spec, const std::optional<QString> &note);

    CastListExportChoice m_choice;
    QPointer<CastListExportSheet> m_sheet;
};

} // namespace tolvex
