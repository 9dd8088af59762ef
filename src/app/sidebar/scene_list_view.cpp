#include "app/sidebar/scene_list_view.h"

#include "app/kit/symbol_icon.h"
#include "app/sidebar/sidebar_row.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <optional>

namespace tolvex {

namespace {
constexpr int noteIndent = 24;
} // namespace

/// The widgets of one row, kept so a new entry list updates rows in place instead of making them
/// again after every keystroke.
struct SceneListView::RowParts
{
    bool isScene = true;
    sidebar::Row *row = nullptr;
    QLabel *marker = nullptr;   ///< scene number, or the note symbol
    QLabel *text = nullptr;
};

SceneListView::SceneListView(QWidget *parent)
    : QWidget(parent)
    , m_list(std::make_unique<sidebar::RowList>(sidebar::rowList(this)))
{
    m_stack = new QStackedLayout(this);
    m_empty = sidebar::emptyState(QStringLiteral("No scenes yet"), QString(), this);
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_list->scrollArea);
    // "No scenes yet" is said of a script known to have none: until the first entries arrive
    // (a window derives them just after its first paint) the list stands empty.
    m_stack->setCurrentWidget(m_list->scrollArea);
}

SceneListView::~SceneListView() = default;

QScrollArea *SceneListView::scrollArea() const
{
    return m_list->scrollArea;
}

bool SceneListView::showsEmptyState() const
{
    return m_stack->currentWidget() == m_empty;
}

void SceneListView::setEntries(const std::vector<NavigatorEntry> &entries)
{
    if (entries == m_entries && !m_rows.empty())
        return;
    m_entries = entries;
    const bool anyScene = std::any_of(m_entries.begin(), m_entries.end(), [](const NavigatorEntry &entry) {
        return std::holds_alternative<NavigatorEntry::Scene>(entry.kind);
    });
    m_stack->setCurrentWidget(anyScene ? static_cast<QWidget *>(m_list->scrollArea) : m_empty);

    // Rows are kept across edits; only a list that grows by many (the script opening) is
    // filled off the screen.
    std::optional<sidebar::RowBatch> batch;
    if (m_entries.size() > m_rows.size() + 1)
        batch.emplace(m_list->scrollArea->widget());
    while (m_rows.size() > m_entries.size()) {
        delete m_rows.back()->row;
        m_rows.pop_back();
    }
    for (std::size_t position = 0; position < m_entries.size(); ++position)
        fillRow(position);
    updateHighlights();
}

void SceneListView::fillRow(std::size_t position)
{
    const NavigatorEntry &entry = m_entries[position];
    const bool isScene = std::holds_alternative<NavigatorEntry::Scene>(entry.kind);
    if (position < m_rows.size() && m_rows[position]->isScene != isScene) {
        // A row of the other kind stands here: it goes, and a new one takes its place.
        delete m_rows[position]->row;
        m_rows.erase(m_rows.begin() + qsizetype(position));
    }
    if (position >= m_rows.size() || m_rows[position]->isScene != isScene) {
        auto parts = std::make_unique<RowParts>();
        parts->isScene = isScene;
        parts->row = new sidebar::Row(m_list->scrollArea->widget());
        parts->row->rowLayout()->setAlignment(Qt::AlignTop);
        if (isScene) {
            parts->row->rowLayout()->setSpacing(8);
            parts->marker = sidebar::label(QString(), sidebar::TextStyle::captionMono, parts->row, true);
            parts->marker->setMinimumWidth(24);
            parts->marker->setAlignment(Qt::AlignRight | Qt::AlignTop);
            parts->text = sidebar::limitedLabel(QString(), 2, sidebar::TextStyle::caption, parts->row);
            parts->row->setToolTip(QStringLiteral("Jump to this scene in the editor"));
        } else {
            parts->row->rowLayout()->setSpacing(6);
            parts->marker = sidebar::label(QString(), sidebar::TextStyle::caption2, parts->row, true);
            showSymbol(parts->marker, Symbol::pencil, {}, QStringLiteral("Note"));
            parts->marker->setFixedWidth(14);
            parts->marker->setContentsMargins(0, 2, 0, 0);
            parts->marker->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // No line limit: the note wraps to as many lines as it needs.
            parts->text = sidebar::limitedLabel(QString(), sidebar::unlimitedLines, sidebar::TextStyle::caption,
                                                parts->row, true);
            QFont italic = parts->text->font();
            italic.setItalic(true);
            parts->text->setFont(italic);
            parts->row->setToolTip(QStringLiteral("Jump to this note in the editor"));
        }
        parts->row->add(parts->marker, 0, Qt::AlignTop);
        parts->row->add(parts->text, 1);
        // Rows sit before the closing stretch of the list.
        m_list->rows->insertWidget(int(position), parts->row);
        connect(parts->row, &QAbstractButton::clicked, this, [this, row = parts->row] {
            for (std::size_t i = 0; i < m_rows.size(); ++i)
                if (m_rows[i]->row == row)
                    rowClicked(i);
        });
        m_rows.insert(m_rows.begin() + qsizetype(position), std::move(parts));
    }

    RowParts &parts = *m_rows[position];
    if (parts.row->objectName() != entry.id())
        parts.row->setObjectName(entry.id());
    if (const auto *scene = std::get_if<NavigatorEntry::Scene>(&entry.kind)) {
        parts.marker->setText(scene->number.value_or(QString::number(scene->sceneIndex + 1)));
        static_cast<sidebar::LimitedLabel *>(parts.text)->setFullText(scene->heading);
        parts.row->setAccessibleName(scene->heading);
        return;
    }
    const auto &note = std::get<NavigatorEntry::Note>(entry.kind);
    static_cast<sidebar::LimitedLabel *>(parts.text)->setFullText(note.text);
    parts.row->setAccessibleName(QStringLiteral("Note: ") + note.text);
    // Only a change of indent touches the layout: setting margins lays the whole list out again.
    const QMargins margins(note.parentSceneIndex ? 4 + noteIndent : 4, 2, 4, 2);
    if (parts.row->rowLayout()->contentsMargins() != margins)
        parts.row->rowLayout()->setContentsMargins(margins);
}

void SceneListView::rowClicked(std::size_t position)
{
    if (position >= m_entries.size())
        return;
    if (const auto *scene = std::get_if<NavigatorEntry::Scene>(&m_entries[position].kind)) {
        emit sceneSelected(scene->sceneIndex);
        return;
    }
    emit noteSelected(std::get<NavigatorEntry::Note>(m_entries[position].kind).sourceLocation);
}

sidebar::Row *SceneListView::row(const QString &id) const
{
    for (const auto &parts : m_rows)
        if (parts->row->objectName() == id)
            return parts->row;
    return nullptr;
}

void SceneListView::setActiveSceneIndex(int index)
{
    if (index == m_activeSceneIndex)
        return;
    m_activeSceneIndex = index;
    updateHighlights();
    if (isVisible())
        scrollToActiveScene();
}

void SceneListView::updateHighlights()
{
    QColor accent = palette().color(QPalette::Highlight);
    accent.setAlphaF(0.15f);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const auto *scene = std::get_if<NavigatorEntry::Scene>(&m_entries[i].kind);
        const bool active = scene && scene->sceneIndex == m_activeSceneIndex;
        m_rows[i]->row->setHighlight(active ? std::optional<QColor>(accent) : std::nullopt);
    }
}

void SceneListView::scrollToActiveScene()
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const auto *scene = std::get_if<NavigatorEntry::Scene>(&m_entries[i].kind);
        if (!scene || scene->sceneIndex != m_activeSceneIndex)
            continue;
        // Rows added by the last entry list are laid out only when the event loop gets to them;
        // their places must be known now.
        QScrollArea *area = m_list->scrollArea;
        QWidget *content = area->widget();
        // New rows are shown on the layout's next turn; they are needed in place now.
        for (const auto &parts : m_rows)
            if (parts->row->isHidden())
                parts->row->show();
        QLayout *layout = content->layout();
        layout->activate();
        const int width = area->viewport()->width();
        const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                       : layout->totalSizeHint().height();
        content->resize(width, std::max(height, area->viewport()->height()));
        layout->setGeometry(content->rect());
        const QWidget *row = m_rows[i]->row;
        const int middle = row->y() + row->height() / 2;
        QScrollBar *bar = m_list->scrollArea->verticalScrollBar();
        bar->setValue(middle - m_list->scrollArea->viewport()->height() / 2);
        return;
    }
}

} // namespace tolvex
