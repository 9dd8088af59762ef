#include "app/sidebar/notes_panel_view.h"

#include "app/kit/app_theme.h"
#include "app/kit/symbol_icon.h"
#include "app/sidebar/sidebar_row.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace tolvex {

NotesPanel::NotesPanel(QWidget *parent)
    : QWidget(parent)
{
    m_stack = new QStackedLayout(this);
    m_empty = sidebar::emptyState(QStringLiteral("No notes"),
                                  QStringLiteral("Use [[note]] inline or /* block */ in your script."), this);
    m_stack->addWidget(m_empty);
    const sidebar::RowList list = sidebar::rowList(this);
    m_listArea = list.scrollArea;
    m_rows = list.rows;
    m_stack->addWidget(m_listArea);
}

bool NotesPanel::showsEmptyState() const
{
    return m_stack->currentWidget() == m_empty;
}

void NotesPanel::setNotes(const std::vector<NotesPanelView::Note> &notes)
{
    // Ids are new at every extraction: what is shown is compared by kind and text.
    std::vector<std::pair<NotesPanelView::NoteKind, QString>> shown;
    shown.reserve(notes.size());
    for (const auto &note : notes)
        shown.emplace_back(note.kind, note.text);
    if (shown == m_shown && m_rows->count() > 1)
        return;
    m_shown = std::move(shown);
    m_stack->setCurrentWidget(m_shown.empty() ? m_empty : m_listArea);

    const sidebar::RowBatch batch(static_cast<QScrollArea *>(m_listArea)->widget());
    while (m_rows->count() > 1) {
        QLayoutItem *item = m_rows->takeAt(0);
        delete item->widget();
        delete item;
    }
    QWidget *content = static_cast<QScrollArea *>(m_listArea)->widget();
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        const auto &[kind, text] = m_shown[i];
        auto *row = new QWidget(content);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(4, 2, 4, 2);
        layout->setSpacing(6);
        const bool block = kind == NotesPanelView::NoteKind::block;
        QLabel *symbol = sidebar::label(block ? QStringLiteral("\u2261") : QString(), sidebar::TextStyle::caption2, row, !block);
        if (!block) {
            showSymbol(symbol, Symbol::pencil, {}, QString());
        } else {
            QPalette palette = symbol->palette();
            palette.setColor(QPalette::WindowText, ThemeColors::statusOrange());
            symbol->setPalette(palette);
        }
        symbol->setObjectName(QStringLiteral("noteSymbol"));
        symbol->setAccessibleName(block ? QStringLiteral("Block note") : QStringLiteral("Inline note"));
        symbol->setFixedWidth(14);
        symbol->setContentsMargins(0, 2, 0, 0);
        symbol->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout->addWidget(symbol, 0, Qt::AlignTop);
        sidebar::LimitedLabel *body = sidebar::limitedLabel(text, sidebar::unlimitedLines, sidebar::TextStyle::caption, row);
        body->setObjectName(QStringLiteral("noteText"));
        layout->addWidget(body, 1);
        m_rows->insertWidget(int(i), row);
    }
}

QStringList NotesPanel::rowTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_rows->count(); ++i)
        if (QWidget *row = m_rows->itemAt(i)->widget())
            texts << row->findChild<sidebar::LimitedLabel *>(QStringLiteral("noteText"))->fullText();
    return texts;
}

} // namespace tolvex
