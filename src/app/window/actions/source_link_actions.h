// Brings a linked script in from its Highland or Final Draft source: once when the window is
// first shown, when the source's script changed (re-sync), and whenever the person points the
// document at its source file again (relink, from the linked-source banner). The re-sync reads
// the source off the window's thread, and asks in a strip, not an alert, before it replaces
// changes the writer made here: the window finds it by itself, so it takes none of the writer's
// keys.
#pragma once

#include "app/workspace/window_action_group.h"
#include "document/highland_resync.h"
#include "document/tolvex_document.h"

#include <optional>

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
    /// change. Runs at most once per window: the first call that finds a link uses it up. The
    /// source is read on a pool; the outcome lands in a later turn.
    void resyncLinkedSource();
    /// Whether the re-sync still reads the source or works out what it changed.
    [[nodiscard]] bool resyncPending() const { return m_reading || m_summing; }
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
    /// What a re-sync reads from the document: when any of it changes while the source is read,
    /// the outcome no longer fits and the source is read again.
    struct Basis
    {
        std::optional<SourceLink> link;
        BreakdownOverrides overrides;
        Schedule schedule;
        ShotList shotList;
        QString text;

        friend bool operator==(const Basis &, const Basis &) = default;
    };
    /// One reading of the source, and whether taking it would replace changes made here.
    struct Reading
    {
        HighlandResyncCoordinator::Outcome outcome;
        bool replacesEdits = false;
    };
    [[nodiscard]] static Basis basisOf(const TolvexDocument &document);
    [[nodiscard]] static Reading read(const Basis &basis);

    void startReading();
    void took(const Basis &basis, const Reading &reading);
    /// Writes `resynced` into the document as one undoable change, then reports what it changed.
    void apply(const HighlandResyncCoordinator::Resynced &resynced);
    void replaceChosen();
    void withdrawWhenTaken();
    void reportInTurn(const TolvexDocument &value);

    QPointer<DocumentWindow> m_window;
    /// Asks before `incoming` replaces a script edited since the last sync; true to go ahead.
    bool mayReplaceScript(const TolvexDocument &document, const QString &incoming, const QString &sourceName,
                          const QString &sourceLabel);
    /// What still finds no scene once the document's records followed their scenes into the
    /// new script.
    [[nodiscard]] static HighlandReSync::Summary summaryAfter(const TolvexDocument &value);

    bool m_resyncScheduled = false;
    bool m_resyncAttempted = false;
    bool m_reading = false;
    bool m_summing = false;
    /// The writer agreed to replace their changes; the reading made for that answer, or started
    /// again for a changed document, takes the source without asking a second time.
    bool m_replaceAgreed = false;
    /// Readings started before the latest one, or before a relink, are dropped when they land.
    unsigned m_generation = 0;
    /// The reading waiting on the writer's answer.
    std::optional<HighlandResyncCoordinator::Resynced> m_offered;
    /// The version of the source whose taking the window's report tells, while it tells one.
    std::optional<QString> m_reportedHash;
};

} // namespace tolvex
