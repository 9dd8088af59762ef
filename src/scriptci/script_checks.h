// The running verdict on a script: five named checks over its report and the delta of pages,
// scenes, runtime and numbered scenes against the state it was opened in.
#pragma once

#include "production/scene_likeness.h"
#include "scriptci/script_report.h"

#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

namespace tolvex::ScriptCI {

struct Check
{
    QString name;           ///< the fixed name, such as "sluglines parse"
    bool ok = false;
    QString detail;         ///< one line of counts and examples
    bool advisory = false;  ///< an advisory check never fails the build

    [[nodiscard]] QJsonObject toJson() const;
    /// Every key is required. Throws DecodingError.
    [[nodiscard]] static Check fromJson(const QJsonValue &value);

    friend bool operator==(const Check &, const Check &) = default;
};

/// The script as it stood when the window opened it.
struct Baseline
{
    int pageCount = 0;
    int sceneCount = 0;
    QString runtimeBand;
    /// Scene number -> start page, numbered scenes only; a repeated number keeps its last scene.
    QMap<QString, int> scenePages;
    /// Scene number -> heading, numbered scenes only; a repeated number keeps its last scene.
    QMap<QString, QString> headingsByNumber;
    /// The headings of the scenes without a number, in script order.
    QStringList unnumberedHeadings;
    /// Scene number -> the scene index (ScriptReport::Scene::index) of the scene it names, as
    /// headingsByNumber; and the scene index of each of unnumberedHeadings. They say which text
    /// SceneTexts is asked for.
    QMap<QString, int> sceneIndexByNumber;
    QList<int> unnumberedSceneIndexes;

    Baseline() = default;
    explicit Baseline(const ScriptReport &report);

    [[nodiscard]] QJsonObject toJson() const;
    /// Every key is required but "headingsByNumber", "unnumberedHeadings", "sceneIndexByNumber"
    /// and "unnumberedSceneIndexes". Throws DecodingError.
    [[nodiscard]] static Baseline fromJson(const QJsonValue &value);

    friend bool operator==(const Baseline &, const Baseline &) = default;
};

struct Delta
{
    int pagesFrom = 0;
    int pagesTo = 0;
    int scenesFrom = 0;
    int scenesTo = 0;
    QString bandFrom;
    QString bandTo;
    QStringList added;     ///< numbers now present and absent from the baseline, sorted
    QStringList removed;   ///< baseline numbers now absent, sorted
    QStringList moved;     ///< numbers in both whose start page differs, sorted
    /// Numbers now on scenes that were there without one (a heading that reads as it did), sorted;
    /// they are not in `added`: numbering a script adds no scene.
    QStringList numbered;
    /// Baseline numbers whose scene is still there without one, sorted; not in `removed`.
    QStringList unnumbered;

    [[nodiscard]] QJsonObject toJson() const;
    /// Every key is required but "numbered" and "unnumbered". Throws DecodingError.
    [[nodiscard]] static Delta fromJson(const QJsonValue &value);

    friend bool operator==(const Delta &, const Delta &) = default;
};

struct BuildReport
{
    ScriptReport report;
    std::vector<Check> checks;
    std::optional<Delta> delta;   ///< none without a baseline; then no "delta" key is written

    /// True when every check passed or is advisory (and for no checks at all).
    [[nodiscard]] bool passed() const;

    [[nodiscard]] QJsonObject toJson() const;
    /// "report" and "checks" are required; a missing or null "delta" is none. Throws DecodingError.
    [[nodiscard]] static BuildReport fromJson(const QJsonValue &value);

    friend bool operator==(const BuildReport &, const BuildReport &) = default;
};

/// "INT.", "EXT.", "EST.", "I/E", "INT/EXT", "INT ", "EXT ": what a heading must begin with.
[[nodiscard]] const QStringList &sluglinePrefixes();
/// "INT./EXT.", "INT/EXT.", "EXT./INT.", "EST.", "I/E.", "INT.", "EXT.", "INT ", "EXT ".
[[nodiscard]] const QStringList &locationPrefixes();
[[nodiscard]] const QSet<QString> &timeOfDayWords();
[[nodiscard]] const QSet<QString> &fillerWords();
[[nodiscard]] const QSet<QString> &genericPlaceWords();

/// The checks, in order: "sluglines parse", "scene numbers unique", "title page present",
/// "canonical page count in sync" (only with a canonical count) and the advisory
/// "locations specified".
[[nodiscard]] std::vector<Check> runChecks(const ScriptReport &report, std::optional<int> expectedPageCount);

/// The texts of the scenes of the baseline's script and of the report's, by scene index: what
/// tells apart scenes that repeat a heading when one of them was written or cut. Asked only
/// then, and only for those scenes; without them such scenes pair in script order.
struct SceneTexts
{
    std::function<SceneLikeness::WordPairs(int sceneIndex)> baseline;
    std::function<SceneLikeness::WordPairs(int sceneIndex)> current;
};

/// The change against the baseline; none without one. Unnumbered scenes never appear in it. A
/// scene that got a number and reads a heading the baseline had without one was numbered, not
/// added (and the other way round for numbers cleared); of several such scenes, the ones most
/// like the baseline's (`texts`) are the ones that were there.
[[nodiscard]] std::optional<Delta> delta(const ScriptReport &report, const std::optional<Baseline> &baseline,
                                         const SceneTexts &texts = {});

[[nodiscard]] BuildReport build(const ScriptReport &report, const std::optional<Baseline> &baseline,
                                std::optional<int> expectedPageCount, const SceneTexts &texts = {});
/// The same for a Fountain text: parsed, paginated without notes, reported, then checked.
[[nodiscard]] BuildReport build(const QString &fountain, const std::optional<Baseline> &baseline,
                                std::optional<int> expectedPageCount);

/// True when a heading names only a generic place ("EXT. FOREST - NIGHT", "EXT. THE OLD ROAD"),
/// nothing a location scout could find.
[[nodiscard]] bool isUnderspecified(QStringView heading);

/// Texts in ascending order of Unicode scalar values: "10" before "2", "12" before "12A".
[[nodiscard]] bool scalarLess(const QString &a, const QString &b);

/// ["3", ""]: each item quoted, with backslash escapes, joined by ", ".
[[nodiscard]] QString listForm(const QStringList &items);

} // namespace tolvex::ScriptCI
