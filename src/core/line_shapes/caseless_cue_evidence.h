// What a whole script tells about its names written without letter case. In Japanese, Chinese,
// Korean, Thai, Arabic or Hebrew no capitals set a cue apart from a short line of action
// ("闪回" over "十年前的夏天。" looks just like "李明" over "嗯。"), and a stage direction recurs as
// often as a name, so a caseless line reads as a cue only where the script shows its name to be
// a character's: once with the marks of a speech anywhere (an extension "ジョン（声）", a dual
// caret, a parenthetical with speech after it, a forced "@"), or standing in the action as a
// person does ("李明走进房间。"). Without such evidence the line stays the action it most likely
// is; a writer can always force the cue with "@".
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
    /// `plainUntil`, where the caller knows it: no unit of the lines' text before it is U+0590 or
    /// beyond, so the search for caseless names starts there.
    [[nodiscard]] static CaselessCueEvidence of(const QList<QStringView> &lines, qsizetype from, qsizetype to,
                                                const char16_t *plainUntil = nullptr);

    /// Counts what `other` holds in with this evidence, or takes it out again.
    void add(const CaselessCueEvidence &other);
    void remove(const CaselessCueEvidence &other);

    /// Whether the script backs the caseless name as a character's.
    [[nodiscard]] bool confirms(QStringView name) const;
    /// Every name the evidence backs.
    [[nodiscard]] const QSet<QString> &confirmedNames() const { return m_confirmed; }

private:
    struct Tally
    {
        int stands = 0;   ///< times the name stands where a cue stands, or is forced with "@"
        int marked = 0;   ///< of those, with an extension, a caret, a parenthetical and speech, or "@"
    };
    /// Works out the confirmed names from the tallies and the action.
    void settle();
    [[nodiscard]] bool standsInAction(const QString &name) const;

    QHash<QString, Tally> m_tallies;
    /// The lines of action that hold caseless letters, each with how often it occurs.
    QHash<QString, int> m_actionLines;
    QSet<QString> m_confirmed;
};

} // namespace tolvex
