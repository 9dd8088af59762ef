// Hosts the review comments panel as the window's comments side panel: feeds it the document's
// notes and the script's scenes, writes each of its edits into the document as one undoable
// change, and takes the editor to a note's scene.
#pragma once

#include "app/comments/comments_panel.h"
#include "app/workspace/window_action_group.h"
#include "document/shown_scenes.h"
#include "production/scene_breakdown.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tolvex {

struct DerivedData;
class PopupHold;

class CommentsActions : public WindowActionGroup
{
    Q_OBJECT

public:
    explicit CommentsActions(WindowContext *window);

    [[nodiscard]] QStringList commands() const override { return {}; }
    bool handleCommand(const QString &) override { return false; }

    /// The panel, built now if it has not been switched on yet.
    [[nodiscard]] CommentsPanel *panel() const;
    /// Every scene in script order with its key and review label, as the review copy names them.
    [[nodiscard]] static QList<ReviewScene> reviewScenes(const DerivedData &derived);
    /// Makes the scene of `key` the editor's active scene and shows it; with `note`, the scene
    /// that note names once its records followed the keys. When that scene is not in the script,
    /// nothing moves and a notice says why, unless `listedAsGone` (the panel showed the note as
    /// without a scene already). Once the caches are
    /// current: a jump chosen while they follow the keys waits for them, and is given up when the
    /// writer types or moves the caret meanwhile.
    void jumpToScene(const SceneKey &key, const QUuid &note = {}, bool listedAsGone = false);
    /// Whether `after` holds more notes than `before`, or longer ones: a change that can take
    /// the document past the limits on its notes. For a `step` that changed one note, only that
    /// note is looked at.
    [[nodiscard]] static bool growsNotes(const ReviewComments &before, const ReviewComments &after,
                                         const NotesStep &step = {NotesStep::Kind::changed, -1});

private:
    void jumpToSceneNow(SceneKey key, const QUuid &note, bool listedAsGone);
    /// Tells the writer the scene they asked to be shown is gone.
    void sayTheSceneIsGone();
    void buildPanel();
    void feedComments();
    void feedScenes();

    /// Whether the panel's scene list names the scenes of `scenes`, in order.
    [[nodiscard]] bool listsTheScenesOf(const std::vector<SceneBreakdown> &scenes) const;

    QPointer<CommentsPanel> m_panel;
    PopupHold *m_popupHold = nullptr;
    /// The parse and the script the panel's scene list stands for, whose scenes a pick in it
    /// names: listed when a pick asks for them rather than at each rebuild.
    std::shared_ptr<const ParsedFountain> m_shownParse;
    QString m_shownScript;
    /// The heading and number of each scene of the panel's list, by which it names them.
    std::vector<std::pair<QString, std::optional<QString>>> m_listed;
    bool m_listFed = false;
    /// Watches the editor while a jump waits for the caches.
    QPointer<QObject> m_jumpWatch;
    bool m_scenesStale = true;
    bool m_panelBuilt = false;
};

} // namespace tolvex
