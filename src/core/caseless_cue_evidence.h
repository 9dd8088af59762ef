// What a whole script tells about its names written without letter case. In Japanese, Chinese,
// Korean, Thai, Arabic or Hebrew no capitals set a cue apart from a short line of action
// ("李明走进房间" over "他看了看四周。" looks just like "约翰" over "你好。"), so a caseless line
// reads as a cue only where the script backs it: the same name stands over speech more than
// once, or once with the marks of a speech: an extension ("ジョン（声）"), a dual caret, or a
// parenthetical with speech after it. A one-off line stays the action it most likely is.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

namespace tolvex {

class CaselessCueEvidence
{
public:
    /// The evidence of lines [from, to) of `lines`. Nothing stands before line `from` but a blank
    /// line or the start of the body, and nothing follows line `to - 1` that a speech runs on to.
    [[nodiscard]] static CaselessCueEvidence of(const QList<QStringView> &lines, qsizetype from, qsizetype to);

    /// Counts what `other` holds in with this evidence, or takes it out again.
    void add(const CaselessCueEvidence &other);
    void remove(const CaselessCueEvidence &other);

    /// Whether the script backs the caseless name as a character's.
    [[nodiscard]] bool confirms(QStringView name) const;
    /// Every name the evidence backs.
    [[nodiscard]] QSet<QString> confirmedNames() const;

private:
    struct Tally
    {
        int speeches = 0;   ///< times the name stands where a cue stands
        int marked = 0;     ///< of those, with an extension, a caret or a parenthetical and speech
    };
    [[nodiscard]] static bool backs(const Tally &tally) { return tally.speeches >= 2 || tally.marked >= 1; }

    QHash<QString, Tally> m_tallies;
};

} // namespace tolvex
