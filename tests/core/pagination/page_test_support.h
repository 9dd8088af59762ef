// Small scripts and readings of pages shared by the tests of the page's steps.
#pragma once

#include "core/fountain_element.h"
#include "core/fountain_inline_formatter.h"
#include "core/page_geometry.h"
#include "core/pagination_engine.h"
#include "../test_printers.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

namespace tolvex::pagetest {

using Type = FountainElementType;

inline FountainElement element(Type type, const QString &text)
{
    return FountainElement(type, text);
}

inline FountainElement cue(const QString &name, bool dual = false)
{
    FountainElement e(Type::character, name);
    e.dual = dual;
    return e;
}

/// An action of `lines` one-line rows: 12 points per row.
inline FountainElement actionOfLines(int lines)
{
    QStringList rows;
    for (int i = 0; i < lines; ++i)
        rows << QStringLiteral("Row %1.").arg(i);
    return element(Type::action, rows.join(u'\n'));
}

/// A sentence that fills one 250-point dialogue line on its own (33 characters and a space).
inline QString lineSentence(QChar letter)
{
    return QString(5, letter) + QStringLiteral(" ") + QString(26, letter) + QStringLiteral(".");
}

/// `count` numbered phrases without a sentence end, each 19 characters long.
inline QString wordLines(const QString &stem, int count, QChar separator = u' ')
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1%2 goes on and on").arg(stem).arg(i, 3, 10, QChar(u'0'));
    return lines.join(separator);
}

inline std::vector<PaginatedPage> paginate(const std::vector<FountainElement> &elements, bool includeNotes = false)
{
    return PaginationEngine::paginate(elements, std::nullopt, PageGeometry::standard(), includeNotes);
}

/// The points a page's items take, by the same rules the renderers draw them with.
inline int usedHeight(const PaginatedPage &page)
{
    int y = 0;
    bool first = true;
    for (const PaginatedItem &item : page.items) {
        const FountainElement &e = item.element;
        const bool dual = e.type == Type::dualDialogue;
        const int spacing = first ? 0 : (dual ? 12 : 12 * blankLinesBefore(e.type));
        y += spacing + (dual ? PaginationEngine::dualDialogueHeight(e) : PaginationEngine::measuredHeight(e));
        first = false;
    }
    return y;
}

inline QStringList texts(const PaginatedPage &page)
{
    QStringList list;
    for (const PaginatedItem &item : page.items)
        list << item.element.text;
    return list;
}

/// The printed words of the script's texts (without emphasis markers), dual columns included, in
/// order and in capitals.
inline QStringList wordsOf(const std::vector<FountainElement> &elements)
{
    QStringList words;
    for (const FountainElement &e : elements) {
        if (e.type == Type::dualDialogue) {
            words << wordsOf(e.left.value_or(std::vector<FountainElement>{}));
            words << wordsOf(e.right.value_or(std::vector<FountainElement>{}));
            continue;
        }
        const QString printed = e.type == Type::note ? e.text : FountainInlineFormatter::plainText(e.text);
        words << printed.toUpper().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }
    return words;
}

inline bool isAddedByPagination(const FountainElement &e)
{
    return e.type == Type::more || (e.type == Type::character && e.text.endsWith(QStringLiteral(" (CONT'D)")));
}

/// The words the pages show, leaving out what pagination adds: "(MORE)" and continued cues, in
/// dual-dialogue columns too.
inline QStringList wordsShown(const std::vector<PaginatedPage> &pages)
{
    std::vector<FountainElement> shown;
    auto kept = [](const BoxedOptional<std::vector<FountainElement>> &column) {
        std::vector<FountainElement> parts;
        for (const FountainElement &part : column.value_or(std::vector<FountainElement>{})) {
            if (!isAddedByPagination(part))
                parts.push_back(part);
        }
        return parts;
    };
    for (const PaginatedPage &page : pages) {
        for (const PaginatedItem &item : page.items) {
            FountainElement e = item.element;
            if (isAddedByPagination(e))
                continue;
            if (e.type == Type::dualDialogue) {
                e.left = kept(e.left);
                e.right = kept(e.right);
            }
            shown.push_back(e);
        }
    }
    return wordsOf(shown);
}

} // namespace tolvex::pagetest
