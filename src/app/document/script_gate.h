// The one check every change of a document's script passes on its way in: the limits an open
// holds a package to, asked of the script, and of the title page its file carries, as the change
// would leave them. The script's size and lines are carried from one change to the next, so that
// a keystroke is judged by what it changes, however long the script.
#pragma once

#include "app/document/document_change.h"
#include "core/title_page_info.h"
#include "document/replaced_lines.h"
#include "document/script_counts.h"
#include "document/script_measure.h"
#include "document/title_block_as_read.h"

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace tolvex {

/// Every question takes the script that stands (`text`, under `titlePage`); the document tells
/// the gate of every change of it that the gate did not let in itself (forget).
class ScriptGate
{
public:
    /// Why the `removed` characters at `from` of `text` replaced by `inserted`, under the title
    /// page `titlePage`, would leave a document that does not open again: the open's message.
    /// Nothing when it would; the edit is then known as let in, and is not asked again when it
    /// comes (typedProblem). Looked at only as far as such an edit reaches.
    [[nodiscard]] std::optional<QString> editProblem(const QString &text, const TitlePageInfo &titlePage,
                                                     qsizetype from, qsizetype removed, QStringView inserted,
                                                     const QString &documentName);
    /// The same for the editor's change of `text` into `after`, `typed` being the stretch they
    /// differ by: nothing to ask when it is the edit editProblem let in last. Once it passes,
    /// `after` is taken as the script that stands.
    [[nodiscard]] std::optional<QString> typedProblem(const QString &text, const TitlePageInfo &titlePage,
                                                      const ScriptChange &typed, const QString &after,
                                                      const QString &documentName);
    /// The same for the script `after` put in whole in place of `text`, under `titlePageAfter`
    /// (a replacement, a paste, a title page changed with it).
    [[nodiscard]] std::optional<QString> problem(const QString &text, const TitlePageInfo &titlePage,
                                                 const QString &after, const TitlePageInfo &titlePageAfter,
                                                 const QString &documentName);
    /// problem() for `after`, under the same title page, when it is known to be `text` with
    /// `replacements` made (in increasing order, not overlapping): the same answer, read off the
    /// lines they change while the gate knows the lines of the script that stands (a rename
    /// throughout the longest script costs what it changes), and one stretch that puts in or
    /// takes out lines (a paste) off the lines around it, as a keystroke; off the whole script
    /// otherwise, and where those lines cannot tell (a count that may pass its limit).
    /// `countsKept`: the replacements leave no more scenes, notes or speaking characters than
    /// stand, so a script near a count limit is not counted again for them.
    [[nodiscard]] std::optional<QString> replacementProblem(const QString &text, const TitlePageInfo &titlePage,
                                                            const QString &after,
                                                            std::span<const LineReplacement> replacements,
                                                            const QString &documentName, bool countsKept = false);
    /// The same for the title page `titlePageAfter` put in place of `titlePage` over a script that
    /// stays: only its size can pass.
    [[nodiscard]] std::optional<QString> titlePageProblem(const QString &text, const TitlePageInfo &titlePage,
                                                          const TitlePageInfo &titlePageAfter,
                                                          const QString &documentName);

    /// Whether `after`, under `titlePage`, is the script problem() let in last: then it is taken
    /// as the script that stands, and the change that brings it is not asked again.
    [[nodiscard]] bool takeLetIn(const QString &after, const TitlePageInfo &titlePage);

    /// Lets go of the script problem() let in last and no change brought (takeLetIn): held, it
    /// would share that script with the editor that asked.
    void dropLetIn();

    /// A window counted the script as it stands: no fewer of each than `counts`.
    void setCounts(const ScriptCounts &counts);
    /// The lines' ceiling of the script as it stands (ScriptCounts::ceiling), read elsewhere:
    /// carried through the edits let in from now on, so that a mark typed is judged without
    /// reading every line again.
    void setCeiling(const ScriptCounts &ceiling);
    [[nodiscard]] bool knowsCeiling() const { return m_ceiling.has_value(); }
    /// Whether a line of the script as it stands, read elsewhere, is longer than a line may be:
    /// carried through the edits let in from now on, as the ceiling is.
    void setHoldsLongLine(bool holds) { m_holdsLongLine = holds; }
    [[nodiscard]] bool knowsLineLengths() const { return m_holdsLongLine.has_value(); }
    /// The measure of the body of the script as it stands (ScriptMeasure::of with nothing beside
    /// it), read elsewhere: taken with the bytes that `titlePage` and the title block as read set
    /// beside it as the measure that stands, so that the first change after an open or an Undo
    /// does not measure the whole script.
    /// `lineEnd` is the body's own (ScriptLineEnd::of), which Tolvex's own title block takes.
    void setBodyMeasure(const ScriptMeasure &body, const TitlePageInfo &titlePage, QStringView lineEnd);
    [[nodiscard]] bool knowsMeasure() const { return m_standing.has_value(); }
    /// How many times the gates of this thread measured the script that stands whole: what a
    /// measure read elsewhere spares the window's thread, counted for the tests that hold it to that.
    [[nodiscard]] static quint64 wholeMeasuresOnThisThread();
    /// How many times the gates of this thread read a script put in whole (measured it, its
    /// lines and counts) because the change that brings it did not tell enough.
    [[nodiscard]] static quint64 wholeReadsOnThisThread();
    /// The title-page block the script's file held as it was read: a save writes it back so
    /// while the title page is that one, and the script is measured so.
    void setTitleBlockAsRead(const std::optional<TitleBlockAsRead> &asRead);
    /// The script changed without being asked (Undo and Redo, which only go back to scripts let
    /// in before): it is measured and counted again when next needed.
    void forget();
    /// The script that stands, `text` under `titlePage`, changed without being asked by one
    /// stretch: `removed` characters at `from` replaced by `inserted` (an Undo or Redo of typing,
    /// which only goes back to scripts let in before). Followed by the lines around it, as a
    /// keystroke let in is, when the gate knows the script's measure; forgotten otherwise. So the
    /// first paste after an Undo is judged by its lines, not by reading the whole script.
    void follow(const QString &text, const TitlePageInfo &titlePage, qsizetype from, qsizetype removed,
                QStringView inserted);

    /// What the gate knows of the script that stands: its measure, its counts and the slack
    /// since, its lines' ceiling and whether a line of it is too long, as far as known.
    struct Knowledge
    {
        std::optional<ScriptMeasure> standing;
        TitlePageInfo standingTitlePage;
        std::optional<TitleBlockAsRead> titleBlockAsRead;
        std::optional<ScriptCounts> counts;
        qsizetype slack = 0;
        std::optional<ScriptCounts> ceiling;
        std::optional<bool> holdsLongLine;
    };
    [[nodiscard]] Knowledge knowledge() const;
    /// The script `known` was taken of stands again (an Undo or Redo went back to it): the gate
    /// knows it as it did then, and need not measure or count it whole at the next change. Its
    /// measure is dropped when it was taken under another title block than the gate's.
    void resume(const Knowledge &known);

private:
    /// What the gate knows of a script it let in: its measure, and its counts when it was counted
    /// or how much it may have added to them.
    struct Outcome
    {
        ScriptMeasure measure;
        std::optional<ScriptCounts> recounted;
        qsizetype slack = 0;
        std::optional<ScriptCounts> ceiling;
    };
    /// A keystroke let in, until it comes or the script changes otherwise.
    struct AskedEdit
    {
        qsizetype from = 0;
        qsizetype removed = 0;
        QString inserted;
        Outcome outcome;

        /// Whether `after` is `text` with this edit made, `typed` being where they differ.
        [[nodiscard]] bool made(const QString &text, const ScriptChange &typed, const QString &after) const;
    };

    /// The counts to judge an edit of the script by: no fewer than it holds, the edits let in
    /// since it was counted included.
    [[nodiscard]] ScriptCounts reachableCounts() const;
    /// The measure of `text`, the script that stands, under `titlePage`.
    [[nodiscard]] const ScriptMeasure &standing(const QString &text, const TitlePageInfo &titlePage);
    /// The edit asked of the script that stands, and what it would leave when let in.
    [[nodiscard]] std::optional<QString> askEdit(const QString &text, const TitlePageInfo &titlePage, qsizetype from,
                                                 qsizetype removed, QStringView inserted,
                                                 const QString &documentName, Outcome &outcome);
    /// The script an edit let in stands.
    void stand(const Outcome &outcome);
    /// The bytes the title block under `titlePage` takes beside the body once `removed`
    /// characters at `from` of `text` are replaced by `inserted`, when that edit spells the body's
    /// first line end anew; nothing when they stay.
    [[nodiscard]] std::optional<qint64> besideAfterEdit(const QString &text, const TitlePageInfo &titlePage,
                                                        qsizetype from, qsizetype removed,
                                                        QStringView inserted) const;
    /// replacementProblem for the one stretch `edit` of `text` that makes `after`, judged as a
    /// keystroke is by the lines around it; let in as problem() lets a script in.
    [[nodiscard]] std::optional<QString> editLetIn(const QString &text, const TitlePageInfo &titlePage,
                                                   const QString &after, const LineReplacement &edit,
                                                   const QString &documentName);

    std::optional<ScriptCounts> m_counts;
    /// What the edits let in since the counts were taken may have added to each, at most.
    qsizetype m_slack = 0;
    /// The lines' ceiling of the script that stands, when known.
    std::optional<ScriptCounts> m_ceiling;
    /// Whether a line of the script that stands is too long, when known: a line an edit lets in
    /// is never too long, so only one that stood before can be.
    std::optional<bool> m_holdsLongLine;
    /// The script that stands, measured under the title page it was measured with.
    std::optional<ScriptMeasure> m_standing;
    TitlePageInfo m_standingTitlePage;
    std::optional<TitleBlockAsRead> m_titleBlockAsRead;
    std::optional<AskedEdit> m_asked;
    /// The script last let in whole, the title page it was let in under, and what it measured.
    QString m_approved;
    std::optional<TitlePageInfo> m_approvedTitlePage;
    ScriptMeasure m_approvedMeasure;
    ScriptCounts m_approvedCounts;
    std::optional<ScriptCounts> m_approvedCeiling;
    /// Whether a line of the script let in is too long, as far as known.
    std::optional<bool> m_approvedHoldsLongLine;
};

} // namespace tolvex
