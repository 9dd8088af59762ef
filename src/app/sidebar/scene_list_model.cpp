/*
 * Turns navigator entries, each a scene or a note, into list rows and draws them. The model
 * answers by role, and the delegate knows a row only through those roles. Measuring and painting
 * share one layout function, so the lines a row's height was counted from are broken by the same
 * rules as the lines drawn. Heights pass through a cache keyed by what the row shows, and a row is
 * laid out for its height only when that cache has no answer.
 */
#include "app/sidebar/scene_list_model.h"

#include "app/kit/symbol_icon.h"
#include "app/sidebar/sidebar_row.h"

#include <QAbstractItemView>
#include <QPainter>

namespace tolvex {
namespace {

constexpr int rowTop = 2;
constexpr int rowRight = 4;
constexpr int sceneSpacing = 8;
constexpr int sceneMarkerWidth = 24;
constexpr int headingLines = 2;
constexpr int noteSpacing = 6;
constexpr int noteMarkerWidth = 14;
constexpr int noteMarkerTop = 2;
/// Past this many heights kept, the list holds rows of many scripts gone by: measured afresh.
constexpr qsizetype maximumHeightsKept = 50000;

// Works on a copy, so that the caption font other rows use does not turn italic.
QFont noteFont()
{
    QFont italic = sidebar::styleFont(sidebar::TextStyle::caption);
    italic.setItalic(true);
    return italic;
}

} // namespace

void SceneListModel::setEntries(const std::vector<NavigatorEntry> &entries)
{
    replaceValues(entries);
}

// The new index is stored before any row is reported, because a view that asks for HighlightedRole
// in response must already get the new answer. Both the row that loses the highlight and the one
// that gains it are reported; an index that has no row gives -1 and is passed over.
void SceneListModel::setActiveSceneIndex(int index)
{
    if (index == m_activeSceneIndex)
        return;
    const int before = rowOfScene(m_activeSceneIndex);
    m_activeSceneIndex = index;
    for (const int row : {before, rowOfScene(index)})
        if (row >= 0)
            valueChanged(row, {HighlightedRole});
}

int SceneListModel::rowOf(const QString &id) const
{
    return rowWhere([&id](const NavigatorEntry &entry) { return entry.id() == id; });
}

int SceneListModel::rowOfScene(int sceneIndex) const
{
    // A note yields a null scene here, so it never matches, even when it belongs to the scene
    // sought.
    return rowWhere([sceneIndex](const NavigatorEntry &entry) {
        const auto *scene = std::get_if<NavigatorEntry::Scene>(&entry.kind);
        return scene && scene->sceneIndex == sceneIndex;
    });
}

QVariant SceneListModel::data(const QModelIndex &index, int role) const
{
    const NavigatorEntry *row = valueAt(index);
    if (!row)
        return {};
    const NavigatorEntry &entry = *row;
    const auto *scene = std::get_if<NavigatorEntry::Scene>(&entry.kind);
    const auto *note = std::get_if<NavigatorEntry::Note>(&entry.kind);
    switch (role) {
    // An entry that is not a scene is read as a note without a further check, here and in the next
    // two roles: a third kind of entry would need its own branch first.
    case Qt::DisplayRole: return scene ? scene->heading : note->text;
    case Qt::AccessibleTextRole: return scene ? scene->heading : QStringLiteral("Note: ") + note->text;
    case Qt::ToolTipRole:
        return scene ? QStringLiteral("Jump to this scene in the editor") : QStringLiteral("Jump to this note in the editor");
    case IdRole: return entry.id();
    // A scene without a number of its own shows its position counted from one: sceneIndex 0 gives
    // "1".
    case MarkerRole: return scene ? scene->number.value_or(QString::number(scene->sceneIndex + 1)) : QString();
    case IsNoteRole: return note != nullptr;
    // A note under a scene starts at 4 + 24 = 28 pixels; a scene, or a note with no parent scene,
    // starts at 4.
    case IndentRole: return note && note->parentSceneIndex ? rowInset + noteIndent : rowInset;
    case HighlightedRole: return scene && scene->sceneIndex == m_activeSceneIndex;
    default: return {};
    }
}

// Only the left, top and width of the rectangle decide the marker and the line breaks, which is
// why measuredHeight can pass one of height 0.
SceneRowDelegate::Layout SceneRowDelegate::layout(const QRect &rect, const QModelIndex &index)
{
    const bool isNote = index.data(SceneListModel::IsNoteRole).toBool();
    const QRect inner = rect.adjusted(sidebar::listInset + index.data(SceneListModel::IndentRole).toInt(), rowTop,
                                      -sidebar::listInset - rowRight, -rowTop);
    Layout parts;
    if (isNote) {
        const QFont font = noteFont();
        parts.marker = QRect(inner.left(), inner.top() + noteMarkerTop, noteMarkerWidth,
                             QFontMetrics(sidebar::styleFont(sidebar::TextStyle::caption2)).height());
        parts.text = inner.adjusted(noteMarkerWidth + noteSpacing, 0, 0, 0);
        const QString text = index.data(Qt::DisplayRole).toString();
        parts.lines = sidebar::fitLines(text, font, sidebar::unlimitedLines, parts.text.width());
        return parts;
    }
    const QFont &markerFont = sidebar::styleFont(sidebar::TextStyle::captionMono);
    const QFont &font = sidebar::styleFont(sidebar::TextStyle::caption);
    const QString number = index.data(SceneListModel::MarkerRole).toString();
    // The column widens for a long number instead of clipping it, at the cost of the heading's
    // room: a number 31 pixels wide starts the heading at 39 rather than 32.
    const int markerWidth = std::max(sceneMarkerWidth, QFontMetrics(markerFont).horizontalAdvance(number));
    parts.marker = QRect(inner.left(), inner.top(), markerWidth, QFontMetrics(markerFont).height());
    parts.text = inner.adjusted(markerWidth + sceneSpacing, 0, 0, 0);
    const QString heading = index.data(Qt::DisplayRole).toString();
    parts.lines = sidebar::fitLines(heading, font, headingLines, parts.text.width());
    return parts;
}

QSize SceneRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // A row wraps at the list's width, whatever rectangle the list asks about.
    const auto *list = static_cast<const QAbstractItemView *>(parent());
    // The delegate must have its list as parent, since the cast above is unchecked.
    const int width = list->viewport()->width();
    // The key holds what the height depends on besides width and font: the indent and the marker
    // both narrow the text, and the kind picks font and line limit. A scene may give "4|s12|INT.
    // HOUSE", a note under a scene "28|n|Check this". Anything new that affects the height must
    // join it.
    const QString shown = QString::number(index.data(SceneListModel::IndentRole).toInt()) + u'|'
                          + (index.data(SceneListModel::IsNoteRole).toBool() ? u'n' : u's')
                          + index.data(SceneListModel::MarkerRole).toString() + u'|'
                          + index.data(Qt::DisplayRole).toString();
    // The caption font stands for notes too, as their italic is derived from it.
    return {0, m_heights.of(shown, width, sidebar::styleFont(sidebar::TextStyle::caption), maximumHeightsKept,
                            [&] { return measuredHeight(width, index); })};
}

sidebar::KeptHeights::Measured SceneRowDelegate::measuredHeight(int width, const QModelIndex &index) const
{
    const QRect rect(0, 0, width, 0);
    const Layout parts = layout(rect, index);
    const bool isNote = index.data(SceneListModel::IsNoteRole).toBool();
    // The conditional yields a temporary QFont, which this const reference keeps alive until the
    // function returns.
    const QFont &font = isNote ? noteFont() : sidebar::styleFont(sidebar::TextStyle::caption);
    // Text that gives no lines still takes the height of one.
    const int text = int(std::max<qsizetype>(1, parts.lines.size())) * QFontMetrics(font).lineSpacing();
    // The marker's extent below the top padding, its own offset included: a note's marker 12 high
    // spans 4 to 15, so 15 + 1 - 2 = 14. With a text line of 16 the row is 16 + 4 = 20 high.
    const int marker = parts.marker.bottom() + 1 - rowTop;
    return sidebar::KeptHeights::Measured::row(std::max(text, marker) + 2 * rowTop, width, parts.text.width(),
                                               sidebar::naturalWidth(index.data(Qt::DisplayRole).toString(), font));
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
        // Drawn before marker and text, which would otherwise lie under the tint.
        painter->drawRoundedRect(QRectF(option.rect.adjusted(sidebar::listInset, 0, -sidebar::listInset, 0)), 4, 4);
    }
    const Layout parts = layout(option.rect, index);
    const QColor secondary = option.palette.color(QPalette::PlaceholderText);
    const bool isNote = index.data(SceneListModel::IsNoteRole).toBool();
    if (isNote) {
        sidebar::paintSymbol(painter, parts.marker.topLeft(), Symbol::pencil, parts.marker.height(), secondary);
        painter->setFont(noteFont());
        painter->setPen(secondary);
    } else {
        painter->setFont(sidebar::styleFont(sidebar::TextStyle::captionMono));
        painter->setPen(secondary);
        painter->drawText(parts.marker, int(Qt::AlignRight | Qt::AlignTop), index.data(SceneListModel::MarkerRole).toString());
        painter->setFont(sidebar::styleFont(sidebar::TextStyle::caption));
        painter->setPen(option.palette.color(QPalette::WindowText));
    }
    // The breaks are already chosen, so no word-wrap flag is passed: Qt breaks only at the
    // newlines joined in here.
    painter->drawText(parts.text, int(Qt::AlignLeft | Qt::AlignTop), parts.lines.join(QLatin1Char('\n')));
    painter->restore();
}

} // namespace tolvex
