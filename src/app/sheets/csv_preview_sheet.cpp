/*
 * Turns CSV text into a read-only table and saves that text on request. The constructor parses the
 * request's text once, sizes the table to the widest row and fills it cell by cell, or shows a
 * notice when there are no rows. The parsed rows serve the display alone: exporting writes the
 * stored text itself, so nothing the parser drops or the table pads reaches the saved file.
 */
#include "app/sheets/csv_preview_sheet.h"

#include "core/atomic_file.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tolvex {

QList<QStringList> CSVPreviewSheet::parseRows(const QString &csv)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    // Carries over line feeds, so a quoted field may span lines and hold commas.
    bool quoted = false;
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const QChar c = csv[i];
        if (quoted) {
            if (c == u'"') {
                // A quote that ends the text has nothing after it to look at; the field gathered
                // so far is added below the loop.
                if (i + 1 >= csv.size())
                    break;
                // A doubled quote stands for one: "a""b" reads as a"b. The extra step skips the
                // second quote, which would otherwise close the stretch.
                if (csv[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else if (c != u'\r') {
            field += c;
        }
    }
    // Adds a last row that has no line feed. "a,b" and "a,b\n" both give one row, while "a," still
    // gives two fields because the row already holds "a".
    if (!field.isEmpty() || !row.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

CSVPreviewSheet::CSVPreviewSheet(CSVPreviewRequest request, UserPrompts &prompts, QWidget *parent)
    : PreviewSheetFrame(request.title, {{720, 520}, {820, 680}, 420}, prompts, parent)
    , m_request(std::move(request))
{
    auto *save = new QPushButton(QStringLiteral("Export…"));
    save->setObjectName(QStringLiteral("exportButton"));
    save->setToolTip(QStringLiteral("Save this report as a CSV file"));
    save->setAccessibleName(QStringLiteral("Export as CSV"));
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] { exportCSV(); });
    addHeaderButton(save);

    QVBoxLayout *layout = frameLayout();
    const QList<QStringList> rows = parseRows(m_request.csv);
    // Without rows the table is never created, so table() stays null.
    if (rows.isEmpty()) {
        layout->addStretch();
        auto *empty = new QLabel(QStringLiteral("No rows to preview."), this);
        empty->setObjectName(QStringLiteral("emptyLabel"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(empty);
        layout->addStretch();
        return;
    }
    qsizetype columns = 0;
    for (const QStringList &row : rows)
        columns = std::max(columns, row.size());
    m_table = new QTableWidget(int(rows.size()), int(columns), this);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(11);
    QFont bold = mono;
    bold.setBold(true);
    for (int r = 0; r < rows.size(); ++r) {
        // Rows may be shorter than the widest one; value() then yields an empty string.
        for (int c = 0; c < columns; ++c) {
            // Plain text in every cell: a field is data, never markup.
            auto *item = new QTableWidgetItem(rows[r].value(c));
            item->setFont(r == 0 ? bold : mono);
            m_table->setItem(r, c, item);
        }
    }
    // Measured after the cells have their text and fonts, then held between 110 and 300: a width
    // of 80 becomes 110, one of 450 becomes 300.
    m_table->resizeColumnsToContents();
    for (int c = 0; c < columns; ++c)
        m_table->setColumnWidth(c, std::clamp(m_table->columnWidth(c), 110, 300));
    layout->addWidget(m_table, 1);
}

bool CSVPreviewSheet::exportCSV()
{
    return saveCopy(m_request.suggestedName, QStringLiteral("csv"), QStringLiteral("CSV text"), QStringLiteral("CSV"),
                    [this](const QString &path) { return writeFileAtomically(path, m_request.csv.toUtf8()); });
}

} // namespace tolvex
