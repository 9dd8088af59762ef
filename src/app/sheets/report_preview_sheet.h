// The sheet that shows a generated PDF report and offers to print it, save a copy where the
// person chooses, or keep it among the document's supporting materials.
#pragma once

#include "app/sheets/preview_sheet_frame.h"

#include <QList>
#include <QPointer>
#include <QUuid>

#include <functional>

class QLabel;
class QPushButton;

namespace tolvex {

class Document;
class PdfPagesView;
struct MeasuredPdf;
class UserPrompts;

struct ReportPreviewRequest
{
    QUuid id = QUuid::createUuid();
    QString pdfPath;         ///< the rendered report, usually in the temporary folder; empty while it is drawn
    QString suggestedName;   ///< offered by the save panel, extension included
    QString title;           ///< the heading; also names the report in panels and alerts
    /// The document the report is of: what goes wrong with the report is told about it, over its
    /// window, wherever the writer has gone meanwhile.
    QPointer<const Document> about = {};
};

class ReportPreviewSheet : public PreviewSheetFrame
{
    Q_OBJECT

public:
    /// Receives the title and the PDF's bytes; the store button shows only with one.
    using StoreAction = std::function<void(const QString &title, const QByteArray &pdf)>;

    /// Without a PDF in `request` the sheet says the report is being prepared, its buttons off,
    /// until `showPdf`.
    ReportPreviewSheet(ReportPreviewRequest request, UserPrompts &prompts, StoreAction store,
                       QWidget *parent = nullptr);
    ~ReportPreviewSheet() override;

    /// Shows the PDF drawn meanwhile at `path`, opened and measured as `measured`, and turns the
    /// buttons on.
    void showPdf(const QString &path, MeasuredPdf measured);
    [[nodiscard]] bool isPreparing() const { return m_request.pdfPath.isEmpty(); }

    [[nodiscard]] const ReportPreviewRequest &request() const { return m_request; }
    /// Pages shown (0 when the file could not be read as a PDF).
    [[nodiscard]] int pageCount() const;
    /// The pages, drawn as they come into sight.
    [[nodiscard]] PdfPagesView *pagesView() const { return m_view; }
    [[nodiscard]] QPushButton *storeButton() const { return m_storeButton; }

    /// Save panel, then an atomic copy of the PDF made on a pool thread, the buttons off
    /// meanwhile: dismisses once written; on failure tells it in a notice and stays. False when
    /// the panel was cancelled.
    bool savePDF();
    /// Whether a copy is being written.
    [[nodiscard]] bool isSaving() const { return m_saving; }
    /// Hands the title and bytes to the store action; the sheet stays. Nothing when unreadable.
    void storeInMaterials();
    /// The print dialog; prints the pages chosen there (every page unless a range is chosen) on
    /// US Letter, portrait.
    bool printReport();

private:
    void loadPages(MeasuredPdf measured);

    ReportPreviewRequest m_request;
    StoreAction m_store;
    QList<QPushButton *> m_buttons;
    QLabel *m_preparing = nullptr;
    bool m_saving = false;
    PdfPagesView *m_view = nullptr;
    QPushButton *m_storeButton = nullptr;
};

} // namespace tolvex
