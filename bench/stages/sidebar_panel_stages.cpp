// The sidebar's panels in a window on the largest document the limits let in (100,000 lines,
// 100,000 review notes): each stage gives the longest the window's thread went without turning to
// its events while one panel was shown from the Scenes panel (`-show-`: Cast also unfolds its
// character of the most scenes), or while the panel in view was refreshed by edits that change
// what it lists (`-edit-`: a letter typed into a scene heading's location and taken out again,
// and the same in an inline note), or while the panel in view was given the caches of those
// edits and of the script before them by turns, as a refresh gives them (`-refresh-`: the panel's
// own share of an edit, without the editor's and the caches' work around it), or while the sidebar
// was dragged wider and back with the panel in view (`-drag-`). The Scenes panel's
// own stages say what showing the sidebar's list and the edits cost without the other panels.
#include "bench_stage.h"
#include "largest_documents.h"
#include "settled.h"
#include "shown_window.h"
#include "stall_timing.h"
#include "window_keys.h"

#include "app/document/document.h"
#include "app/sidebar/cast_panels.h"
#include "app/sidebar/sidebar_view.h"
#include "app/window/document_window.h"
#include "app/workspace/derived_data.h"
#include "app/workspace/editor_view_model.h"

#include <QSplitter>
#include <QTextBlock>
#include <QTextEdit>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

using namespace tolvex;

/// Longer than any timer a shown panel or a landed rebuild starts.
constexpr int afterShownMs = 400;

/// Where a letter typed changes a scene heading's location: before its " - " (its end when it
/// has none), in the first heading from the middle of the script on.
int headingLocationPlace(const QTextDocument &document)
{
    for (QTextBlock block = document.findBlock(document.characterCount() / 2); block.isValid(); block = block.next()) {
        const QString line = block.text();
        if (!line.startsWith(QLatin1String("INT.")) && !line.startsWith(QLatin1String("EXT.")))
            continue;
        const qsizetype dash = line.indexOf(QLatin1String(" - "));
        return block.position() + int(dash < 0 ? line.size() : dash);
    }
    qFatal("sidebar panels: the script has no scene heading past its middle");
}

/// Inside the first inline note from the middle of the script on.
int notePlace(const QTextDocument &document)
{
    for (QTextBlock block = document.findBlock(document.characterCount() / 2); block.isValid(); block = block.next()) {
        const qsizetype open = block.text().indexOf(QLatin1String("[["));
        if (open >= 0 && block.text().indexOf(QLatin1String("]]"), open) > open + 2)
            return block.position() + int(open) + 3;
    }
    qFatal("sidebar panels: the script has no inline note past its middle");
}

struct SidebarWindow
{
    std::unique_ptr<Document> document;
    std::unique_ptr<DocumentWindow> window;

    explicit SidebarWindow(const QString &script)
        : document(std::make_unique<Document>(bench::largestDocument(script)))
        , window(std::make_unique<DocumentWindow>(document.get(), nullptr))
    {
        bench::showSettled(*window);
        bench::settle();
    }
    ~SidebarWindow() { window.reset(); }

    /// Whether the last edit of showStall left its letter in.
    bool m_typed = false;

    SidebarView *sidebar() const { return qobject_cast<SidebarView *>(window->sidebar()); }

    /// Until the rebuild an edit started has landed and what it left to timers has run.
    void waitForCaches()
    {
        while (window->hasPendingRebuild() || window->isRebuildingElsewhere())
            bench::pauseFor(5);
        bench::pauseFor(afterShownMs);
    }

    /// A letter typed at `place` and taken out again, each waited on until the caches are current.
    double editStall(int place)
    {
        const double typed = bench::timeStalls([&] { key(place, true); }).longestStall;
        return std::max(typed, bench::timeStalls([&] { key(place + 1, false); }).longestStall);
    }

    /// A key at `place`, its caches waited on: a letter, or Backspace.
    void key(int place, bool letter)
    {
        QTextEdit *editor = window->editor();
        bench::placeCaret(editor, place);
        if (letter)
            bench::press(editor, Qt::Key_S, QStringLiteral("S"));
        else
            bench::press(editor, Qt::Key_Backspace);
        waitForCaches();
    }

    /// The longest stall while `tab` is shown from the Scenes panel (from Locations for Scenes),
    /// after an edit made there: a panel shows what changed while it was out of view.
    double showStall(SidebarTab tab)
    {
        EditorViewModel *model = window->editorViewModel();
        model->setSidebarTab(tab == SidebarTab::scenes ? SidebarTab::locations : SidebarTab::scenes);
        bench::pauseFor(afterShownMs);
        m_typed = !m_typed;
        key(headingLocationPlace(*window->editor()->document()), m_typed);
        double longest = bench::timeStalls([&] {
            model->setSidebarTab(tab);
            bench::pauseFor(afterShownMs);
        }).longestStall;
        if (tab == SidebarTab::characters)
            longest = std::max(longest, bench::timeStalls([&] { unfoldTheLead(); }).longestStall);
        return longest;
    }

    /// The longest stall while the sidebar, the panel of `tab` in view, is dragged wider a few
    /// pixels at a time as a mouse drags its splitter, and back.
    double dragStall(SidebarTab tab)
    {
        window->editorViewModel()->setSidebarTab(tab);
        bench::pauseFor(afterShownMs);
        auto *columns = qobject_cast<QSplitter *>(sidebar()->parentWidget());
        if (!columns)
            qFatal("the sidebar is not in a splitter");
        const QList<int> start = columns->sizes();
        const int total = start[0] + start[1];
        return bench::timeStalls([&] {
            for (int step = 0; step <= 80; ++step) {
                const int wider = step <= 40 ? 2 * step : 2 * (80 - step);
                columns->setSizes({start[0] + wider, total - start[0] - wider});
                bench::pauseFor(8);   // a mouse reports a move about this often
            }
            bench::pauseFor(afterShownMs);
        }).longestStall;
    }

    /// Unfolds the character in the most scenes: the longest list the Cast panel shows.
    void unfoldTheLead()
    {
        const auto &index = window->derived().characterSceneIndex;
        const auto most = std::max_element(index.begin(), index.end(), [](const auto &a, const auto &b) {
            return a.size() < b.size();
        });
        sidebar()->charactersPanel()->setExpanded(most.key(), true);
        bench::pauseFor(afterShownMs);
    }

    /// The longest stall of the edits with `tab` in view (Cast with its longest list unfolded).
    double editsStall(SidebarTab tab)
    {
        showStall(tab);
        const QTextDocument &text = *window->editor()->document();
        if (m_typed) {
            // The heading as the script had it.
            key(headingLocationPlace(text), false);
            m_typed = false;
        }
        return std::max(editStall(headingLocationPlace(text)), editStall(notePlace(text)));
    }

    /// The caches of the script and of the script with a letter in a heading's location and in a
    /// note, made once.
    std::optional<std::pair<DerivedData, DerivedData>> m_caches;
    bool m_edited = false;

    /// The longest stall while the panel of `tab` in view is given the other of the two caches.
    double refreshStall(SidebarTab tab)
    {
        if (!m_caches) {
            const DerivedData before = window->derived();
            const QTextDocument &text = *window->editor()->document();
            const int heading = headingLocationPlace(text);
            const int note = notePlace(text);
            key(note, true);
            key(heading, true);
            const DerivedData after = window->derived();
            key(heading + 1, false);
            key(note + 1, false);
            m_caches.emplace(before, after);
        }
        window->editorViewModel()->setSidebarTab(tab);
        bench::pauseFor(afterShownMs);
        if (tab == SidebarTab::characters)
            unfoldTheLead();
        m_edited = !m_edited;
        const DerivedData &next = m_edited ? m_caches->second : m_caches->first;
        return bench::timeStalls([&] {
            sidebar()->setContent(next);
            bench::pauseFor(afterShownMs);
        }).longestStall;
    }
};

enum class Run { show, edit, refresh, drag };

bench::Registration stage(const QString &name, int order, SidebarTab tab, Run run)
{
    return bench::Registration{{name, order, nullptr, [tab, run](const QString &script) {
        auto open = std::make_shared<SidebarWindow>(script);
        return std::function<double()>([open, tab, run] {
            switch (run) {
            case Run::show: return open->showStall(tab);
            case Run::edit: return open->editsStall(tab);
            case Run::refresh: return open->refreshStall(tab);
            case Run::drag: return open->dragStall(tab);
            }
            return 0.0;
        });
    }}};
}

const std::vector<bench::Registration> stages = [] {
    const std::pair<const char *, SidebarTab> panels[] = {{"scenes", SidebarTab::scenes},
                                                          {"cast", SidebarTab::characters},
                                                          {"locations", SidebarTab::locations},
                                                          {"notes", SidebarTab::inlineNotes}};
    const std::pair<const char *, Run> runs[] = {{"show", Run::show}, {"edit", Run::edit}, {"refresh", Run::refresh},
                                                  {"drag", Run::drag}};
    std::vector<bench::Registration> made;
    int order = 350;
    for (const auto &[name, tab] : panels) {
        for (const auto &[kind, run] : runs) {
            const QString stageName = QStringLiteral("sidebar-%1-%2-largest-stall").arg(QLatin1String(name), QLatin1String(kind));
            made.push_back(stage(stageName, order++, tab, run));
        }
    }
    return made;
}();

} // namespace
