/*
 * Flattens characters, their scenes and their folds into one vector of rows, and paints those
 * rows. setCharacters and setExpanded change the stored input, then showRows rebuilds the whole
 * vector and passes it to replaceValues. The delegate sees a row only through the roles of data(),
 * and its kind decides both height and layout. rowHeight and paint share the fonts and the top
 * margins, so a change to one of them must suit both.
 */
#include "app/sidebar/character_list_model.h"

#include "app/kit/symbol_icon.h"
#include "app/sidebar/sidebar_row.h"

#include <QPainter>

namespace tolvex {
namespace {

// Distances in pixels. The Top values count twice in a row's height, once above the content and
// once below; the insets are added to the list's own inset.
constexpr int characterInset = 4;
constexpr int characterTop = 2;
constexpr int chevronWidth = 10;
constexpr int characterSpacing = 6;
constexpr int sceneInset = 14;
constexpr int sceneTop = 1;
constexpr int sceneNumberWidth = 22;
constexpr int sceneSpacing = 8;
constexpr int noScenesInset = 22;
constexpr int noScenesTop = 2;
constexpr int rowRight = 4;

const QFont &nameFont() { return sidebar::styleFont(sidebar::TextStyle::caption); }
const QFont &smallFont() { return sidebar::styleFont(sidebar::TextStyle::caption2); }
const QFont &numberFont() { return sidebar::styleFont(sidebar::TextStyle::caption2Mono); }

// Works on a copy, so the shared small font stays upright.
QFont noScenesFont()
{
    QFont italic = smallFont();
    italic.setItalic(true);
    return italic;
}

// An index without data reads as 0, which is Kind::character.
CastRow::Kind kindOf(const QModelIndex &index)
{
    return CastRow::Kind(index.data(CharacterListModel::KindRole).toInt());
}

// The tallest font in the row decides. If the name's line spacing is 16 and the other two fonts
// are 13 and 14 high, a character row is 16 + 2 * 2 = 20.
int rowHeight(CastRow::Kind kind)
{
    switch (kind) {
    case CastRow::Kind::character:
        return std::max({QFontMetrics(nameFont()).lineSpacing(), QFontMetrics(smallFont()).height(),
                         QFontMetrics(numberFont()).height()})
               + 2 * characterTop;
    case CastRow::Kind::scene:
        return std::max(QFontMetrics(smallFont()).lineSpacing(), QFontMetrics(numberFont()).height()) + 2 * sceneTop;
    case CastRow::Kind::noScenes: return QFontMetrics(noScenesFont()).height() + 2 * noScenesTop;
    }
    return 0;
}

} // namespace

// Compares the stored input, not the rows, so folds play no part. A model never filled equals
// empty input, which is why CharactersPanel also checks that it has been filled once.
bool CharacterListModel::shows(const std::vector<NameCount> &characters,
                               const QMap<QString, std::vector<CharacterSceneRef>> &sceneIndex) const
{
    return characters == m_characters && sceneIndex == m_sceneIndex;
}

void CharacterListModel::setCharacters(const std::vector<NameCount> &characters,
                                       const QMap<QString, std::vector<CharacterSceneRef>> &sceneIndex)
{
    m_characters = characters;
    m_sceneIndex = sceneIndex;
    // A name that is gone (or renamed) loses its unfolded state.
    QSet<QString> listed;
    for (const auto &[name, count] : m_characters)
        listed.insert(name);
    m_expanded.intersect(listed);
    showRows();
}

// Setting the state a name already has rebuilds nothing. A name that is not listed is still
// remembered, without a row, until the next setCharacters drops it or lists it. expandedNames()
// refers to this same set, so a caller that folds while looping must loop over a copy, as
// collapseAll does.
void CharacterListModel::setExpanded(const QString &name, bool expanded)
{
    if (m_expanded.contains(name) == expanded)
        return;
    if (expanded)
        m_expanded.insert(name);
    else
        m_expanded.remove(name);
    showRows();
}

// Each character's block is its own row followed, while unfolded, by its scenes or by one line
// saying there are none. With A unfolded over three scenes and B folded, the rows are A, its three
// scenes and B: five in all.
void CharacterListModel::showRows()
{
    std::vector<CastRow> rows;
    rows.reserve(m_characters.size());
    for (const auto &[name, count] : m_characters) {
        const auto scenes = m_sceneIndex.constFind(name);
        // A name missing from the index and a name with an empty list are treated alike.
        const bool hasScenes = scenes != m_sceneIndex.cend() && !scenes->empty();
        const bool expanded = m_expanded.contains(name);
        // The number is the length of the scene list, not the count that came with the name, so it
        // matches the scene rows that unfolding shows.
        rows.push_back({CastRow::Kind::character, name, hasScenes ? int(scenes->size()) : 0, expanded, {}});
        if (!expanded)
            continue;
        if (!hasScenes) {
            rows.push_back({CastRow::Kind::noScenes, name, 0, false, {}});
            continue;
        }
        // Scene rows leave the count and the fold at their defaults, so folding or a new count
        // changes the character's row but not the value of a scene row.
        for (const CharacterSceneRef &scene : *scenes)
            rows.push_back({CastRow::Kind::scene, name, 0, false, scene});
    }
    replaceValues(rows);
}

// The kind is tested as well because the rows under a character carry its name too.
int CharacterListModel::rowOfCharacter(const QString &name) const
{
    return rowWhere([&name](const CastRow &row) { return row.kind == CastRow::Kind::character && row.name == name; });
}

QVariant CharacterListModel::data(const QModelIndex &index, int role) const
{
    const CastRow *row = valueAt(index);
    if (!row)
        return {};
    using Kind = CastRow::Kind;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (row->kind) {
        case Kind::character: return row->name;
        case Kind::scene: return row->scene.heading;
        case Kind::noScenes: return QStringLiteral("No scenes detected");
        }
        return {};
    // Puts the fold into words for assistive tools, as the chevron is only painted.
    case Qt::AccessibleDescriptionRole:
        if (row->kind != Kind::character)
            return {};
        return row->expanded ? QStringLiteral("Expanded") : QStringLiteral("Collapsed");
    case Qt::ToolTipRole:
        return row->kind == Kind::scene ? QStringLiteral("Jump to this scene in the editor") : QVariant();
    case KindRole: return int(row->kind);
    case NameRole: return row->name;
    case MarkerRole:
        if (row->kind == Kind::character)
            return QString::number(row->sceneCount);
        // A scene without a number of its own shows its position counted from one: index 0 reads
        // "1", while a scene numbered "12A" keeps that.
        if (row->kind == Kind::scene)
            return row->scene.sceneNumber.value_or(QString::number(row->scene.sceneIdx + 1));
        return QString();
    case ExpandedRole: return row->expanded;
    // Zero-based, unlike the fallback number shown; CharactersPanel sends it on when the row is
    // clicked.
    case SceneIndexRole: return row->kind == Kind::scene ? row->scene.sceneIdx : -1;
    default: return {};
    }
}

QSize CastRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Every row is one line: its height depends on its kind alone, never on the list's width.
    return {0, rowHeight(kindOf(index))};
}

// The base class is not called, so no selection or hover background is drawn. The outer save and
// restore keep fonts and pens from leaking into the next row.
void CastRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    const QColor secondary = option.palette.color(QPalette::PlaceholderText);
    const QColor primary = option.palette.color(QPalette::WindowText);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QString marker = index.data(CharacterListModel::MarkerRole).toString();
    const int left = option.rect.left() + sidebar::listInset;
    // QRect's right and bottom edges are inclusive, which is where the + 1 and - 1 in the sums
    // below come from.
    const int right = option.rect.right() - sidebar::listInset - rowRight;
    switch (kindOf(index)) {
    case CastRow::Kind::character: {
        const QRect inner(QPoint(left + characterInset, option.rect.top() + characterTop),
                          QPoint(right, option.rect.bottom() - characterTop));
        const bool expanded = index.data(CharacterListModel::ExpandedRole).toBool();
        const int size = QFontMetrics(smallFont()).height();
        const QRect chevron(inner.left(), inner.top(), chevronWidth, inner.height());
        painter->save();
        // The chevron is drawn at the small text's height and cut to its narrow column.
        painter->setClipRect(chevron);
        sidebar::paintSymbol(painter, QPoint(chevron.left(), chevron.top() + (chevron.height() - size) / 2),
                             expanded ? Symbol::chevronDown : Symbol::chevronRight, size, secondary);
        painter->restore();
        const int countWidth = QFontMetrics(numberFont()).horizontalAdvance(marker);
        // Set against the right edge: with that edge at 199 and a count 14 wide, it starts at 186
        // and fills 186 to 199.
        const QRect count(inner.right() + 1 - countWidth, inner.top(), countWidth, inner.height());
        painter->setFont(numberFont());
        painter->setPen(secondary);
        painter->drawText(count, int(Qt::AlignLeft | Qt::AlignVCenter), marker);
        // The name gets what is left between chevron and count, so a longer count narrows it; a
        // count starting at 186 ends the name at 179.
        const QRect name(QPoint(chevron.right() + 1 + characterSpacing, inner.top()),
                         QPoint(count.left() - 1 - characterSpacing, inner.bottom()));
        sidebar::paintLines(painter, name, text, nameFont(), primary, 1);
        break;
    }
    case CastRow::Kind::scene: {
        const QRect inner(QPoint(left + sceneInset, option.rect.top() + sceneTop),
                          QPoint(right, option.rect.bottom() - sceneTop));
        // The minimum width lines the numbers up from row to row. A wider number is not cut: it
        // widens its column in that row alone and moves the heading to the right.
        const int numberWidth = std::max(sceneNumberWidth, QFontMetrics(numberFont()).horizontalAdvance(marker));
        const QRect number(inner.left(), inner.top(), numberWidth, inner.height());
        painter->setFont(numberFont());
        painter->setPen(secondary);
        painter->drawText(number, int(Qt::AlignRight | Qt::AlignVCenter), marker);
        const QRect heading(QPoint(number.right() + 1 + sceneSpacing, inner.top()), inner.bottomRight());
        sidebar::paintLines(painter, heading, text, smallFont(), primary, 1);
        break;
    }
    case CastRow::Kind::noScenes: {
        const QRect inner(QPoint(left + noScenesInset, option.rect.top() + noScenesTop),
                          QPoint(right, option.rect.bottom() - noScenesTop));
        painter->setFont(noScenesFont());
        painter->setPen(secondary);
        painter->drawText(inner, int(Qt::AlignLeft | Qt::AlignVCenter), text);
        break;
    }
    }
    painter->restore();
}

} // namespace tolvex
