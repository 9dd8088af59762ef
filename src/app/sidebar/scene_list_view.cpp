#include "app/sidebar/scene_list_view.h"

#include "app/sidebar/scene_list_model.h"
#include "app/sidebar/sidebar_row.h"

#include <QEvent>
#include <QListView>
#include <QStackedLayout>

namespace tolvex {

namespace {
/// Rows laid out in one turn while the rows of a long script arrive: a few milliseconds,
/// measured or not.
constexpr int rowsLaidOutAtOnce = 200;
} // namespace

SceneListView::SceneListView(QWidget *parent)
    : QWidget(parent)
    , m_model(new SceneListModel(this))
    , m_list(sidebar::paintedList(m_model, QStringLiteral("Scenes"), this))
{
    // One list whose rows are painted, not a widget per scene: showing the sidebar again at a
    // script of thousands of scenes lays out and paints only the rows in view.
    m_list->setItemDelegate(new SceneRowDelegate(m_list));
    // A list lays its rows out again for a new height only, the way they flow, leaving them
    // where their heights at the old width put them; one that wraps its rows' text lays them
    // out for every new size, once for each tenth of a second a splitter is dragged. Only the
    // rows that wrap are measured again then: the rows of one line keep their heights.
    m_list->setWordWrap(true);
    m_list->viewport()->setCursor(Qt::PointingHandCursor);
    m_list->setBatchSize(rowsLaidOutAtOnce);
    m_list->installEventFilter(this);
    connect(m_list, &QListView::clicked, this, &SceneListView::rowClicked);

    m_stack = new QStackedLayout(this);
    m_empty = sidebar::emptyState(QStringLiteral("No scenes yet"), QString(), this);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_list);
    // "No scenes yet" is said of a script known to have none: until the first entries arrive
    // (a window derives them just after its first paint) the list stands empty.
    m_stack->setCurrentWidget(m_list);
}

SceneListView::~SceneListView() = default;

bool SceneListView::showsEmptyState() const
{
    return m_stack->currentWidget() == m_empty;
}

void SceneListView::setEntries(const std::vector<NavigatorEntry> &entries)
{
    const bool anyScene = std::any_of(entries.begin(), entries.end(), [](const NavigatorEntry &entry) {
        return std::holds_alternative<NavigatorEntry::Scene>(entry.kind);
    });
    m_stack->setCurrentWidget(anyScene ? static_cast<QWidget *>(m_list) : m_empty);
    // The rows of a long script arrive all at once after an open: laid out in one go, thousands
    // of them held the window for over fifty milliseconds. Into an empty list they are laid out
    // a batch a turn, from the top, the rows in view first. Only then: a list laid out again in
    // batches (an edit, a new width) starts over from its top, and a list scrolled far down
    // would drop back to it.
    if (m_model->rowCount() == 0 && entries.size() > std::size_t(rowsLaidOutAtOnce)) {
        m_rowsArriving = true;
        m_list->setLayoutMode(QListView::Batched);
    }
    m_model->setEntries(entries);
}

bool SceneListView::eventFilter(QObject *watched, QEvent *event)
{
    // Each batch comes on a timer of the list's: once it has run, the last row may have its place.
    if (m_rowsArriving && watched == m_list && event->type() == QEvent::Timer)
        QMetaObject::invokeMethod(this, &SceneListView::followArrivingRows, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void SceneListView::followArrivingRows()
{
    const int rows = m_model->rowCount();
    if (!m_rowsArriving || (rows > 0 && !m_list->visualRect(m_model->index(rows - 1)).isValid()))
        return;
    m_rowsArriving = false;
    m_list->setLayoutMode(QListView::SinglePass);
}

void SceneListView::rowClicked(const QModelIndex &index)
{
    const std::vector<NavigatorEntry> &entries = m_model->entries();
    if (!index.isValid() || std::size_t(index.row()) >= entries.size())
        return;
    const NavigatorEntry &entry = entries[std::size_t(index.row())];
    if (const auto *scene = std::get_if<NavigatorEntry::Scene>(&entry.kind)) {
        emit sceneSelected(scene->sceneIndex);
        return;
    }
    emit noteSelected(std::get<NavigatorEntry::Note>(entry.kind).sourceLocation);
}

QModelIndex SceneListView::entryIndex(const QString &id) const
{
    const int row = m_model->rowOf(id);
    return row < 0 ? QModelIndex() : m_model->index(row);
}

void SceneListView::setActiveSceneIndex(int index)
{
    if (index == m_activeSceneIndex)
        return;
    m_activeSceneIndex = index;
    m_model->setActiveSceneIndex(index);
    if (isVisible())
        scrollToActiveScene();
}

void SceneListView::scrollToActiveScene()
{
    const int row = m_model->rowOfScene(m_activeSceneIndex);
    if (row < 0)
        return;
    // Rows given by the last entry list are laid out only when the event loop gets to them, and
    // those arriving a batch a turn; their places must be known now.
    m_rowsArriving = false;
    m_list->setLayoutMode(QListView::SinglePass);
    m_list->doItemsLayout();
    m_list->scrollTo(m_model->index(row), QAbstractItemView::PositionAtCenter);
}

} // namespace tolvex
