// The Preview tab: the script as finished pages, in Production View (the window's pages, notes
// left out) or Writer's View (paginated again here with the notes in place).
#pragma once

#include "core/fountain_element.h"
#include "core/pagination_engine.h"

#include <QWidget>

#include <optional>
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
class PreviewView : public QWidget
{
    Q_OBJECT

public:
    /// `productionPages` come ready from the window and are never paginated here.
    PreviewView(std::vector<PaginatedPage> productionPages, ParsedFountain parsed, int activeSceneIndex,
                QWidget *parent = nullptr);

    /// "24 pages", "1 page", "0 pages".
    [[nodiscard]] static QString pageCountText(qsizetype count);

    [[nodiscard]] bool includeNotes() const { return m_includeNotes; }
    [[nodiscard]] const std::vector<PaginatedPage> &displayedPages() const;
    [[nodiscard]] bool hasWriterPages() const { return m_writerPages.has_value(); }
    /// The page widgets in display order (title pages are not PageViews and show as null).
    [[nodiscard]] const std::vector<QWidget *> &pageWidgets() const { return m_pageWidgets; }
    [[nodiscard]] QString pageCountLabelText() const;
    [[nodiscard]] QScrollArea *scrollArea() const { return m_scrollArea; }

    /// Chooses Writer's View (true) or Production View, as the segmented control does.
    void setIncludeNotes(bool includeNotes);
    /// The window's new pages after a change of the script.
    void setProductionPages(std::vector<PaginatedPage> pages);
    /// The window's new parse; Writer's pages follow only a change of the elements.
    void setParsed(ParsedFountain parsed);

public slots:
    /// The navigator's scene changed: bring its heading to the top on the next turn of the loop.
    void setActiveSceneIndex(int index);

public:
    /// Scrolls now so that the heading anchored "scene-<index>" is at the top; false when no
    /// drawn heading carries it (the scroll position stays).
    bool scrollToScene(int index);

private:
    void rebuildPages();
    void requestScrollToActiveScene();
    [[nodiscard]] std::vector<PaginatedPage> paginateWithNotes() const;

    std::vector<PaginatedPage> m_productionPages;
    ParsedFountain m_parsed;
    int m_activeSceneIndex = 0;
    bool m_includeNotes = false;
    std::optional<std::vector<PaginatedPage>> m_writerPages;

    QAbstractButton *m_productionButton = nullptr;
    QAbstractButton *m_writerButton = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QVBoxLayout *m_pageStack = nullptr;
    QLabel *m_pageCount = nullptr;
    std::vector<QWidget *> m_pageWidgets;
};

} // namespace tolvex::preview
