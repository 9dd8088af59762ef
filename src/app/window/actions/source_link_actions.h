// Brings a linked script in from its Highland or Final Draft source: once when the window is
// first shown, when the source's script changed (re-sync), and whenever the person points the
// document at its source file again (relink, from the linked-source banner).
#pragma once

#include "app/workspace/window_action_group.h"
#include "document/highland_resync.h"
#include "document/tolvex_document.h"

#include <QPointer>

namespace tolvex {

class Document;
class DocumentWindow;

class SourceLinkActions : public WindowActionGroup
{
    Q_OBJECT

public:
    explicit SourceLinkActions(DocumentWindow *window);

    /// Reached through the banner, not the menu.
    [[nodiscard]] QStringList commands() const override { return {}; }
    bool handleCommand(const QString &) override { return false; }

    /// Re-imports the linked source and takes its script when it changed, as one undoable
    /// change. Runs at most once per window: the first call that finds a link uses it up.
    void resyncLinkedSource();
    /// Asks for the source file, imports it and links the document to it, as one undoable
    /// change, even when its script is the one the document already has.
    void relinkToSource();
    [[nodiscard]] bool resyncAttempted() const { return m_resyncAttempted; }

    /// Whether the script differs from the one last taken from the source. Without a link
    /// nobody knows what was taken, so any difference from `incoming` counts.
    [[nodiscard]] static bool hasEditsSinceSync(const TolvexDocument &document, const QString &incoming);
    /// Where the relink panel opens: the source's folder while it exists, else the document's
    /// folder, else empty (the panel's own default).
    [[nodiscard]] static QString relinkFolder(const Document &document);

protected:
    /// The window whose banners this group drives, or null once it is gone.
    [[nodiscard]] DocumentWindow *window() const { return m_window; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<DocumentWindow> m_window;
    /// Asks before `incoming` replaces a script edited since the last sync; true to go ahead.
    bool mayReplaceScript(const TolvexDocument &document, const QString &incoming, const QString &sourceName,
                          const QString &sourceLabel);
    /// What still finds no scene once the document's records followed their scenes into the
    /// new script.
    [[nodiscard]] static HighlandReSync::Summary summaryAfter(const TolvexDocument &value);

    bool m_resyncScheduled = false;
    bool m_resyncAttempted = false;
};

} // namespace tolvex
