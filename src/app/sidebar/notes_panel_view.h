// The sidebar's Notes tab: every note and boneyard block of the script, read only.
#pragma once

#include "app/workspace/notes_extraction.h"

#include <QWidget>

#include <vector>

class QStackedLayout;
class QVBoxLayout;

namespace tolvex {

class NotesPanel : public QWidget
{
    Q_OBJECT
public:
    explicit NotesPanel(QWidget *parent = nullptr);

    void setNotes(const std::vector<NotesPanelView::Note> &notes);
    [[nodiscard]] bool showsEmptyState() const;
    /// The shown rows' texts, in order.
    [[nodiscard]] QStringList rowTexts() const;

private:
    std::vector<std::pair<NotesPanelView::NoteKind, QString>> m_shown;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_listArea = nullptr;
    QVBoxLayout *m_rows = nullptr;
};

} // namespace tolvex
