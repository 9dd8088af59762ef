// The boneyard marks of a whole script, gathered once: whether the text below a line closes the
// boneyards open at its end is then told without reading that text again.
#pragma once

#include <QStringView>

#include <vector>

namespace tolvex::line_shapes {

class BoneyardMarks
{
public:
    /// The marks of an empty text: nothing closes.
    BoneyardMarks() = default;
    /// Gathers the marks of `text`, read as `boneyardEnd` reads them.
    explicit BoneyardMarks(QStringView text);

    /// Whether the text from `from` on closes `depth` boneyards open there: as
    /// `boneyardEnd(text, from, depth) >= 0` for the text the marks were gathered from, where
    /// `from` does not fall between the two characters of a mark (a line's start or end never does).
    [[nodiscard]] bool close(qsizetype from, int depth) const;

private:
    /// Where each mark starts, in text order.
    std::vector<qsizetype> m_starts;
    /// The closing marks less the opening ones up to each mark, that mark counted.
    std::vector<int> m_balance;
    /// The highest balance at each mark or any after it.
    std::vector<int> m_highestOnward;
};

} // namespace tolvex::line_shapes
