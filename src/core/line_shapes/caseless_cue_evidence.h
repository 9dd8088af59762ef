// What a whole script tells about its names written without letter case. In Japanese, Chinese,
// Korean, Thai, Arabic or Hebrew no capitals set a cue apart from a short line of action
// ("闪回" over "十年前的夏天。" looks just like "李明" over "嗯。"), a stage direction recurs as
// often as a name, and the action holds it as often as a name ("闪回结束。", "电话铃响了很久"),
// so only a mark the writer made tells a speaker: a forced "@", an extension "ジョン（声）", a dual
// caret, or a direction between the name and the speech. A name so marked once is a cue wherever
// it stands over speech; an unmarked one stays the action it may well be.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <span>

namespace tolvex {

class CaselessCueEvidence
{
public:
    /// The evidence of lines [from, to) of `lines`. Nothing stands before line `from` but a blank
    /// line or the start of the body, and nothing follows line `to - 1` that a speech runs on to.
    [[nodiscard]] static CaselessCueEvidence of(const QList<QStringView> &lines, qsizetype from, qsizetype to);
    /// The same, where the caller knows where units from U+0590 on may stand in the text the
    /// lines view: only in the blocks of `blockUnits` units starting at `blockStarts` (in order,
    /// counted from `text`). Only lines that reach into those blocks are looked at.
    [[nodiscard]] static CaselessCueEvidence of(const QList<QStringView> &lines, qsizetype from, qsizetype to,
                                                const char16_t *text, std::span<const qsizetype> blockStarts,
                                                qsizetype blockUnits);

    /// Counts what `other` holds in with this evidence, or takes it out again.
    void add(const CaselessCueEvidence &other);
    void remove(const CaselessCueEvidence &other);

    /// Whether the script backs the caseless name as a character's.
    [[nodiscard]] bool confirms(QStringView name) const;
    /// Every name the evidence backs.
    [[nodiscard]] const QSet<QString> &confirmedNames() const { return m_confirmed; }

private:
    template<typename NextHigh>
    static CaselessCueEvidence ofLinesWith(const QList<QStringView> &lines, qsizetype from, qsizetype to,
                                           NextHigh &&nextHigh);
    /// Works out the confirmed names from the marks.
    void settle();

    /// How often each name is marked as a speaker's.
    QHash<QString, int> m_marks;
    QSet<QString> m_confirmed;
};

} // namespace tolvex
