// The one check every change of a document's script passes on its way in: the limits an open
// holds a package to, asked of the script, and of the title page its file carries, as the change
// would leave them.
#pragma once

#include "core/title_page_info.h"
#include "document/script_counts.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace tolvex {

class ScriptGate
{
public:
    /// Why the `removed` characters at `from` of `text` replaced by `inserted`, under the title
    /// page `titlePage`, would leave a document that does not open again: the open's message.
    /// Nothing when it would. Looked at only as far as such an edit reaches.
    [[nodiscard]] std::optional<QString> editProblem(const QString &text, const TitlePageInfo &titlePage,
                                                     qsizetype from, qsizetype removed, QStringView inserted,
                                                     const QString &documentName);
    /// The same for a script put in whole, or one whose title page changes.
    [[nodiscard]] std::optional<QString> problem(const QString &after, const TitlePageInfo &titlePage,
                                                 const QString &documentName);
    /// The same for a title page changed under a script that stays: only its size can pass.
    [[nodiscard]] std::optional<QString> titlePageProblem(const QString &text, const TitlePageInfo &titlePage,
                                                          const QString &documentName) const;

    /// Whether `after`, under `titlePage`, is the script `problem` let in last: the change
    /// that brings it, asked before it was made, is not asked again.
    [[nodiscard]] bool wasLetIn(const QString &after, const TitlePageInfo &titlePage) const;

    /// A window counted the script as it stands: no fewer of each than `counts`.
    void setCounts(const ScriptCounts &counts);
    /// The script changed without being asked (Undo and Redo, which only go back to scripts let
    /// in before): its counts are taken again when next needed.
    void forgetCounts();

private:
    /// The counts to judge an edit of the script by: no fewer than it holds, the edits let in
    /// since it was counted included.
    [[nodiscard]] ScriptCounts reachableCounts() const;

    std::optional<ScriptCounts> m_counts;
    /// What the edits let in since the counts were taken may have added to each, at most.
    qsizetype m_slack = 0;
    /// The script last let in whole, and the bytes its file held beside it then.
    QString m_approved;
    qint64 m_approvedBesideBody = -1;
};

} // namespace tolvex
