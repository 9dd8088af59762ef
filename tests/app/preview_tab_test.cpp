// The Preview tab inside a document window: shown with the window's pages, kept current as the
// script changes, numbered as the PDF numbers, and dropped when the writer leaves it.
#include "app/document/document.h"
#include "app/preview/page_view.h"
#include "app/preview/preview_view.h"
#include "app/window/document_window.h"
#include "app/window/tab_host.h"
#include "document/tolvex_document.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

preview::PreviewView *shownPreview(DocumentWindow &window)
{
    return qobject_cast<preview::PreviewView *>(window.tabHost()->view(AppTab::preview));
}

TEST(PreviewTabTest, ShowsTheWindowsPagesAndFollowsTheScript)
{
    TolvexDocument value = TolvexDocument::fromText(u"INT. HALL - DAY\n\nShe waits."_qs);
    value.titlePage.title = u"Ghosts"_qs;
    Document document(value);
    DocumentWindow window(&document, nullptr);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1000, 800);
    window.show();

    window.setActiveTab(AppTab::preview);
    preview::PreviewView *view = shownPreview(window);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->pageWidgets().size(), 2u) << "title page and one body page";
    const auto *body = dynamic_cast<preview::PageView *>(view->pageWidgets()[1]);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->pageNumber(), 1) << "the first body page is page 1 under a title page";
    // The window's own pages, not a copy: a long script's took the window tens of milliseconds.
    EXPECT_EQ(&view->displayedPages(), &window.derived().paginatedPages());

    // A longer script reaches the shown preview once the caches are rebuilt.
    QString longer = document.value().text;
    for (int scene = 0; scene < 60; ++scene)
        longer += u"\n\nINT. ROOM %1 - NIGHT\n\nA long quiet moment passes here."_qs.arg(scene);
    document.setTyping(longer);
    window.ensureDerivedCurrent();
    EXPECT_EQ(view->pageWidgets().size(), window.derived().paginatedPages().size());
    EXPECT_GT(view->pageWidgets().size(), 2u);
    EXPECT_EQ(&view->displayedPages(), &window.derived().paginatedPages());

    window.setActiveTab(AppTab::write);
    QTest::qWait(0);
    EXPECT_EQ(shownPreview(window), nullptr) << "leaving the tab drops the preview";
}

} // namespace
} // namespace tolvex
