#include "app/preview/preview_view.h"

#include "app/preview/page_view.h"
#include "app/preview/title_page_page_view.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tolvex::preview {

namespace {

constexpr int segmentedControlWidth = 280;

QPushButton *segment(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

PreviewView::PreviewView(std::vector<PaginatedPage> productionPages, ParsedFountain parsed, int activeSceneIndex,
                         QWidget *parent)
    : QWidget(parent)
    , m_productionPages(std::move(productionPages))
    , m_parsed(std::move(parsed))
    , m_activeSceneIndex(activeSceneIndex)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setBackgroundRole(QPalette::Window);
    bar->setAutoFillBackground(true);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 6, 12, 6);
    auto *control = new QWidget(bar);
    control->setFixedWidth(segmentedControlWidth);
    control->setToolTip(tr("Production View hides notes. Writer's View includes them. "
                           "The toolbar page count always shows the production count."));
    auto *controlLayout = new QHBoxLayout(control);
    controlLayout->setContentsMargins(0, 0, 0, 0);
    controlLayout->setSpacing(0);
    m_productionButton = segment(tr("Production View"), control);
    m_writerButton = segment(tr("Writer's View"), control);
    controlLayout->addWidget(m_productionButton);
    controlLayout->addWidget(m_writerButton);
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(m_productionButton);
    group->addButton(m_writerButton);
    m_productionButton->setChecked(true);
    barLayout->addWidget(control, 0, Qt::AlignVCenter);
    barLayout->addStretch(1);
    outer->addWidget(bar);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    outer->addWidget(divider);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *content = new QWidget;
    content->setBackgroundRole(QPalette::Base);
    content->setAutoFillBackground(true);
    m_pageStack = new QVBoxLayout(content);
    const int inset = 24 - PaperSheet::shadowMargin;
    m_pageStack->setContentsMargins(inset, inset, inset, inset);
    m_pageStack->setSpacing(16 - 2 * PaperSheet::shadowMargin);
    m_scrollArea->setWidget(content);
    outer->addWidget(m_scrollArea, 1);

    connect(m_writerButton, &QAbstractButton::toggled, this, [this](bool checked) { setIncludeNotes(checked); });

    rebuildPages();
    requestScrollToActiveScene();
}

QString PreviewView::pageCountText(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" page") : QStringLiteral(" pages"));
}

const std::vector<PaginatedPage> &PreviewView::displayedPages() const
{
    if (m_includeNotes && m_writerPages)
        return *m_writerPages;
    return m_productionPages;
}

QString PreviewView::pageCountLabelText() const
{
    return m_pageCount ? m_pageCount->text() : QString();
}

void PreviewView::setIncludeNotes(bool includeNotes)
{
    if (includeNotes == m_includeNotes)
        return;
    m_includeNotes = includeNotes;
    {
        const QSignalBlocker blockWriter(m_writerButton);
        const QSignalBlocker blockProduction(m_productionButton);
        (includeNotes ? m_writerButton : m_productionButton)->setChecked(true);
    }
    if (includeNotes && !m_writerPages)
        m_writerPages = paginateWithNotes();
    rebuildPages();
    requestScrollToActiveScene();
}

void PreviewView::setProductionPages(std::vector<PaginatedPage> pages)
{
    m_productionPages = std::move(pages);
    if (!m_includeNotes || !m_writerPages)
        rebuildPages();
}

void PreviewView::setParsed(ParsedFountain parsed)
{
    const bool elementsChanged = parsed.elements != m_parsed.elements;
    m_parsed = std::move(parsed);
    if (!elementsChanged)
        return;
    // Writer's pages are paid for only while they are shown; otherwise the cache is just dropped.
    if (m_includeNotes) {
        m_writerPages = paginateWithNotes();
        rebuildPages();
    } else {
        m_writerPages.reset();
    }
}

void PreviewView::setActiveSceneIndex(int index)
{
    m_activeSceneIndex = index;
    requestScrollToActiveScene();
}

bool PreviewView::scrollToScene(int index)
{
    const QString anchor = QStringLiteral("scene-") + QString::number(index);
    for (QWidget *widget : m_pageWidgets) {
        const auto *page = dynamic_cast<PageView *>(widget);
        if (!page)
            continue;
        const std::optional<int> top = page->anchorTop(anchor);
        if (!top)
            continue;
        // Pages added in this turn may not have been placed yet.
        m_scrollArea->widget()->layout()->activate();
        const int y = page->mapTo(m_scrollArea->widget(), QPoint(0, *top)).y();
        m_scrollArea->verticalScrollBar()->setValue(y);
        return true;
    }
    return false;
}

void PreviewView::rebuildPages()
{
    for (QWidget *widget : m_pageWidgets)
        delete widget;
    m_pageWidgets.clear();
    delete m_pageCount;
    while (QLayoutItem *item = m_pageStack->takeAt(0))
        delete item;

    const std::vector<PaginatedPage> &pages = displayedPages();
    QWidget *content = m_scrollArea->widget();
    // Body pages are numbered from 1 as the screenplay PDF numbers them; a title page takes none.
    int bodyPage = 0;
    for (const PaginatedPage &page : pages) {
        // Made with their parent: moving a made widget under another costs more than making it.
        std::vector<QWidget *> views;
        if (page.titlePage) {
            // A title page too tall for its paper goes on over further sheets, as on paper.
            const TitlePageLayout layout = TitlePageLayout::standard();
            for (const TitlePageSheet &sheet : TitlePageSheets::split(*page.titlePage, layout))
                views.push_back(new TitlePagePageView(sheet, layout, content));
        } else {
            views.push_back(new PageView(page, ++bodyPage, content));
        }
        for (QWidget *view : views) {
            m_pageStack->addWidget(view, 0, Qt::AlignHCenter);
            m_pageWidgets.push_back(view);
        }
    }
    // Every sheet shown counts, a title page's continuation sheets too.
    m_pageCount = new QLabel(pageCountText(qsizetype(m_pageWidgets.size())), content);
    QFont caption = m_pageCount->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_pageCount->setFont(caption);
    m_pageCount->setForegroundRole(QPalette::PlaceholderText);
    m_pageCount->setContentsMargins(0, 8 + PaperSheet::shadowMargin, 0, 0);
    m_pageStack->addWidget(m_pageCount, 0, Qt::AlignHCenter);
    m_pageStack->addStretch(1);
}

void PreviewView::requestScrollToActiveScene()
{
    // Posted so the request runs after the pages have been laid out; the index is read then.
    QTimer::singleShot(0, this, [guard = QPointer<PreviewView>(this)] {
        if (guard)
            guard->scrollToScene(guard->m_activeSceneIndex);
    });
}

std::vector<PaginatedPage> PreviewView::paginateWithNotes() const
{
    return PaginationEngine::paginate(m_parsed.elements, m_parsed.titlePage, PageGeometry::standard(), true);
}

} // namespace tolvex::preview
