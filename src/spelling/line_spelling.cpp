#include "spelling/line_spelling.h"

namespace tolvex::LineSpelling {

bool isRead(LineType type)
{
    switch (type) {
    case LineType::scene:
    case LineType::character:
    case LineType::title:
    case LineType::boneyard:
    case LineType::pagebreak:
    case LineType::blank:
        return false;
    case LineType::dialogue:
    case LineType::parenthetical:
    case LineType::transition:
    case LineType::centered:
    case LineType::lyrics:
    case LineType::section:
    case LineType::synopsis:
    case LineType::action:
    case LineType::note:
        return true;
    }
    return false;
}

std::vector<WordSpan> misspelt(QStringView line, LineType type, const std::function<bool(QStringView word)> &isAccepted)
{
    std::vector<WordSpan> refused;
    if (!isRead(type))
        return refused;
    for (const WordSpan &span : SpellingWords::words(line)) {
        if (!isAccepted(line.sliced(span.start, span.length)))
            refused.push_back(span);
    }
    return refused;
}

} // namespace tolvex::LineSpelling
