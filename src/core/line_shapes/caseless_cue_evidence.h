// What a whole script tells about its names written without letter case. In Japanese, Chinese,
// Korean, Thai, Arabic or Hebrew no capitals set a cue apart from a short line of action
// ("闪回" over "十年前的夏天。" looks just like "李明" over "嗯。"), a stage direction recurs as
// often as a name, and the action holds it as often as a name ("闪回结束。", "电话铃响了很久"),
// so only a mark the writer made tells a speaker: a forced "@", an extension "ジョン（声）", a dual
// caret, or a direction between the name and the speech. A name so marked once is a cue wherever
// it stands over speech; an unmarked one stays the action it may well be. That holds for scripts
// written without capitals, whose action is in such a script: where the script's cues are in
// capitals ("MIKE" over his speech) and its action in letters with case, a caseless name that
// speaks twice ("王伟") is a speaker's, as the other Fountain readers read it, and one that stands
// once is where the line under it reads as speech: a sign translated in the action ("禁止吸烟" over
// "The sign is ignored.") stays the action it is.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace tolvex {

class CaselessCueEvidence
{
public:
    /// When the cues in capitals are counted: only where a caseless name stands over speech, as
    /// only then do they matter (a script in Latin letters is never looked at again), or always,
    /// for a part of a script whose count is kept.
    enum class CapitalCues { whereCaselessOnesStand, always };

    /// The evidence of lines [from, to) of `lines`. Nothing stands before line `from` but a blank
    /// line or the start of the body, and nothing follows line `to - 1` that a speech runs on to.
    [[nodiscard]] static CaselessCueEvidence of(const QList<QStringView> &lines, qsizetype from, qsizetype to,
                                                CapitalCues capitals = CapitalCues::whereCaselessOnesStand);
    /// The same, where the caller knows where units from U+0590 on may stand in the text the
    /// lines view: only in the blocks of `blockUnits` units starting at `blockStarts` (in order,
    /// counted from `text`). Only lines that reach into those blocks are looked at.
    [[nodiscard]] static CaselessCueEvidence of(const QList<QStringView> &lines, qsizetype from, qsizetype to,
                                                const char16_t *text, std::span<const qsizetype> blockStarts,
                                                qsizetype blockUnits);

    /// Counts what `other` holds in with this evidence, or takes it out again.
    void add(const CaselessCueEvidence &other);
    void remove(const CaselessCueEvidence &other);

    /// Whether the script backs the caseless name over the line `below` as a character's.
    [[nodiscard]] bool confirms(QStringView name, QStringView below) const;
    /// Every name the evidence backs by its marks.
    [[nodiscard]] const QSet<QString> &confirmedNames() const { return m_confirmed; }
    /// Whether the script is written in capitals, so that any caseless name over speech is a
    /// speaker's: its cues in capitals outnumber its paragraphs of action that hold caseless
    /// letters (none in an English script with one Chinese name; many in a Chinese script,
    /// whatever English names it holds).
    [[nodiscard]] bool readsCaselessNamesFreely() const;
    /// Whether this evidence and `other` back the same names, wherever they stand.
    [[nodiscard]] bool readsAlike(const CaselessCueEvidence &other) const;
    /// Whether the cues in capitals are counted (they always are where a caseless name stands
    /// over speech in the lines the evidence was taken of).
    [[nodiscard]] bool countsCapitalCues() const { return m_capitalCues.has_value(); }
    /// Caseless names stand over speech, but the cues in capitals that decide their reading went
    /// uncounted: the evidence must be taken again over the whole script.
    [[nodiscard]] bool lacksCapitalCues() const { return m_caselessSpeakers > 0 && !m_capitalCues; }

private:
    template<typename NextHigh>
    static CaselessCueEvidence ofLinesWith(const QList<QStringView> &lines, qsizetype from, qsizetype to,
                                           CapitalCues capitals, NextHigh &&nextHigh);
    /// The cues in capitals over speech in lines [from, to).
    static int capitalCuesIn(const QList<QStringView> &lines, qsizetype from, qsizetype to);
    /// Works out the confirmed names from the marks.
    void settle();
    /// The names that stand over speech twice or more.
    [[nodiscard]] QSet<QString> namesStandingTwice() const;

    /// How often each name is marked as a speaker's.
    QHash<QString, int> m_marks;
    QSet<QString> m_confirmed;
    /// How often each caseless name stands over speech, marked or not.
    QHash<QString, int> m_standings;
    /// How many caseless names, marked or not, stand over speech.
    int m_caselessSpeakers = 0;
    /// How many paragraphs of action hold caseless letters.
    int m_caselessActions = 0;
    /// How many cues in capitals stand over speech, where they were counted.
    std::optional<int> m_capitalCues;
};

} // namespace tolvex
