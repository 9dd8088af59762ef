// File › Export › PDF: the sheet that sets up the screenplay PDF (whole, a range, chosen scenes
// or an actor's sides), then the rendered PDF in the report preview.
#pragma once

#include "app/sheets/pdf_export_sheet.h"
#include "app/workspace/window_action_group.h"
#include "core/pagination_engine.h"

#include <QPointer>

namespace tolvex {

class ScreenplayPdfActions : public WindowActionGroup
{
    Q_OBJECT

public:
    explicit ScreenplayPdfActions(WindowContext *window);

    [[nodiscard]] QStringList commands() const override;
    bool handleCommand(const QString &name) override;
    [[nodiscard]] bool readsCaches(const QString &) const override { return true; }
    [[nodiscard]] QString sheetTitle(const QString &) const override { return QStringLiteral("Export PDF"); }

    /// Seeds the scope (whole script, every scene in the range, the first character, highlight)
    /// and shows the sheet; the three check boxes keep their last values.
    void openSheet();
    /// Shows the report preview at once and draws the selection into it on a pool thread; false
    /// when the writer chose not to go on.
    bool exportPDF(const ExportSelection &selection);

    [[nodiscard]] const PdfExportOptions &options() const { return m_options; }
    [[nodiscard]] PdfExportSheet *sheet() const { return m_sheet; }
    [[nodiscard]] std::vector<PaginatedPage> pagesForExport(const ExportSelection &selection, bool titlePage,
                                                            bool notes) const;
    /// The elements of the script the selection prints, in order.
    [[nodiscard]] std::vector<FountainElement> elementsForExport(const ExportSelection &selection) const;
    [[nodiscard]] std::optional<QString> scopeLabel(const ExportSelection &selection) const;
    [[nodiscard]] QString fileName(const ExportSelection &selection) const;

private:
    PdfExportOptions m_options;
    QPointer<PdfExportSheet> m_sheet;
};

} // namespace tolvex
