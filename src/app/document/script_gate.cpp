#include "app/document/script_gate.h"

#include "core/script_line_end.h"
#include "document/document_limits.h"
#include "document/file_limits.h"

#include <algorithm>

namespace tolvex {

namespace {

thread_local quint64 wholeMeasuresHere = 0;
thread_local quint64 wholeReadsHere = 0;

} // namespace

quint64 ScriptGate::wholeMeasuresOnThisThread()
{
    return wholeMeasuresHere;
}

quint64 ScriptGate::wholeReadsOnThisThread()
{
    return wholeReadsHere;
}

ScriptCounts ScriptGate::reachableCounts() const
{
    // Counts not taken yet are taken as at their limits, so that the whole script is counted.
    if (!m_counts)
        return FileLimits::maximumDocumentCounts;
    return {m_counts->scenes + m_slack, m_counts->notes + m_slack, m_counts->characters + m_slack};
}

const ScriptMeasure &ScriptGate::standing(const QString &text, const TitlePageInfo &titlePage)
{
    // Measured whole once, after an open, an Undo or a Redo; carried through every change after.
    if (!m_standing) {
        ++wholeMeasuresHere;
        m_standing = DocumentLimits::writtenMeasure(text, titlePage, m_titleBlockAsRead);
        m_standingTitlePage = titlePage;
    } else if (!(titlePage == m_standingTitlePage)) {
        m_standing = m_standing->besideBody(
            DocumentLimits::bytesBesideBody(titlePage, m_titleBlockAsRead, ScriptLineEnd::of(text)));
        m_standingTitlePage = titlePage;
    }
    return *m_standing;
}

std::optional<QString> ScriptGate::askEdit(const QString &text, const TitlePageInfo &titlePage, qsizetype from,
                                           qsizetype removed, QStringView inserted, const QString &documentName,
                                           Outcome &outcome)
{
    outcome.ceiling = m_ceiling;
    const ScriptMeasure &was = standing(text, titlePage);
    auto problem = DocumentLimits::editProblem(text, was, from, removed, inserted, documentName, reachableCounts(),
                                               &outcome.recounted, &outcome.measure, &outcome.ceiling,
                                               besideAfterEdit(text, titlePage, from, removed, inserted));
    // A character put in or taken out makes a heading, a cue or a note of its line and the lines
    // beside it at most.
    outcome.slack = inserted.size() + 2;
    return problem;
}

std::optional<qint64> ScriptGate::besideAfterEdit(const QString &text, const TitlePageInfo &titlePage, qsizetype from,
                                                  qsizetype removed, QStringView inserted) const
{
    // The title block and the blank line under it end their lines as the body's first line does:
    // an edit of that line end spells them anew.
    if (titlePage.isEmpty())
        return std::nullopt;
    const QString lineEnd = ScriptLineEnd::ofEdited(text, from, removed, inserted);
    if (lineEnd == ScriptLineEnd::of(text))
        return std::nullopt;
    return DocumentLimits::bytesBesideBody(titlePage, m_titleBlockAsRead, lineEnd);
}

void ScriptGate::stand(const Outcome &outcome)
{
    m_standing = outcome.measure;
    m_ceiling = outcome.ceiling;
    m_asked.reset();
    if (outcome.recounted) {
        m_counts = outcome.recounted;
        m_slack = 0;
    } else {
        m_slack += outcome.slack;
    }
}

std::optional<QString> ScriptGate::editProblem(const QString &text, const TitlePageInfo &titlePage, qsizetype from,
                                               qsizetype removed, QStringView inserted, const QString &documentName)
{
    Outcome outcome;
    auto problem = askEdit(text, titlePage, from, removed, inserted, documentName, outcome);
    if (!problem)
        m_asked = AskedEdit{from, removed, inserted.toString(), outcome};
    return problem;
}

bool ScriptGate::AskedEdit::made(const QString &text, const ScriptChange &typed, const QString &after) const
{
    // `after` holds `text` up to typed.from and from the end of what it removed on: the edit
    // made it when it leaves the same length, what it puts in stands at its place, and what it
    // keeps of `text` on either side and the typed stretch does not is the same in both.
    const qsizetype keptAfter = text.size() - typed.from - typed.removed.size();
    if (from < 0 || removed < 0 || from + removed > text.size()
        || text.size() - removed + inserted.size() != after.size())
        return false;
    const QStringView was(text);
    const QStringView now(after);
    if (now.sliced(from, inserted.size()) != inserted)
        return false;
    if (from > typed.from && now.sliced(typed.from, from - typed.from) != was.sliced(typed.from, from - typed.from))
        return false;
    const qsizetype tail = text.size() - from - removed;
    if (tail > keptAfter && now.last(tail).first(tail - keptAfter) != was.last(tail).first(tail - keptAfter))
        return false;
    return true;
}

std::optional<QString> ScriptGate::typedProblem(const QString &text, const TitlePageInfo &titlePage,
                                                const ScriptChange &typed, const QString &after,
                                                const QString &documentName)
{
    if (m_asked && m_asked->made(text, typed, after)) {
        stand(m_asked->outcome);
        return std::nullopt;
    }
    // Changed without being asked first (a cut, a drag), or otherwise than asked.
    Outcome outcome;
    auto problem =
        askEdit(text, titlePage, typed.from, typed.removed.size(), typed.inserted, documentName, outcome);
    if (!problem)
        stand(outcome);
    return problem;
}

std::optional<QString> ScriptGate::problem(const QString &text, const TitlePageInfo &titlePage, const QString &after,
                                           const TitlePageInfo &titlePageAfter, const QString &documentName)
{
    if (m_approvedTitlePage && *m_approvedTitlePage == titlePageAfter && after.size() == m_approved.size()
        && after == m_approved)
        return std::nullopt;
    const ScriptMeasure &was = standing(text, titlePage);
    ++wholeReadsHere;
    const ScriptMeasure measure = DocumentLimits::writtenMeasure(after, titlePageAfter, m_titleBlockAsRead);
    ScriptCounts counts;
    std::optional<ScriptCounts> ceiling;
    auto problem = DocumentLimits::scriptProblem(after, measure, documentName, true, &counts, &was, &ceiling);
    if (problem)
        return problem;
    m_approved = after;
    m_approvedTitlePage = titlePageAfter;
    m_approvedMeasure = measure;
    m_approvedCounts = counts;
    m_approvedCeiling = ceiling;
    m_approvedHoldsLongLine = false;
    return std::nullopt;
}

std::optional<QString> ScriptGate::replacementProblem(const QString &text, const TitlePageInfo &titlePage,
                                                      const QString &after,
                                                      std::span<const LineReplacement> replacements,
                                                      const QString &documentName, bool countsKept)
{
    const auto wholeScript = [&] { return problem(text, titlePage, after, titlePage, documentName); };
    // Asked before it came (a Replace asks, then writes): let in already.
    if (m_approvedTitlePage && *m_approvedTitlePage == titlePage && after.size() == m_approved.size()
        && after == m_approved)
        return std::nullopt;
    if (!m_ceiling || m_holdsLongLine.value_or(true))
        return wholeScript();
    qsizetype size = text.size();
    for (const LineReplacement &replacement : replacements)
        size += replacement.inserted.size() - replacement.removed;
    if (size != after.size())
        return wholeScript();
    const ScriptMeasure &was = standing(text, titlePage);
    std::optional<ReplacedLines::Outcome> outcome = ReplacedLines::after(text, was, *m_ceiling, replacements);
    if (!outcome) {
        // Lines put in or taken out (a paste of lines): one stretch is judged as a keystroke is,
        // by the lines around it, and the script read whole only where that cannot tell.
        if (replacements.size() == 1)
            return editLetIn(text, titlePage, after, replacements.front(), documentName);
        return wholeScript();
    }
    // A replacement of the body's first line end spells the title block's anew.
    if (!titlePage.isEmpty()) {
        const QString lineEnd = ScriptLineEnd::of(after);
        if (lineEnd != ScriptLineEnd::of(text))
            outcome->measure =
                outcome->measure.besideBody(DocumentLimits::bytesBesideBody(titlePage, m_titleBlockAsRead, lineEnd));
    }
    if (auto problem = DocumentLimits::measureProblem(outcome->measure, documentName, &was))
        return problem;
    // No line stood too long, so only one the replacements changed can be: which one, and the
    // counts near a limit, only the whole script tells.
    if (outcome->longestChanged > FileLimits::maximumDocumentLineLength
        || (!countsKept && DocumentLimits::nearCountLimits(outcome->ceiling)))
        return wholeScript();
    m_approved = after;
    m_approvedTitlePage = titlePage;
    m_approvedMeasure = outcome->measure;
    ScriptCounts counts = outcome->ceiling;
    if (countsKept) {
        // No more than stood, and no more than the lines' ceiling: both hold.
        const ScriptCounts stood = reachableCounts();
        counts = {std::min(counts.scenes, stood.scenes), std::min(counts.notes, stood.notes),
                  std::min(counts.characters, stood.characters)};
    }
    m_approvedCounts = counts;
    m_approvedCeiling = outcome->ceiling;
    m_approvedHoldsLongLine = false;
    return std::nullopt;
}

std::optional<QString> ScriptGate::editLetIn(const QString &text, const TitlePageInfo &titlePage, const QString &after,
                                             const LineReplacement &edit, const QString &documentName)
{
    Outcome outcome;
    if (auto problem = askEdit(text, titlePage, edit.from, edit.removed, edit.inserted, documentName, outcome))
        return problem;
    m_approved = after;
    m_approvedTitlePage = titlePage;
    m_approvedMeasure = outcome.measure;
    const ScriptCounts stood = reachableCounts();
    m_approvedCounts = outcome.recounted ? *outcome.recounted
                                         : ScriptCounts{stood.scenes + outcome.slack, stood.notes + outcome.slack,
                                                        stood.characters + outcome.slack};
    m_approvedCeiling = outcome.ceiling;
    // Only the lines around the edit were looked at: a line too long elsewhere stands as it did.
    m_approvedHoldsLongLine = m_holdsLongLine;
    return std::nullopt;
}

std::optional<QString> ScriptGate::titlePageProblem(const QString &text, const TitlePageInfo &titlePage,
                                                    const TitlePageInfo &titlePageAfter, const QString &documentName)
{
    // The body stays, and with it its lines and counts: only the bytes beside it change.
    const ScriptMeasure &was = standing(text, titlePage);
    return DocumentLimits::measureProblem(was.besideBody(DocumentLimits::bytesBesideBody(titlePageAfter, m_titleBlockAsRead,
                                                                                         ScriptLineEnd::of(text))),
                                          documentName, &was);
}

bool ScriptGate::takeLetIn(const QString &after, const TitlePageInfo &titlePage)
{
    if (!m_approvedTitlePage || !(*m_approvedTitlePage == titlePage) || after.size() != m_approved.size()
        || after != m_approved)
        return false;
    m_standing = m_approvedMeasure;
    m_standingTitlePage = titlePage;
    m_asked.reset();
    m_counts = m_approvedCounts;
    m_slack = 0;
    m_ceiling = m_approvedCeiling;
    m_holdsLongLine = m_approvedHoldsLongLine;
    dropLetIn();
    return true;
}

void ScriptGate::dropLetIn()
{
    m_approved.clear();
    m_approvedTitlePage.reset();
    m_approvedCeiling.reset();
}

void ScriptGate::setCounts(const ScriptCounts &counts)
{
    m_counts = counts;
    m_slack = 0;
}

void ScriptGate::setCeiling(const ScriptCounts &ceiling)
{
    m_ceiling = ceiling;
}

void ScriptGate::setBodyMeasure(const ScriptMeasure &body, const TitlePageInfo &titlePage, QStringView lineEnd)
{
    // The same measure as writtenMeasure takes of the whole script, its body read elsewhere.
    m_standing = body.besideBody(DocumentLimits::bytesBesideBody(titlePage, m_titleBlockAsRead, lineEnd));
    m_standingTitlePage = titlePage;
}

void ScriptGate::setTitleBlockAsRead(const std::optional<TitleBlockAsRead> &asRead)
{
    if (asRead == m_titleBlockAsRead)
        return;
    m_titleBlockAsRead = asRead;
    // Only the measure depends on it; the counts hold.
    m_standing.reset();
    m_asked.reset();
}

ScriptGate::Knowledge ScriptGate::knowledge() const
{
    return {m_standing, m_standingTitlePage, m_titleBlockAsRead, m_counts, m_slack, m_ceiling, m_holdsLongLine};
}

void ScriptGate::resume(const Knowledge &known)
{
    forget();
    if (known.titleBlockAsRead == m_titleBlockAsRead) {
        m_standing = known.standing;
        m_standingTitlePage = known.standingTitlePage;
    }
    m_counts = known.counts;
    m_slack = known.slack;
    m_ceiling = known.ceiling;
    m_holdsLongLine = known.holdsLongLine;
}

void ScriptGate::follow(const QString &text, const TitlePageInfo &titlePage, qsizetype from, qsizetype removed,
                        QStringView inserted)
{
    // Measured whole, it waits for the next change to need it, or for the pause to read it.
    if (!m_standing) {
        forget();
        return;
    }
    Outcome outcome;
    outcome.ceiling = m_ceiling;
    const ScriptMeasure &was = standing(text, titlePage);
    // Not judged, only followed: the script it goes back to was let in, so nothing counts it, and
    // its measure and lines' ceiling are read off the lines around the stretch.
    if (DocumentLimits::editProblem(text, was, from, removed, inserted, QString(), std::nullopt, nullptr,
                                    &outcome.measure, &outcome.ceiling,
                                    besideAfterEdit(text, titlePage, from, removed, inserted))) {
        forget();
        return;
    }
    // What it puts in may make a heading, a cue or a note of as many lines as a keystroke's.
    outcome.slack = inserted.size() + 2;
    stand(outcome);
}

void ScriptGate::forget()
{
    m_standing.reset();
    m_asked.reset();
    m_counts.reset();
    m_slack = 0;
    m_ceiling.reset();
    m_holdsLongLine.reset();
}

} // namespace tolvex
