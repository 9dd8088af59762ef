#include "app/sidebar/scene_list_model.h"

#include "app/kit/symbol_icon.h"
#include "app/sidebar/sidebar_row.h"

#include <QAbstractItemView>
#include <QPainter>

namespace tolvex {
namespace {

/// The rows' inset from the list's sides.
constexpr int listInset = 6;
constexpr int rowTop = 2;
constexpr int rowRight = 4;
constexpr int sceneSpacing = 8;
constexpr int sceneMarkerWidth = 24;
constexpr int headingLines = 2;
constexpr int noteSpacing = 6;
constexpr int noteMarkerWidth = 14;
constexpr int noteMarkerTop = 2;

QFont noteFont()
{
    QFont italic = sidebar::styleFont(sidebar::TextStyle::caption);
    italic.setItalic(true);
    return italic;
}

} // namespace

void SceneListModel::setEntries(const std::vector<NavigatorEntry> &entries)
{
    // The rows alike at both ends stay; those between are replaced.
    std::size_t head = 0;
    const std::size_t shorter = std::min(entries.size(), m_entries.size());
    while (head < shorter && entries[head] == m_entries[head])
        ++head;
    std::size_t tail = 0;
    while (tail < shorter - head && entries[entries.size() - 1 - tail] == m_entries[m_entries.size() - 1 - tail])
        ++tail;
    const int oldMiddle = int(m_entries.size() - head - tail);
    const int newMiddle = int(entries.size() - head - tail);
    const int changed = std::min(oldMiddle, newMiddle);
    if (oldMiddle > newMiddle) {
        beginRemoveRows({}, int(head) + changed, int(head) + oldMiddle - 1);
        m_entries.erase(m_entries.begin() + qsizetype(head) + changed, m_entries.begin() + qsizetype(head) + oldMiddle);
        endRemoveRows();
    } else if (newMiddle > oldMiddle) {
        beginInsertRows({}, int(head) + changed, int(head) + newMiddle - 1);
        m_entries.insert(m_entries.begin() + qsizetype(head) + changed, entries.begin() + qsizetype(head) + changed,
                         entries.begin() + qsizetype(head) + newMiddle);
        endInsertRows();
    }
    if (changed > 0) {
        std::copy(entries.begin() + qsizetype(head), entries.begin() + qsizetype(head) + changed,
                  m_entries.begin() + qsizetype(head));
        // A renamed row may take another number of lines: the list lays its rows out again.
        emit layoutAboutToBeChanged();
        emit dataChanged(index(int(head)), index(int(head) + changed - 1));
        emit layoutChanged();
    }
}

void SceneListModel::setActiveSceneIndex(int index)
{
    if (index == m_activeSceneIndex)
        return;
    const int before = rowOfScene(m_activeSceneIndex);
    m_activeSceneIndex = index;
    for (const int row : {before, rowOfScene(index)})
        if (row >= 0)
            emit dataChanged(this->index(row), this->index(row), {HighlightedRole});
}

int SceneListModel::rowOf(const QString &id) const
{
    for (std::size_t row = 0; row < m_entries.size(); ++row)
        if (m_entries[row].id() == id)
            return int(row);
    return -1;
}

int SceneListModel::rowOfScene(int sceneIndex) const
{
    for (std::size_t row = 0; row < m_entries.size(); ++row) {
        const auto *scene = std::get_if<NavigatorEntry::Scene>(&m_entries[row].kind);
        if (scene && scene->sceneIndex == sceneIndex)
            return int(row);
    }
    return -1;
}

int SceneListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant SceneListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || std::size_t(index.row()) >= m_entries.size())
        return {};
    const NavigatorEntry &entry = m_entries[std::size_t(index.row())];
    const auto *scene = std::get_if<NavigatorEntry::Scene>(&entry.kind);
    const auto *note = std::get_if<NavigatorEntry::Note>(&entry.kind);
    switch (role) {
    case Qt::DisplayRole: return scene ? scene->heading : note->text;
    case Qt::AccessibleTextRole: return scene ? scene->heading : QStringLiteral("Note: ") + note->text;
    case Qt::ToolTipRole:
        return scene ? QStringLiteral("Jump to this scene in the editor") : QStringLiteral("Jump to this note in the editor");
    case IdRole: return entry.id();
    case MarkerRole: return scene ? scene->number.value_or(QString::number(scene->sceneIndex + 1)) : QString();
    case IsNoteRole: return note != nullptr;
    case IndentRole: return note && note->parentSceneIndex ? rowInset + noteIndent : rowInset;
    case HighlightedRole: return scene && scene->sceneIndex == m_activeSceneIndex;
    default: return {};
    }
}

SceneRowDelegate::Layout SceneRowDelegate::layout(const QRect &rect, const QModelIndex &index)
{
    const bool isNote = index.data(SceneListModel::IsNoteRole).toBool();
    const QRect inner = rect.adjusted(listInset + index.data(SceneListModel::IndentRole).toInt(), rowTop,
                                      -listInset - rowRight, -rowTop);
    Layout parts;
    if (isNote) {
        const QFont font = noteFont();
        const QFontMetrics metrics(font);
        parts.marker = QRect(inner.left(), inner.top() + noteMarkerTop, noteMarkerWidth,
                             QFontMetrics(sidebar::styleFont(sidebar::TextStyle::caption2)).height());
        parts.text = inner.adjusted(noteMarkerWidth + noteSpacing, 0, 0, 0);
        const QString text = index.data(Qt::DisplayRole).toString();
        parts.lines = sidebar::naturalWidth(text, font) <= parts.text.width()
                          ? QStringList{text.trimmed()}
                          : sidebar::fitLines(text, font, sidebar::unlimitedLines, parts.text.width());
        return parts;
    }
    const QFont &markerFont = sidebar::styleFont(sidebar::TextStyle::captionMono);
    const QFont &font = sidebar::styleFont(sidebar::TextStyle::caption);
    const QString number = index.data(SceneListModel::MarkerRole).toString();
    const int markerWidth = std::max(sceneMarkerWidth, QFontMetrics(markerFont).horizontalAdvance(number));
    parts.marker = QRect(inner.left(), inner.top(), markerWidth, QFontMetrics(markerFont).height());
    parts.text = inner.adjusted(markerWidth + sceneSpacing, 0, 0, 0);
    const QString heading = index.data(Qt::DisplayRole).toString();
    parts.lines = sidebar::naturalWidth(heading, font) <= parts.text.width()
                      ? QStringList{heading.trimmed()}
                      : sidebar::fitLines(heading, font, headingLines, parts.text.width());
    return parts;
}

QSize SceneRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // A row wraps at the list's width, whatever rectangle the list asks about.
    const auto *list = static_cast<const QAbstractItemView *>(parent());
    const QRect rect(0, 0, list->viewport()->width(), 0);
    const Layout parts = layout(rect, index);
    const bool isNote = index.data(SceneListModel::IsNoteRole).toBool();
    const QFontMetrics metrics(isNote ? noteFont() : sidebar::styleFont(sidebar::TextStyle::caption));
    const int text = int(std::max<qsizetype>(1, parts.lines.size())) * metrics.lineSpacing();
    const int marker = parts.marker.bottom() + 1 - rowTop;
    return {0, std::max(text, marker) + 2 * rowTop};
}

void SceneRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    if (index.data(SceneListModel::HighlightedRole).toBool()) {
        QColor accent = option.palette.color(QPalette::Highlight);
        accent.setAlphaF(0.15f);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(accent);
        painter->drawRoundedRect(QRectF(option.rect.adjusted(listInset, 0, -listInset, 0)), 4, 4);
    }
    const Layout parts = layout(option.rect, index);
    const QColor secondary = option.palette.color(QPalette::PlaceholderText);
    const bool isNote = index.data(SceneListModel::IsNoteRole).toBool();
    if (isNote) {
        const int size = parts.marker.height();
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(parts.marker.topLeft(), symbolPixmap(Symbol::pencil, size, secondary, ratio));
        painter->setFont(noteFont());
        painter->setPen(secondary);
    } else {
        painter->setFont(sidebar::styleFont(sidebar::TextStyle::captionMono));
        painter->setPen(secondary);
        painter->drawText(parts.marker, int(Qt::AlignRight | Qt::AlignTop), index.data(SceneListModel::MarkerRole).toString());
        painter->setFont(sidebar::styleFont(sidebar::TextStyle::caption));
        painter->setPen(option.palette.color(QPalette::WindowText));
    }
    painter->drawText(parts.text, int(Qt::AlignLeft | Qt::AlignTop), parts.lines.join(QLatin1Char('\n')));
    painter->restore();
}

} // namespace tolvex
