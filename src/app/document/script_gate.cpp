#include "app/document/script_gate.h"

#include "document/document_limits.h"
#include "document/file_limits.h"

namespace tolvex {

ScriptCounts ScriptGate::reachableCounts() const
{
    // Counts not taken yet are taken as at their limits, so that the whole script is counted.
    if (!m_counts)
        return FileLimits::maximumDocumentCounts;
    return {m_counts->scenes + m_slack, m_counts->notes + m_slack, m_counts->characters + m_slack};
}

std::optional<QString> ScriptGate::editProblem(const QString &text, const TitlePageInfo &titlePage, qsizetype from,
                                               qsizetype removed, QStringView inserted, const QString &documentName)
{
    std::optional<ScriptCounts> recounted;
    auto problem = DocumentLimits::editProblem(text, from, removed, inserted, documentName, reachableCounts(),
                                               DocumentLimits::bytesBesideBody(titlePage), &recounted);
    if (problem)
        return problem;
    if (recounted) {
        m_counts = recounted;
        m_slack = 0;
    } else {
        // A character put in or taken out makes a heading, a cue or a note of its line and the
        // lines beside it at most.
        m_slack += inserted.size() + 2;
    }
    return std::nullopt;
}

std::optional<QString> ScriptGate::problem(const QString &after, const TitlePageInfo &titlePage,
                                           const QString &documentName)
{
    if (after.size() == m_approved.size() && after == m_approved)
        return titlePageProblem(after, titlePage, documentName);
    const qint64 besideBody = DocumentLimits::bytesBesideBody(titlePage);
    ScriptCounts counts;
    auto problem = DocumentLimits::scriptProblem(after, documentName, true, besideBody, &counts);
    if (problem)
        return problem;
    m_approved = after;
    m_approvedBesideBody = besideBody;
    m_counts = counts;
    m_slack = 0;
    return std::nullopt;
}

std::optional<QString> ScriptGate::titlePageProblem(const QString &text, const TitlePageInfo &titlePage,
                                                    const QString &documentName) const
{
    // The counts are the body's, which stays: only its size is told otherwise.
    return DocumentLimits::scriptProblem(text, documentName, false, DocumentLimits::bytesBesideBody(titlePage));
}

bool ScriptGate::wasLetIn(const QString &after, const TitlePageInfo &titlePage) const
{
    return after.size() == m_approved.size() && DocumentLimits::bytesBesideBody(titlePage) == m_approvedBesideBody
        && after == m_approved;
}

void ScriptGate::setCounts(const ScriptCounts &counts)
{
    m_counts = counts;
    m_slack = 0;
}

void ScriptGate::forgetCounts()
{
    m_counts.reset();
    m_slack = 0;
}

} // namespace tolvex
