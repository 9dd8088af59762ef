// One material at full size: its picture or symbol, file name, title, caption, category, the
// cover-art switch for images, its text (styled preview, or an editor) and removal. The pane
// writes nothing itself: every edit goes up as a signal and comes back through setRecord.
#pragma once

#include "core/attachments.h"
#include "document/file_node.h"

#include <QByteArray>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTextDocument;
class QToolButton;
class QVBoxLayout;

namespace tolvex {

class NotePreview;
class GrowingTextField;
class FittedPicture;

class MaterialDetailPane : public QWidget
{
    Q_OBJECT

public:
    /// Shows a window-modal dialog (the removal question).
    using PresentSheet = std::function<void(QDialog *)>;
    /// Opens a file in the desktop's viewer for its type.
    using OpenFile = std::function<void(const QString &path)>;

    /// `startInEdit` opens the text section with its editor showing.
    MaterialDetailPane(const Attachment &record, const std::optional<FileNode> &assetFile, bool startInEdit,
                       PresentSheet presentSheet, OpenFile openFile, QWidget *parent = nullptr);

    [[nodiscard]] const Attachment &record() const { return m_record; }
    /// The record and bytes as the document now has them; a field being typed in keeps its text.
    void setRecord(const Attachment &record, const std::optional<FileNode> &assetFile);

    [[nodiscard]] bool isEditing() const { return m_editing; }
    /// "Edit" / "Done": leaving the editor hands its text to syncSourceRequested.
    void toggleEditing();
    /// The QuickLook button: writes the bytes to the temporary folder and opens them there.
    void previewOriginalFile();
    /// The "Full preview" button: asks the host for the text full-size in the report preview.
    void openFullPreview();
    /// The "Remove…" button: asks, and on "Remove" sends removeConfirmed.
    void askToRemove();

    [[nodiscard]] QLineEdit *titleField() const { return m_title; }
    [[nodiscard]] QPlainTextEdit *captionField() const;
    [[nodiscard]] QComboBox *categoryPicker() const { return m_category; }
    [[nodiscard]] QCheckBox *coverToggle() const { return m_cover; }
    [[nodiscard]] QWidget *documentSection() const { return m_documentSection; }
    [[nodiscard]] QPushButton *editButton() const { return m_edit; }
    [[nodiscard]] QPushButton *fullPreviewButton() const { return m_fullPreview; }
    [[nodiscard]] QPlainTextEdit *editor() const { return m_editor; }
    [[nodiscard]] NotePreview *preview() const { return m_preview; }
    [[nodiscard]] QLabel *sourceNote() const { return m_sourceNote; }
    [[nodiscard]] QLabel *addedLabel() const { return m_added; }
    [[nodiscard]] QToolButton *backButton() const { return m_back; }
    [[nodiscard]] QToolButton *quickLookButton() const { return m_quickLook; }
    [[nodiscard]] bool showsPicture() const;

signals:
    void backRequested();
    void titleEdited(const QString &title);
    void captionEdited(const QString &caption);
    void categoryChosen(Attachment::Category category);
    void coverToggled(bool on);
    /// The editor's text, whenever it is left (focus moves away, the pane goes).
    void renditionEdited(const QString &markdown);
    /// "Done": the edited text, to be written into the note's file when it is an editable note.
    void syncSourceRequested(const QString &markdown);
    void removeConfirmed();
    /// "Full preview": the host draws the note's text full-size, named after `title`, and
    /// shows it in the report preview sheet.
    void fullPreviewRequested(const QString &markdown, const QString &title);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildDocumentSection(QVBoxLayout *column);
    void showRecord();
    void showText();
    void commitEditor();
    [[nodiscard]] QString renditionText() const;
    /// The note as the editor holds it, the text still being made into its document included.
    [[nodiscard]] QString editorText() const;
    /// Puts `text` in the editor: at once when short, otherwise made on a pool thread.
    void loadEditor(const QString &text);
    void takeEditorDocument(std::unique_ptr<QTextDocument> document);

    Attachment m_record;
    std::optional<FileNode> m_assetFile;
    /// The picture last drawn from `m_assetFile`, and what its bytes were: a change elsewhere in
    /// the document neither reads nor decodes the file again.
    QPixmap m_shownPicture;
    const void *m_shownPictureBytes = nullptr;
    qint64 m_shownPictureSize = -1;
    PresentSheet m_presentSheet;
    OpenFile m_openFile;
    bool m_editing = false;
    /// The text whose document is being made for the editor, and which load is the latest.
    std::optional<QString> m_loadingText;
    quint64 m_editorLoads = 0;
    /// A pane opened to edit a new note puts the typing cursor in its editor once shown.
    bool m_focusEditorOnShow = false;

    QToolButton *m_back = nullptr;
    QToolButton *m_quickLook = nullptr;
    FittedPicture *m_picture = nullptr;
    QLabel *m_symbol = nullptr;
    QLabel *m_filename = nullptr;
    QLineEdit *m_title = nullptr;
    GrowingTextField *m_caption = nullptr;
    QComboBox *m_category = nullptr;
    QWidget *m_coverSection = nullptr;
    QCheckBox *m_cover = nullptr;
    QWidget *m_documentSection = nullptr;
    QPushButton *m_fullPreview = nullptr;
    QPushButton *m_edit = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_textArea = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    NotePreview *m_preview = nullptr;
    QLabel *m_sourceNote = nullptr;
    QLabel *m_added = nullptr;
};

} // namespace tolvex
