// The on-device script report as a value: the model's notes and its verdict, with the JSON form
// the document stores it in.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tolvex {

/// Declared in rising order, so `<` ranks a verdict.
enum class Verdict { pass, consider, recommend };

/// "PASS", "CONSIDER", "RECOMMEND".
[[nodiscard]] QString rawValue(Verdict verdict);
/// The three exact raw values only.
[[nodiscard]] std::optional<Verdict> verdictFromRaw(const QString &raw);
[[nodiscard]] const std::vector<Verdict> &allVerdicts();
/// Reads a verdict out of free model text: any "RECOMMEND" wins, then any "PASS" (both matched
/// after upper-casing), otherwise consider. Never fails.
[[nodiscard]] Verdict verdictFromModelText(const QString &text);

struct Coverage
{
    QString logline;   ///< empty when there was no premise to work from
    QStringList strengths;
    QStringList concerns;
    Verdict verdict = Verdict::consider;
    QString conceptNote;
    QString pacing;
    QString structureNotes;
    QString castNotes;
    QString productionScale;
    QStringList comparables;
    QString positioning;

    /// All eleven keys, the verdict as its raw text.
    [[nodiscard]] QJsonObject toJson() const;
    /// Strict: all eleven keys required with their types; throws DecodingError.
    [[nodiscard]] static Coverage fromJson(const QJsonValue &value);

    friend bool operator==(const Coverage &, const Coverage &);
};

} // namespace tolvex
