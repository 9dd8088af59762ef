// One window on one document: its own view state and derived caches, the script in the central
// editor, the menu bar, and the menu commands it carries out while it is the key window.
#pragma once

#include "app/shell/focused_state.h"
#include "app/shell/menu_commands.h"
#include "app/window/derived_data.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class QLabel;
class QTextEdit;

namespace tolvex {

class Document;
class DocumentController;
class EditorViewModel;
class FormatRouter;
class WriteView;

class DocumentWindow : public QMainWindow
{
    Q_OBJECT

public:
    /// A window on `document`; `controller` decides about closing the document with its last
    /// window. Nothing is derived until the window is first shown (or `rebuildDerivedData`).
    DocumentWindow(Document *document, DocumentController *controller, QWidget *parent = nullptr);
    ~DocumentWindow() override;

    [[nodiscard]] Document *document() const { return m_document; }
    [[nodiscard]] bool documentIsSaved() const;
    /// The caches, current with the document: a rebuild still waiting is run first.
    [[nodiscard]] const DerivedData &derived() const;
    /// Runs a pending rebuild now. Text changes rebuild shortly after they happen, off the
    /// keystroke, so a burst of typing costs one rebuild; anything that reads the caches
    /// brings them current first.
    void ensureDerivedCurrent();
    [[nodiscard]] bool hasPendingRebuild() const { return m_rebuildTimer.isActive(); }
    /// The Write tab's text view.
    [[nodiscard]] QTextEdit *editor() const;
    [[nodiscard]] WriteView *writeView() const { return m_writeView; }
    [[nodiscard]] EditorViewModel *editorViewModel() const { return m_editorViewModel; }

    [[nodiscard]] AppTab activeTab() const { return m_activeTab; }
    [[nodiscard]] bool isSidebarEnabled() const { return m_sidebarEnabled; }
    /// The sidebar shows only beside the write, preview and title-page tabs.
    [[nodiscard]] bool isSidebarVisible() const;
    [[nodiscard]] bool showReference() const { return m_showReference; }
    [[nodiscard]] bool showMaterials() const { return m_showMaterials; }
    [[nodiscard]] bool showComments() const { return m_showComments; }
    void setShowReference(bool show);
    void setShowMaterials(bool show);
    void setShowComments(bool show);

    /// Where the window's own panel switches ("showReference", "showSupportingMaterials",
    /// "showComments") are kept for a document saved at `path`.
    [[nodiscard]] static QString sceneStorageGroup(const QString &path);
    [[nodiscard]] double zoom() const;
    [[nodiscard]] std::optional<int> cursorSceneIndex() const;

    /// What this window publishes to the menu bar while it is key.
    [[nodiscard]] FocusedValues focusedValues() const;

    /// Re-derives every cache from the document (the full rebuild).
    void rebuildDerivedData();

    /// Acts on a menu command when this is the key window; returns whether it acted.
    bool handleCommand(const QString &name);

    /// Remembers the frame under `name` and restores the one stored there, if any.
    void setFrameAutosaveName(const QString &name);
    [[nodiscard]] const QString &frameAutosaveName() const { return m_frameAutosaveName; }

signals:
    void derivedDataRebuilt();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void documentChanged(unsigned parts);
    void editorTextChanged(const QString &text);
    void applyEditorAppearance();
    void syncEditorFromDocument();
    void updateTitle();
    void updateStatus();
    void publishFocusedValues();
    void setActiveTab(AppTab tab);
    bool handleStandardCommand(const QString &name);

    QPointer<Document> m_document;
    QPointer<DocumentController> m_controller;
    EditorViewModel *m_editorViewModel = nullptr;
    FormatRouter *m_formatRouter = nullptr;
    WriteView *m_writeView = nullptr;
    QLabel *m_vitals = nullptr;
    DerivedData m_derived;
    void restoreSceneStorage();
    void storeSceneStorage(const char *key, bool value) const;

    bool m_built = false;
    QTimer m_rebuildTimer;
    bool m_syncingEditor = false;

    // View state of the window (the editor view model's share of it for now).
    AppTab m_activeTab = AppTab::write;
    bool m_sidebarEnabled = true;
    bool m_showReference = false;
    bool m_showMaterials = false;
    bool m_showComments = false;
    QString m_frameAutosaveName;
};

} // namespace tolvex
