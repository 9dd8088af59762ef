// The sheet that shows a CSV report as a table before it is saved where the person chooses.
#pragma once

#include "app/sheets/preview_sheet_frame.h"

#include <QUuid>

class QTableWidget;

namespace tolvex {

class UserPrompts;

struct CSVPreviewRequest
{
    QUuid id = QUuid::createUuid();
    QString csv;             ///< the whole text, saved exactly as it is
    QString suggestedName;   ///< offered by the save panel, extension included
    QString title;           ///< "Location List (CSV)"
};

class CSVPreviewSheet : public PreviewSheetFrame
{
    Q_OBJECT

public:
    CSVPreviewSheet(CSVPreviewRequest request, UserPrompts &prompts, QWidget *parent = nullptr);

    /// Rows of fields in file order. Quotes open and close quoted stretches anywhere in a field,
    /// a doubled quote inside one is a quote; a carriage return outside quotes is dropped. A
    /// final line feed adds no row; ragged rows keep their length.
    [[nodiscard]] static QList<QStringList> parseRows(const QString &csv);

    [[nodiscard]] const CSVPreviewRequest &request() const { return m_request; }
    [[nodiscard]] QTableWidget *table() const { return m_table; }

    /// Save panel, then the text written atomically as UTF-8; dismisses on success, alerts and
    /// stays on failure.
    bool exportCSV();

private:
    CSVPreviewRequest m_request;
    QTableWidget *m_table = nullptr;
};

} // namespace tolvex
