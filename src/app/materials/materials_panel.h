// The supporting materials side panel: the document's materials as tiles, one material's detail
// (title, category, text) and adding by file chooser or drop. Adding, renaming and removing are
// each one undoable change of the document.
#pragma once

#include "core/attachments.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTextBrowser;

namespace tolvex {

class Document;
class UserPrompts;

/// Image, PDF, audio or video by extension (any case); everything else is other.
[[nodiscard]] Attachment::Kind materialKind(const QString &extension);

class MaterialsPanel : public QWidget
{
    Q_OBJECT

public:
    MaterialsPanel(Document *document, UserPrompts &prompts, QWidget *parent = nullptr);

    /// Adds each readable file as a material, in order; returns how many were added.
    int addFiles(const QStringList &paths);
    void select(const QUuid &id);
    void removeSelected();

    [[nodiscard]] QListWidget *tiles() const { return m_tiles; }
    [[nodiscard]] QLineEdit *titleField() const { return m_title; }
    [[nodiscard]] QTextBrowser *textView() const { return m_text; }
    [[nodiscard]] QLabel *message() const { return m_message; }
    [[nodiscard]] std::optional<QUuid> selectedId() const { return m_selected; }

signals:
    void closeRequested();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void refresh();
    void showDetail();
    void chooseFiles();
    void rename();
    void changeCategory(int index);
    [[nodiscard]] const Attachment *selectedRecord() const;

    Document *m_document;
    UserPrompts &m_prompts;
    std::optional<QUuid> m_selected;
    QStackedWidget *m_stack = nullptr;
    QListWidget *m_tiles = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_filename = nullptr;
    QLineEdit *m_title = nullptr;
    QComboBox *m_category = nullptr;
    QTextBrowser *m_text = nullptr;
};

} // namespace tolvex
