#include "app/comments/comments_actions.h"

#include "app/comments/comments_panel.h"
#include "app/document/document.h"
#include "app/document/document_growth.h"
#include "app/document/user_prompts.h"
#include "app/kit/popup_hold.h"
#include "app/workspace/derived_data.h"
#include "app/workspace/editor_view_model.h"
#include "app/workspace/picked_scene.h"
#include "app/workspace/window_context.h"
#include "output/review_pdf_field_scheme.h"

#include <QTextEdit>

#include <algorithm>

namespace tolvex {

CommentsActions::CommentsActions(WindowContext *window)
    : WindowActionGroup(window), m_popupHold(new PopupHold(this))
{
    setObjectName(QStringLiteral("commentsActions"));
    connect(window->document(), &Document::changed, this, [this](unsigned parts) {
        if (parts & Document::Other)
            feedComments();
    });
    // The scene list follows the script only while someone can see it.
    window->whenDerivedDataRebuilt(this, [this] {
        m_scenesStale = true;
        feedScenes();
    });
    window->whenSidePanelsChanged(this, [this] { feedScenes(); });
    // The panel is built when first switched on (or asked for), from the document as it is then.
    window->setSidePanelBuilder(SidePanel::comments, [this] { buildPanel(); });
}

CommentsPanel *CommentsActions::panel() const
{
    const_cast<CommentsActions *>(this)->buildPanel();
    return m_panel;
}

void CommentsActions::buildPanel()
{
    WindowContext *host = window();
    if (m_panelBuilt || !host)
        return;
    m_panelBuilt = true;
    m_panel = new CommentsPanel;
    connect(m_panel, &CommentsPanel::commentsEdited, this,
            [this](const ReviewComments &comments, const QString &actionName, const NotesStep &step) {
                WindowContext *w = this->window();
                if (!w || !w->document())
                    return;
                TolvexDocument value = w->document()->value();
                const bool grows = growsNotes(value.comments, comments, step);
                const bool adds = comments.items.size() > value.comments.items.size();
                value.comments = comments;
                // A note too many, or notes too long, would have the next open set every note
                // aside: the step is refused, and the panel shows the notes as they stand while
                // the refusal is read, its count among them.
                (void)DocumentGrowth::apply(*w->document(), value, actionName, w->prompts(),
                                            adds ? QStringLiteral("The note wasn\u2019t added")
                                                 : QStringLiteral("The note wasn\u2019t changed"),
                                            step, grows, [this] { feedComments(); });
            });
    connect(m_panel, &CommentsPanel::jumpRequested, this, &CommentsActions::jumpToScene);
    // The menu stayed up over a note taken out meanwhile: a pick that did nothing would read as
    // a slip of the mouse.
    connect(m_panel, &CommentsPanel::pickForGoneNote, this, [this] {
        if (WindowContext *w = window())
            w->prompts().showNotice({.message = QStringLiteral("The note\u2019s scene wasn\u2019t changed"),
                                     .details = QStringLiteral("That note is no longer in the comments."),
                                     .about = w->document(),
                                     .untilSavedAs = {}});
    });
    m_panel->setScenePick([this](const SceneKey &shown) -> std::optional<SceneKey> {
        WindowContext *w = window();
        if (!w)
            return std::nullopt;
        const ShownScenes listed = m_shownParse ? ShownScenes::of(*m_shownParse, m_shownScript) : ShownScenes{};
        return PickedScene::asItStands(*w, shown, listed, QStringLiteral("The note\u2019s scene wasn\u2019t changed"));
    });
    connect(m_panel, &CommentsPanel::closeRequested, host->widget(),
            [host] { host->setSidePanelShown(SidePanel::comments, false); });
    m_scenesStale = true;
    feedComments();
    host->setSidePanel(SidePanel::comments, m_panel);
}

bool CommentsActions::growsNotes(const ReviewComments &before, const ReviewComments &after, const NotesStep &step)
{
    if (after.items.size() > before.items.size())
        return true;
    // One note changed: only its texts can have grown.
    if (step.kind == NotesStep::Kind::changed && after.items.size() == before.items.size() && step.position >= 0
        && step.position < after.items.size()) {
        const auto length = [](const ReviewComment &note) {
            return note.body.size() + note.reviewer.size() + note.prompt.value_or(QString()).size();
        };
        return length(after.items[step.position]) > length(before.items[step.position]);
    }
    const auto length = [](const ReviewComments &comments) {
        qsizetype total = 0;
        for (const ReviewComment &comment : comments.items)
            total += comment.body.size() + comment.reviewer.size() + comment.prompt.value_or(QString()).size();
        return total;
    };
    return length(after) > length(before);
}

QList<ReviewScene> CommentsActions::reviewScenes(const DerivedData &derived)
{
    const std::vector<SceneBreakdown> &breakdowns = derived.breakdownsWithOverrides;
    const QList<SceneKey> keys = SceneKey::keysForScenes(breakdowns);
    QList<ReviewScene> scenes;
    scenes.reserve(keys.size());
    for (int index = 0; index < keys.size(); ++index) {
        const SceneBreakdown &scene = breakdowns[size_t(index)];
        scenes << ReviewScene{keys[index], ReviewLabel::label(scene.heading, scene.sceneNumber, index)};
    }
    return scenes;
}

void CommentsActions::feedComments()
{
    WindowContext *w = window();
    if (m_panel && w && w->document())
        m_panel->setComments(w->document()->value().comments);
}

void CommentsActions::feedScenes()
{
    WindowContext *w = window();
    if (!m_panel || !w || !m_scenesStale || !w->isSidePanelShown(SidePanel::comments) || w->hasPendingRebuild())
        return;
    // A scene menu open in the panel keeps the entries under the writer's pointer until it
    // closes; the pick made in it names a scene of the list it shows.
    if (m_popupHold->holds(m_panel, [this] { feedScenes(); }))
        return;
    m_scenesStale = false;
    // The list stands for the script as it is now. Most rebuilds (a line of action, a speech)
    // leave every scene's heading and number as they were, and with them the list: listing the
    // thousands of scenes of a long script again for it held the window at each rebuild.
    const DerivedData &derived = w->derived();
    m_shownParse = derived.parse;
    m_shownScript = derived.reparser.text();
    const std::vector<SceneBreakdown> &scenes = derived.breakdownsWithOverrides;
    if (m_listFed && listsTheScenesOf(scenes))
        return;
    m_listFed = true;
    m_listed.clear();
    m_listed.reserve(scenes.size());
    for (const SceneBreakdown &scene : scenes)
        m_listed.emplace_back(scene.heading, scene.sceneNumber);
    m_panel->setScenes(reviewScenes(derived));
}

bool CommentsActions::listsTheScenesOf(const std::vector<SceneBreakdown> &scenes) const
{
    return std::equal(m_listed.cbegin(), m_listed.cend(), scenes.cbegin(), scenes.cend(),
                      [](const std::pair<QString, std::optional<QString>> &listed, const SceneBreakdown &scene) {
                          return listed.first == scene.heading && listed.second == scene.sceneNumber;
                      });
}

void CommentsActions::jumpToScene(const SceneKey &key, const QUuid &note, bool listedAsGone)
{
    WindowContext *w = window();
    if (!w)
        return;
    // A jump chosen again replaces the one still waiting, and its watch with it.
    delete m_jumpWatch;
    auto *watch = new QObject(this);
    m_jumpWatch = watch;
    // While the jump waits for the caches the caret stays the writer's: once they type or move
    // it, the scene would be pulled from under their typing, so the jump is given up.
    const auto giveUp = [watch] { watch->setProperty("givenUp", true); };
    if (QTextEdit *editor = w->editor())
        connect(editor, &QTextEdit::cursorPositionChanged, watch, giveUp);
    if (Document *document = w->document())
        connect(document, &Document::changed, watch, [giveUp](unsigned parts) {
            if (parts & Document::Text)
                giveUp();
        });
    // The caret moves where the caches place the scene: in the script as it stands.
    w->whenDerivedCurrent(this, QStringLiteral("comments.jumpToScene"), CachesFor::theLatestKey,
                          [this, key, note, listedAsGone, watch = QPointer<QObject>(watch)] {
                              if (!watch)
                                  return;
                              const bool givenUp = watch->property("givenUp").toBool();
                              delete watch;
                              if (!givenUp)
                                  jumpToSceneNow(key, note, listedAsGone);
                          });
}

void CommentsActions::sayTheSceneIsGone()
{
    if (WindowContext *w = window())
        w->prompts().showNotice(
            {.message = QStringLiteral("The note\u2019s scene wasn\u2019t shown"), .details = PickedScene::goneDetails(), .about = w->document(), .untilSavedAs = {}});
}

void CommentsActions::jumpToSceneNow(SceneKey key, const QUuid &note, bool listedAsGone)
{
    WindowContext *w = window();
    if (!w || !w->document())
        return;
    if (!note.isNull()) {
        // The note's key follows its scene through the keys typed before the click, as the
        // records do once the scenes are read: a key of a deleted scene once the keys deleted it.
        Document *document = w->document();
        document->followAwaitedScenes();
        const QList<ReviewComment> &notes = document->value().comments.items;
        const auto found = std::find_if(notes.cbegin(), notes.cend(), [&note](const ReviewComment &item) { return item.id == note; });
        // Taken out or made a note on the whole script meanwhile: no scene to go to.
        if (found == notes.cend() || !found->sceneKey)
            return;
        key = *found->sceneKey;
    }
    const QList<SceneKey> keys = SceneKey::keysForScenes(w->derived().breakdownsWithOverrides);
    const int index = int(keys.indexOf(key));
    // A jump that did nothing would read as a click that missed, unless the list already
    // told the writer the note's scene is not found: a notice at each click there is noise.
    if (index < 0) {
        if (!listedAsGone)
            sayTheSceneIsGone();
        return;
    }
    // The jump is to be seen: from a tab without the script, go to the script.
    if (w->activeTab() != AppTab::write && w->activeTab() != AppTab::preview)
        w->setActiveTab(AppTab::write);
    EditorViewModel *model = w->editorViewModel();
    if (model->activeSceneIndex() != index) {
        model->setActiveSceneIndex(index);
        return;
    }
    // Already the active scene, but the editor may have scrolled away from it since.
    int heading = 0;
    for (const FountainElement &element : w->derived().parsed().elements) {
        if (element.type != FountainElementType::sceneHeading)
            continue;
        if (heading++ != index)
            continue;
        if (element.sourceRange)
            model->setPendingNavigatorScroll(TextRange{element.sourceRange->start, 0});
        return;
    }
}

} // namespace tolvex
