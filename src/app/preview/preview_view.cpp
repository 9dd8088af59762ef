#include "app/preview/preview_view.h"

#include "app/kit/let_go_elsewhere.h"
#include "app/kit/scroll_ends_keys.h"
#include "app/preview/page_view.h"
#include "app/preview/title_page_page_view.h"
#include "core/page_geometry.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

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

std::function<void(const ParsedFountain &)> &beforeUpdatingHook()
{
    static std::function<void(const ParsedFountain &)> hook;
    return hook;
}

} // namespace

/// What a pool thread found for the cache of Writer's pages against a parse.
struct PreviewView::WriterPagesUpdate
{
    enum class Outcome { keep, drop, replace };

    std::shared_ptr<const ParsedFountain> parsed;   ///< the parse it was made for
    Outcome outcome = Outcome::keep;
    std::shared_ptr<const Pages> pages;   ///< replace only

    /// Kept when `parsed` has the elements of the parse the cache was cut from (a new title page
    /// alone leaves the cached pages as they are), else cut again when `paginate`, else dropped.
    static WriterPagesUpdate of(std::shared_ptr<const ParsedFountain> parsed,
                                const std::shared_ptr<const ParsedFountain> &cachedFrom, bool paginate)
    {
        WriterPagesUpdate update;
        update.parsed = std::move(parsed);
        if (cachedFrom && cachedFrom->elements == update.parsed->elements)
            return update;
        if (!paginate) {
            update.outcome = Outcome::drop;
            return update;
        }
        update.outcome = Outcome::replace;
        update.pages = std::make_shared<const Pages>(PaginationEngine::paginate(
            update.parsed->elements, update.parsed->titlePage, PageGeometry::standard(), true));
        return update;
    }
};

PreviewView::PreviewView(std::vector<PaginatedPage> productionPages, ParsedFountain parsed, int activeSceneIndex,
                         QWidget *parent)
    : PreviewView(std::make_shared<const Pages>(std::move(productionPages)), std::move(parsed), activeSceneIndex, parent)
{
}

PreviewView::PreviewView(std::shared_ptr<const std::vector<PaginatedPage>> productionPages, ParsedFountain parsed,
                         int activeSceneIndex, QWidget *parent)
    : PreviewView(std::move(productionPages), std::make_shared<const ParsedFountain>(std::move(parsed)),
                  activeSceneIndex, parent)
{
}

PreviewView::PreviewView(std::shared_ptr<const std::vector<PaginatedPage>> productionPages,
                         std::shared_ptr<const ParsedFountain> parsed, int activeSceneIndex, QWidget *parent)
    : QWidget(parent)
    , m_productionPages(productionPages ? std::move(productionPages) : std::make_shared<const Pages>())
    , m_parsed(parsed ? std::move(parsed) : std::make_shared<const ParsedFountain>())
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
    letHomeAndEndScroll(*m_scrollArea);
    auto *content = new QWidget;
    content->setBackgroundRole(QPalette::Base);
    content->setAutoFillBackground(true);
    m_pageStack = new QVBoxLayout(content);
    const int inset = 24 - PaperSheet::shadowMargin;
    m_pageStack->setContentsMargins(inset, inset, inset, inset);
    m_pageStack->setSpacing(16 - 2 * PaperSheet::shadowMargin);
    m_scrollArea->setWidget(content);
    outer->addWidget(m_scrollArea, 1);
    // Below the sheets, which go in above it.
    m_pageCount = new QLabel(content);
    QFont caption = m_pageCount->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    m_pageCount->setFont(caption);
    m_pageCount->setForegroundRole(QPalette::PlaceholderText);
    m_pageCount->setContentsMargins(0, 8 + PaperSheet::shadowMargin, 0, 0);
    m_pageStack->addWidget(m_pageCount, 0, Qt::AlignHCenter);
    m_pageStack->addStretch(1);

    connect(m_writerButton, &QAbstractButton::toggled, this, [this](bool checked) { setIncludeNotes(checked); });
    // The sheets of a long script are made as they come into sight.
    QScrollBar *scrollBar = m_scrollArea->verticalScrollBar();
    connect(scrollBar, &QScrollBar::valueChanged, this, [this] { makeSheetsInSight(); });
    connect(scrollBar, &QScrollBar::rangeChanged, this, [this] { makeSheetsInSight(); });

    rebuildPages();
    requestScrollToActiveScene();
}

PreviewView::~PreviewView()
{
    // The page widgets only forget their drawings as they go; they never read their pages again.
    letGoElsewhere(std::move(m_shownPages));
    letGoElsewhere(std::move(m_writerPages));
    letGoElsewhere(std::move(m_productionPages));
    letGoElsewhere(std::move(m_writerPagesFrom));
    letGoElsewhere(std::move(m_parsed));
}

void PreviewView::setBeforeUpdatingWriterPagesForTests(std::function<void(const ParsedFountain &)> hook)
{
    beforeUpdatingHook() = std::move(hook);
}

QString PreviewView::pageCountText(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" page") : QStringLiteral(" pages"));
}

const std::vector<PaginatedPage> &PreviewView::displayedPages() const
{
    return *displayed();
}

const std::shared_ptr<const PreviewView::Pages> &PreviewView::displayed() const
{
    // Writer's pages of an earlier parse stay on screen until their successors arrive, but are
    // not brought back over the production pages of a later script.
    if (m_includeNotes && m_writerPages && (hasWriterPages() || m_shownPages == m_writerPages))
        return m_writerPages;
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
    m_scrollWhenWriterPagesArrive = false;
    if (includeNotes && !hasWriterPages()) {
        // The production pages stay until Writer's pages come, and those come at the active scene.
        m_scrollWhenWriterPagesArrive = true;
        if (m_updating != Updating::paginating)
            updateWriterPagesElsewhere(true);
        return;
    }
    showDisplayedPages();
    requestScrollToActiveScene();
}

void PreviewView::setProductionPages(std::vector<PaginatedPage> pages)
{
    setProductionPages(std::make_shared<const Pages>(std::move(pages)));
}

void PreviewView::setProductionPages(std::shared_ptr<const std::vector<PaginatedPage>> pages)
{
    letGoElsewhere(std::exchange(m_productionPages, pages ? std::move(pages) : std::make_shared<const Pages>()));
    showDisplayedPages();
}

void PreviewView::setParsed(ParsedFountain parsed)
{
    setParsed(std::make_shared<const ParsedFountain>(std::move(parsed)));
}

void PreviewView::setParsed(std::shared_ptr<const ParsedFountain> parsed)
{
    letGoElsewhere(std::exchange(m_parsed, parsed ? std::move(parsed) : std::make_shared<const ParsedFountain>()));
    // Writer's pages are paid for only while they are shown; otherwise the cache is just dropped
    // when the elements changed. Both need a comparison of the whole script, made elsewhere too.
    if (m_includeNotes)
        updateWriterPagesElsewhere(true);
    else if (m_writerPages)
        updateWriterPagesElsewhere(false);
}

void PreviewView::updateWriterPagesElsewhere(bool paginate)
{
    const quint64 round = ++m_writerPagesRound;
    m_updating = paginate ? Updating::paginating : Updating::comparing;
    QPointer<PreviewView> guard(this);
    QThreadPool::globalInstance()->start(
        [guard, round, paginate, parsed = m_parsed, cachedFrom = m_writerPagesFrom, hook = beforeUpdatingHook()] {
            if (hook)
                hook(*parsed);
            auto update = WriterPagesUpdate::of(parsed, cachedFrom, paginate);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, round, update = std::move(update)]() mutable {
                    if (guard)
                        guard->takeWriterPagesUpdate(round, update);
                    // What was not taken goes elsewhere too.
                    letGoElsewhere(std::move(update.pages));
                    letGoElsewhere(std::move(update.parsed));
                },
                Qt::QueuedConnection);
        });
}

void PreviewView::takeWriterPagesUpdate(quint64 round, WriterPagesUpdate &update)
{
    // Made for a parse that a later one replaced: the later update's result follows.
    if (round != m_writerPagesRound)
        return;
    m_updating = Updating::no;
    switch (update.outcome) {
    case WriterPagesUpdate::Outcome::keep:
        letGoElsewhere(std::exchange(m_writerPagesFrom, std::move(update.parsed)));
        break;
    case WriterPagesUpdate::Outcome::drop:
        letGoElsewhere(std::exchange(m_writerPages, nullptr));
        letGoElsewhere(std::exchange(m_writerPagesFrom, nullptr));
        break;
    case WriterPagesUpdate::Outcome::replace:
        letGoElsewhere(std::exchange(m_writerPages, std::move(update.pages)));
        letGoElsewhere(std::exchange(m_writerPagesFrom, std::move(update.parsed)));
        break;
    }
    if (!m_includeNotes)
        return;
    showDisplayedPages();
    if (std::exchange(m_scrollWhenWriterPagesArrive, false))
        requestScrollToActiveScene();
}

void PreviewView::setActiveSceneIndex(int index)
{
    m_activeSceneIndex = index;
    requestScrollToActiveScene();
}

bool PreviewView::scrollToScene(int index)
{
    const QString anchor = QStringLiteral("scene-") + QString::number(index);
    const auto headsScene = [index](const PaginatedPage &page) {
        return std::any_of(page.items.cbegin(), page.items.cend(), [index](const PaginatedItem &item) {
            return item.element.type == FountainElementType::sceneHeading && item.sceneIndex == index;
        });
    };
    for (std::size_t sheet = m_titleSheets; sheet < m_pageWidgets.size(); ++sheet) {
        if (!headsScene(bodyPageOfSheet(sheet)))
            continue;
        const PageView *page = madeBodySheet(sheet);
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

void PreviewView::showDisplayedPages()
{
    if (displayed() != m_shownPages)
        rebuildPages();
}

void PreviewView::rebuildPages()
{
    // Held until the widgets that draw them have been given the new pages.
    std::shared_ptr<const Pages> previous = std::exchange(m_shownPages, displayed());
    const Pages &pages = *m_shownPages;
    QWidget *content = m_scrollArea->widget();
    // The body sheets take the new pages in order, and only the difference is made or deleted:
    // each widget made while the tab is shown is shown on a turn of its own, which for the
    // thousands of pages of a long script held the window for over a second. Title sheets are
    // few and made again.
    for (std::size_t sheet = 0; sheet < m_titleSheets; ++sheet)
        delete m_pageWidgets[sheet];
    m_pageWidgets.erase(m_pageWidgets.begin(), m_pageWidgets.begin() + qsizetype(m_titleSheets));
    m_titleSheets = 0;
    m_titled = !pages.empty() && pages.front().titlePage;
    const std::size_t bodies = pages.size() - (m_titled ? 1 : 0);
    while (m_pageWidgets.size() > bodies) {
        QLayoutItem *item = m_pageStack->takeAt(int(m_pageWidgets.size() - 1));
        delete item->widget();
        delete item;
        m_pageWidgets.pop_back();
    }
    // A title page too tall for its paper goes on over further sheets, as on paper.
    if (m_titled) {
        const TitlePageLayout layout = TitlePageLayout::standard();
        for (const TitlePageSheet &sheet : TitlePageSheets::split(*pages.front().titlePage, layout)) {
            // Made with their parent: moving a made widget under another costs more than making it.
            auto *view = new TitlePagePageView(sheet, layout, content);
            m_pageStack->insertWidget(int(m_titleSheets), view, 0, Qt::AlignHCenter);
            view->show();
            m_pageWidgets.insert(m_pageWidgets.begin() + qsizetype(m_titleSheets++), view);
        }
    }
    for (std::size_t sheet = m_titleSheets; sheet < m_pageWidgets.size(); ++sheet) {
        if (auto *view = static_cast<PageView *>(m_pageWidgets[sheet]))
            view->setPage(bodyPageOfSheet(sheet), int(sheet - m_titleSheets) + 1);
    }
    const bool inSightOnly = m_titleSheets + bodies > sheetsMadeAtOnce;
    const QSize sheetSize = PaperSheet::sizeFor(QSizeF(PageGeometry::standard().pageWidth, PageGeometry::standard().pageHeight));
    while (m_pageWidgets.size() < m_titleSheets + bodies) {
        const auto sheet = int(m_pageWidgets.size());
        m_pageWidgets.push_back(nullptr);
        // A stand-in of the sheet's size keeps its place until it comes into sight.
        m_pageStack->insertItem(sheet, new QSpacerItem(sheetSize.width(), sheetSize.height(), QSizePolicy::Fixed,
                                                       QSizePolicy::Fixed));
    }
    if (inSightOnly) {
        makeSheetsInSight();
    } else {
        for (std::size_t sheet = m_titleSheets; sheet < m_pageWidgets.size(); ++sheet)
            madeBodySheet(sheet);
    }
    // Every sheet shown counts, a title page's continuation sheets too.
    m_pageCount->setText(pageCountText(qsizetype(m_pageWidgets.size())));
    letGoElsewhere(std::move(previous));
}

const PaginatedPage &PreviewView::bodyPageOfSheet(std::size_t index) const
{
    return (*m_shownPages)[index - m_titleSheets + (m_titled ? 1 : 0)];
}

PageView *PreviewView::madeBodySheet(std::size_t index)
{
    if (auto *made = static_cast<PageView *>(m_pageWidgets[index]))
        return made;
    // Body pages are numbered from 1 as the screenplay PDF numbers them; a title page takes none.
    auto *view = new PageView(bodyPageOfSheet(index), int(index - m_titleSheets) + 1, m_scrollArea->widget());
    delete m_pageStack->takeAt(int(index));
    m_pageStack->insertWidget(int(index), view, 0, Qt::AlignHCenter);
    // Shown now rather than on the next turn: until then the column would lay it out as nothing,
    // shrink by a sheet and move what the writer reads.
    view->show();
    m_pageWidgets[index] = view;
    return view;
}

void PreviewView::makeSheetsInSight()
{
    if (m_pageWidgets.size() <= m_titleSheets)
        return;
    // Every body sheet has the same size and stands the same distance from the next.
    const int pitch = PaperSheet::sizeFor(QSizeF(PageGeometry::standard().pageWidth, PageGeometry::standard().pageHeight))
                          .height()
                      + m_pageStack->spacing();
    int firstBodyTop = m_pageStack->contentsMargins().top();
    for (std::size_t sheet = 0; sheet < m_titleSheets; ++sheet)
        firstBodyTop += m_pageWidgets[sheet]->height() + m_pageStack->spacing();
    const int sight = m_scrollArea->viewport()->height();
    const int top = m_scrollArea->verticalScrollBar()->value() - sight;
    const int bottom = m_scrollArea->verticalScrollBar()->value() + 2 * sight;
    const std::size_t bodies = m_pageWidgets.size() - m_titleSheets;
    const auto first = std::size_t(std::max(0, (top - firstBodyTop) / pitch));
    const auto last = std::min(bodies, std::size_t(std::max(0, (bottom - firstBodyTop) / pitch + 1)));
    for (std::size_t body = first; body < last; ++body)
        madeBodySheet(m_titleSheets + body);
}

void PreviewView::requestScrollToActiveScene()
{
    // Posted so the request runs after the pages have been laid out; the index is read then.
    QTimer::singleShot(0, this, [guard = QPointer<PreviewView>(this)] {
        if (guard)
            guard->scrollToScene(guard->m_activeSceneIndex);
    });
}

} // namespace tolvex::preview
