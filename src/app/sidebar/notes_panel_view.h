// The sidebar's Notes tab: every note and boneyard block of the script, read only.
#pragma once

#include "app/workspace/notes_extraction.h"

#include <QWidget>

#include <vector>

class QListView;
class QStackedLayout;

namespace tolvex {

class NoteListModel;

class NotesPanel : public QWidget
{
    Q_OBJECT
public:
    explicit NotesPanel(QWidget *parent = nullptr);
    ~NotesPanel() override;

    void setNotes(const std::vector<NotesPanelView::Note> &notes);
    [[nodiscard]] bool showsEmptyState() const;
    [[nodiscard]] QListView *listView() const { return m_list; }
    /// The shown rows' texts, in order.
    [[nodiscard]] QStringList rowTexts() const;

private:
    NoteListModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_empty = nullptr;
    /// Whether the panel has been given notes once.
    bool m_filled = false;
};

} // namespace tolvex
