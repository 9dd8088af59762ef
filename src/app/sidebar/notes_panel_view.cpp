#include "app/sidebar/notes_panel_view.h"

#include "app/sidebar/note_list_model.h"
#include "app/sidebar/sidebar_row.h"

#include <QListView>
#include <QStackedLayout>

namespace tolvex {

NotesPanel::NotesPanel(QWidget *parent)
    : QWidget(parent)
    , m_model(new NoteListModel(this))
    , m_list(sidebar::paintedList(m_model, QStringLiteral("Notes"), this))
{
    // One list whose rows are painted: a script of thousands of notes makes no widget per note,
    // and a refresh after an edit tells the list only of the rows that changed.
    m_list->setItemDelegate(new NoteRowDelegate(m_list));
    // A note takes as many lines as the list's width gives it. The list lays its rows out again
    // for a new height only, the way they flow, and left them where their heights at the old
    // width put them; a list that wraps its rows' text lays them out for every new size, once
    // for each tenth of a second a splitter is dragged rather than once for each pixel.
    m_list->setWordWrap(true);
    m_stack = new QStackedLayout(this);
    m_empty = sidebar::emptyState(QStringLiteral("No notes"),
                                  QStringLiteral("Use [[note]] inline or /* block */ in your script."), this);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_list);
}

NotesPanel::~NotesPanel() = default;

bool NotesPanel::showsEmptyState() const
{
    return m_stack->currentWidget() == m_empty;
}

void NotesPanel::setNotes(const std::vector<NotesPanelView::Note> &notes)
{
    // Ids are new at every extraction: what is shown is compared by kind and text.
    std::vector<NoteRow> rows;
    rows.reserve(notes.size());
    for (const auto &note : notes)
        rows.push_back({note.kind, note.text});
    if (m_filled && rows == m_model->values())
        return;
    m_filled = true;
    m_stack->setCurrentWidget(rows.empty() ? m_empty : static_cast<QWidget *>(m_list));
    m_model->setRows(rows);
}

QStringList NotesPanel::rowTexts() const
{
    QStringList texts;
    for (const NoteRow &row : m_model->values())
        texts << row.text;
    return texts;
}

} // namespace tolvex
