// The supporting materials side panel: the document's posters, art, references, documents, notes
// and saved reports as tiles grouped by category, one material in its detail pane, adding by
// file chooser, drop, paste or as a new note, and removal with a short-lived "Undo" banner.
// Every change of the materials is one undoable change of the document.
#pragma once

#include "app/kit/toast.h"
#include "app/materials/material_detail_pane.h"
#include "app/materials/material_edits.h"
#include "app/materials/material_kind.h"
#include "app/materials/material_thumbnails.h"
#include "document/content_type.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace tolvex {

class CategoryChipRow;
class Document;
class DropHighlight;
class MaterialsGrid;
class ReportPresenter;
class UserPrompts;

class MaterialsPanel : public QWidget
{
    Q_OBJECT

public:
    enum class View { empty, grid, detail };

    /// How long the "Undo" banner stays after a removal.
    static constexpr int undoWindowMilliseconds = 6000;
    /// The panel's gold: the cover badge.
    [[nodiscard]] static QColor gold();

    MaterialsPanel(Document *document, UserPrompts &prompts, QWidget *parent = nullptr);

    /// Shows the window's sheets (confirmations, the full-size preview); by default opened over
    /// the panel.
    void setSheetPresenter(std::function<void(QDialog *)> present);
    /// Shows a note's full-size preview, drawn elsewhere; without one the button does nothing.
    void setReportPresenter(ReportPresenter *presenter);
    /// Opens a file in the desktop's viewer; by default the desktop's handler for its type.
    void setFileOpener(std::function<void(const QString &path)> open);
    /// Shortens the banner's life (tests).
    void setUndoWindow(int milliseconds) { m_undoWindow = milliseconds; }

    /// Adds each readable file as a material, in order, each one undoable change; returns how
    /// many were added. Files that cannot be read, and documents whose text cannot be taken,
    /// are named in the panel's message.
    int addFiles(const QStringList &paths);
    /// Files on the clipboard (local ones only), else its image as "Pasted Image.png".
    void pasteFromClipboard();
    /// "Untitled Note.md", opened in its pane with the editor showing.
    void addNewNote();
    /// The file chooser offering `types`; the chosen files are added.
    void importMaterials(const QList<ContentType> &types);

    void select(const QUuid &id);
    void showAll();
    /// "All" chip.
    void clearCategoryFilter();
    /// A category chip: chooses the category, or back to all when it was the one chosen.
    void toggleCategoryFilter(Attachment::Category category);

    /// The tile menu's "Remove…": asks first.
    void requestRemoval(const QUuid &id);
    /// Removes at once, with the banner offering to bring it back.
    void removeWithUndo(const QUuid &id);
    /// Removes the selected material (its pane has asked) and returns to the grid.
    void removeSelected();
    /// The banner's "Undo": the record comes back at the end of the list with its bytes.
    void undoLastRemoval();

    /// Closing the panel forgets what it was showing: selection, filter, a pending question
    /// and the chance to undo the last removal (the document's own undo still has it).
    void discardViewState();

    void setCoverArt(const QUuid &id, bool on);
    void setCategory(const QUuid &id, Attachment::Category category);

    [[nodiscard]] View view() const;
    [[nodiscard]] std::optional<QUuid> selectedId() const { return m_selected; }
    [[nodiscard]] std::optional<Attachment::Category> categoryFilter() const { return m_filter; }
    [[nodiscard]] const QList<ContentType> &importTypes() const { return m_importTypes; }
    [[nodiscard]] bool canUndoRemoval() const { return m_lastRemoved.has_value(); }

    [[nodiscard]] MaterialsGrid *grid() const { return m_grid; }
    [[nodiscard]] CategoryChipRow *chipRow() const { return m_chips; }
    [[nodiscard]] MaterialDetailPane *detailPane() const { return m_pane; }
    [[nodiscard]] UndoToast *undoBanner() const { return m_toast; }
    [[nodiscard]] QLabel *countLabel() const { return m_count; }
    [[nodiscard]] QLabel *sizeLabel() const { return m_size; }
    [[nodiscard]] QLabel *message() const { return m_message; }
    [[nodiscard]] QToolButton *addButton() const { return m_add; }
    [[nodiscard]] QMenu *addMenu() const { return m_addMenu; }
    [[nodiscard]] QToolButton *closeButton() const { return m_close; }
    [[nodiscard]] QWidget *emptyState() const { return m_empty; }
    [[nodiscard]] DropHighlight *dropHighlight() const { return m_highlight; }

    [[nodiscard]] QSize sizeHint() const override { return {326, 600}; }

signals:
    void closeRequested();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    /// The empty state's picture in the palette's faint text colour, read now: a theme change
    /// draws it again.
    void drawEmptySymbol();
    void buildHeader(QVBoxLayout *column);
    QWidget *buildEmptyState();
    QWidget *buildGridPage();
    void refresh();
    void showDetail(const Attachment &record);
    void updateCountLine();
    void edit(const QString &actionName, const std::function<void(TolvexDocument &)> &change);
    /// edit for a change that adds to the document: refused, with the reason returned and nothing
    /// changed, when the document would then be too large to open.
    [[nodiscard]] std::optional<QString> grow(const QString &actionName,
                                              const std::function<void(TolvexDocument &)> &change);
    std::optional<QString> addFile(const QString &path);
    void showUndoBanner(const Attachment &record);
    void dismissUndoBanner();
    void present(QDialog *dialog);

    Document *m_document;
    UserPrompts &m_prompts;
    std::function<void(QDialog *)> m_presentSheet;
    QPointer<ReportPresenter> m_reportPresenter;
    std::function<void(const QString &)> m_openFile;

    std::optional<QUuid> m_selected;
    std::optional<QUuid> m_noteToEdit;
    std::optional<Attachment::Category> m_filter;
    QList<ContentType> m_importTypes;
    std::optional<MaterialEdits::RemovedMaterial> m_lastRemoved;
    std::optional<QUuid> m_pendingRemoval;
    int m_undoWindow = undoWindowMilliseconds;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    /// What the grid was last built from: asset bytes by identity (shared bytes are unchanged).
    struct GridState
    {
        struct Asset
        {
            QString name;
            const void *bytes = nullptr;   // FileNode::bytesIdentity
            qint64 size = 0;
            friend bool operator==(const Asset &, const Asset &) = default;
        };
        Attachments attachments;
        std::optional<Attachment::Category> filter;
        std::vector<Asset> assets;
        friend bool operator==(const GridState &, const GridState &) = default;
    };
    std::optional<GridState> m_shownGrid;
    MaterialThumbnails m_thumbnails;

    QToolButton *m_add = nullptr;
    QMenu *m_addMenu = nullptr;
    QToolButton *m_close = nullptr;
    QLabel *m_message = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptySymbol = nullptr;
    QWidget *m_gridPage = nullptr;
    QWidget *m_detailPage = nullptr;
    CategoryChipRow *m_chips = nullptr;
    MaterialsGrid *m_grid = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_size = nullptr;
    QLabel *m_sizeWarning = nullptr;
    QPointer<MaterialDetailPane> m_pane;
    QPointer<UndoToast> m_toast;
    DropHighlight *m_highlight = nullptr;
};

} // namespace tolvex
