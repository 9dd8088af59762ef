/*
 * Puts the checkup view into the window's checkup tab and feeds it the parsed script, cast
 * profiles and schedule. The view is built lazily, once, and refresh() pushes inputs to it after a
 * rebuild of the derived data or a document change flagged Other. Clicks on findings come back
 * through a callback to navigateToFinding(), which selects a heading, shows a character or
 * switches tab.
 */
#include "app/checkup/checkup_actions.h"

#include "app/checkup/structure_xray_view.h"
#include "app/document/document.h"
#include "app/kit/menu_commands.h"
#include "app/workspace/derived_data.h"
#include "app/workspace/editor_view_model.h"
#include "app/workspace/window_context.h"
#include "grounding/backend_resolver.h"

#include <QTextEdit>

namespace tolvex {

CheckupActions::CheckupActions(WindowContext *window)
    : CheckupActions(window, [] { return BackendResolver::resolve(false, false); })
{
}

CheckupActions::CheckupActions(WindowContext *window, CheckupView::BackendFactory backends)
    : WindowActionGroup(window), m_backends(std::move(backends))
{
    setObjectName(QStringLiteral("checkupActions"));
    // The view is built when the tab first shows (or someone asks for it), from what the
    // window holds then.
    window->setTabViewBuilder(AppTab::checkup, [this] { buildView(); });
    window->whenDerivedDataRebuilt(this, [this] { refresh(); });
    connect(window->document(), &Document::changed, this, [this](unsigned parts) {
        if (parts & Document::Other)
            refresh();
    });
}

CheckupView *CheckupActions::view() const
{
    const_cast<CheckupActions *>(this)->buildView();
    return m_view;
}

// Builds the view at most once. The backend factory is moved into the view, so a second build
// would have none to give.
void CheckupActions::buildView()
{
    WindowContext *w = window();
    if (m_viewBuilt || !w)
        return;
    // Set before the view is handed to the window, so a call back into buildView() from there
    // returns at once.
    m_viewBuilt = true;
    m_view = new CheckupView(std::move(m_backends));
    w->setTabView(AppTab::checkup, m_view);
    refresh();
}

QStringList CheckupActions::commands() const
{
    return {QString::fromLatin1(Commands::openStructureXray)};
}

bool CheckupActions::handleCommand(const QString &name)
{
    if (name != QLatin1String(Commands::openStructureXray) || !window())
        return false;
    openStructureXray();
    return true;
}

// Does nothing until the view exists. While a rebuild is pending the parse may lag behind the
// text, so the inputs wait for the rebuilt callback.
void CheckupActions::refresh()
{
    WindowContext *w = window();
    if (!m_view || !w || !w->document() || w->hasPendingRebuild())
        return;
    const TolvexDocument &value = w->document()->value();
    // The view keeps the callback, so it holds a guarded pointer and not a bare this.
    QPointer<CheckupActions> self(this);
    m_view->setInputs(w->derived().parsed(), value.castProfiles, value.schedule, [self](const ConsistencyFinding &finding) {
        if (self)
            self->navigateToFinding(finding);
    });
}

void CheckupActions::navigateToFinding(const ConsistencyFinding &finding)
{
    WindowContext *w = window();
    if (!w)
        return;
    if (finding.sourceRange && w->hasPendingRebuild()) {
        // The script changed since these findings were made: bring them up to date (the list
        // is shown again) instead of selecting text that has moved.
        w->ensureDerivedCurrent();
        return;
    }
    if (finding.sourceRange) {
        if (w->activeTab() != AppTab::write)
            w->setActiveTab(AppTab::write);
        SourceRange range = *finding.sourceRange;
        // The heading is selected without the line break that ends it.
        const QString &text = w->document()->value().text;
        // For a heading "INT. HOUSE" stored as 0 to 11 with its line feed, end drops to 10; with a
        // carriage return as well, 12 also drops to 10.
        while (range.end > range.start && range.end <= text.size()
               && (text[range.end - 1] == u'\n' || text[range.end - 1] == u'\r'))
            --range.end;
        w->editorViewModel()->setPendingNavigatorScroll(TextRange{range.start, range.length()});
        // The scroll puts the caret at the start; the heading is then selected.
        QTextCursor cursor = w->editor()->textCursor();
        // characterCount() includes the final paragraph separator, so one less is the last valid
        // caret position; both ends are clamped to it.
        const int length = w->editor()->document()->characterCount() - 1;
        cursor.setPosition(std::clamp(int(range.start), 0, length));
        cursor.setPosition(std::clamp(int(range.end), 0, length), QTextCursor::KeepAnchor);
        w->editor()->setTextCursor(cursor);
        return;
    }
    if (finding.castCharacter) {
        w->showCharacterInCast(*finding.castCharacter);
        return;
    }
    if (finding.navTab) {
        if (const auto tab = appTabFromRaw(*finding.navTab))
            w->setActiveTab(*tab);
    }
}

void CheckupActions::openStructureXray()
{
    WindowContext *w = window();
    if (!w || !w->document())
        return;
    const QColor blue(0, 122, 255);
    QList<QColor> colors;
    // Three translucent shades of the same blue, the outer two alike.
    for (double opacity : {0.5, 0.32, 0.5}) {
        QColor c = blue;
        c.setAlphaF(float(opacity));
        colors << c;
    }
    const DerivedData &derived = w->derived();
    w->present(new StructureXrayView(derived.exportTitle(w->document()->value()), Xray::structureMapOf(derived), colors, w->widget()));
}

} // namespace tolvex
