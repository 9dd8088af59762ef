// The Preview tab: the script as finished pages, in Production View (the window's pages, notes
// left out) or Writer's View (paginated again with the notes in place, on a pool thread).
#pragma once

#include "core/fountain_element.h"
#include "core/pagination_engine.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace tolvex::preview {

class PageView;

/// The window builds one each time the Preview tab is shown, from its production pages, its
/// parse and its editor view model's active scene, and forwards the view model's scene changes to
/// setActiveSceneIndex.
///
/// Writer's pages are cut on a pool thread from the parse, which the window shares with the view:
/// a long script's pagination held the window for a few hundred milliseconds. Until they arrive
/// the view goes on showing the pages it shows; a result made for a parse that has been replaced
/// meanwhile is dropped.
class PreviewView : public QWidget
{
    Q_OBJECT

public:
    /// `productionPages` come ready from the window and are never paginated here.
    PreviewView(std::vector<PaginatedPage> productionPages, ParsedFountain parsed, int activeSceneIndex,
                QWidget *parent = nullptr);
    /// The same with pages shared with the window, which it never changes.
    PreviewView(std::shared_ptr<const std::vector<PaginatedPage>> productionPages, ParsedFountain parsed,
                int activeSceneIndex, QWidget *parent = nullptr);
    /// The same with the parse shared with the window as well, which it never changes either.
    PreviewView(std::shared_ptr<const std::vector<PaginatedPage>> productionPages,
                std::shared_ptr<const ParsedFountain> parsed, int activeSceneIndex, QWidget *parent = nullptr);
    ~PreviewView() override;

    /// "24 pages", "1 page", "0 pages".
    [[nodiscard]] static QString pageCountText(qsizetype count);

    [[nodiscard]] bool includeNotes() const { return m_includeNotes; }
    [[nodiscard]] const std::vector<PaginatedPage> &displayedPages() const;
    /// The parse Writer's pages are cut from: the window's own when it shared it.
    [[nodiscard]] const ParsedFountain &parsed() const { return *m_parsed; }
    /// Whether Writer's pages of the latest parse's elements are cached.
    [[nodiscard]] bool hasWriterPages() const { return m_writerPages && m_writerPagesFrom == m_parsed; }
    /// Whether the cache of Writer's pages is being brought up to the latest parse elsewhere.
    [[nodiscard]] bool isUpdatingWriterPages() const { return m_updating != Updating::no; }
    /// The sheets' widgets in display order, title sheets first. Past `sheetsMadeAtOnce` sheets
    /// only those in or near sight are made, the others are null and wait in their place.
    [[nodiscard]] const std::vector<QWidget *> &pageWidgets() const { return m_pageWidgets; }
    /// Up to this many sheets are all made as the pages come; more are made as they come into
    /// sight: each one made costs the window some tens of microseconds, a long script thousands.
    static constexpr std::size_t sheetsMadeAtOnce = 400;
    [[nodiscard]] QString pageCountLabelText() const;
    [[nodiscard]] QScrollArea *scrollArea() const { return m_scrollArea; }

    /// Chooses Writer's View (true) or Production View, as the segmented control does.
    void setIncludeNotes(bool includeNotes);
    /// The window's new pages after a change of the script.
    void setProductionPages(std::vector<PaginatedPage> pages);
    void setProductionPages(std::shared_ptr<const std::vector<PaginatedPage>> pages);
    /// The window's new parse; Writer's pages follow only a change of the elements, once the
    /// pool has compared them (and cut them again while Writer's View is shown).
    void setParsed(ParsedFountain parsed);
    void setParsed(std::shared_ptr<const ParsedFountain> parsed);

    /// Runs on the pool thread before each comparison or pagination of `parsed`, so that a test
    /// can hold one back and let a later one overtake it. None by default.
    static void setBeforeUpdatingWriterPagesForTests(std::function<void(const ParsedFountain &parsed)> hook);

public slots:
    /// The navigator's scene changed: bring its heading to the top on the next turn of the loop.
    void setActiveSceneIndex(int index);

public:
    /// Scrolls now so that the heading anchored "scene-<index>" is at the top; false when no
    /// drawn heading carries it (the scroll position stays).
    bool scrollToScene(int index);

private:
    using Pages = std::vector<PaginatedPage>;
    struct WriterPagesUpdate;

    [[nodiscard]] const std::shared_ptr<const Pages> &displayed() const;
    /// Builds the page widgets again when the pages to display are not the ones shown.
    void showDisplayedPages();
    void rebuildPages();
    /// The body page shown on the sheet at `index` (past the title sheets) and its number.
    [[nodiscard]] const PaginatedPage &bodyPageOfSheet(std::size_t index) const;
    /// The widget of the sheet at `index`, made now in place of its stand-in if need be.
    PageView *madeBodySheet(std::size_t index);
    /// Makes the sheets in sight and a screen above and below it.
    void makeSheetsInSight();
    void requestScrollToActiveScene();
    /// Brings the cache of Writer's pages up to m_parsed on a pool thread, cutting them again
    /// when `paginate` (Writer's View is shown) and the elements changed, else only dropping them.
    void updateWriterPagesElsewhere(bool paginate);
    void takeWriterPagesUpdate(quint64 round, WriterPagesUpdate &update);

    std::shared_ptr<const Pages> m_productionPages;
    std::shared_ptr<const ParsedFountain> m_parsed;
    int m_activeSceneIndex = 0;
    bool m_includeNotes = false;
    /// Writer's pages and the parse they were cut from (or found to have the same elements as).
    std::shared_ptr<const Pages> m_writerPages;
    std::shared_ptr<const ParsedFountain> m_writerPagesFrom;
    /// The pages the widgets draw: held so that they outlive their widgets.
    std::shared_ptr<const Pages> m_shownPages;
    /// Counts the updates started: only the latest one's result is taken.
    quint64 m_writerPagesRound = 0;
    /// What the update under way does: compares the elements only, or cuts the pages if they changed.
    enum class Updating { no, comparing, paginating } m_updating = Updating::no;
    /// Writer's View was chosen before its pages were in: they arrive scrolled to the active scene.
    bool m_scrollWhenWriterPagesArrive = false;

    QAbstractButton *m_productionButton = nullptr;
    QAbstractButton *m_writerButton = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QVBoxLayout *m_pageStack = nullptr;
    QLabel *m_pageCount = nullptr;
    std::vector<QWidget *> m_pageWidgets;
    /// How many of m_pageWidgets are title sheets, and whether the shown pages start with a title page.
    std::size_t m_titleSheets = 0;
    bool m_titled = false;
};

} // namespace tolvex::preview
