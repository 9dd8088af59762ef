/*
 * Holds the built-in report definitions, assembles the prompt for a report and recognises requests
 * for production paperwork. A spec from either catalogue, or one wrapped around the writer's own
 * words, goes through the same prompt assembly, so each prompt opens with the same contract. The
 * paperwork check is separate: it looks only at the request text and matches it against a keyword
 * table compiled on first use.
 */
#include "grounding/report_spec.h"

#include "core/regex.h"
#include "core/text.h"

#include <QStringList>

#include <memory>
#include <utility>

namespace tolvex {

namespace {

// Titles and prompts are read as UTF-8 because the prompts contain em dashes, which Latin-1 would
// garble; the ids are plain ASCII. The braces fill the spec by position, so they must follow its
// field order.
ReportSpec cloudSpec(const char *id, const char *title, const char *prompt)
{
    return {QString::fromLatin1(id), QString::fromUtf8(title), ReportSpec::Tier::cloud,
            ReportSpec::Grounding::fullScript, QString::fromUtf8(prompt), ReportSpec::Kind::catalog};
}

/// One keyword of the redirect table, compiled once, with the path it sends the writer to.
struct Redirect
{
    // Held by pointer, so a growing table moves only the pointer and the compiled expression stays
    // where it is.
    std::unique_ptr<Regex> word;
    QString path;
};

// Built once on the first call; C++ guarantees that concurrent first calls wait for that one
// initialisation.
const std::vector<Redirect> &redirects()
{
    static const std::vector<Redirect> table = [] {
        // Row order is priority, since the lookup stops at the first match: a request naming both
        // a call sheet and a schedule is sent to Call Sheets.
        const std::pair<std::vector<const char *>, const char *> rows[] = {
            {{"call sheet", "callsheet"}, "Reports → Scheduling → Call Sheets"},
            {{"cast list", "casting breakdown", "casting"}, "Reports → Casting"},
            {{"schedule", "shoot day", "stripboard", "day out of days", "dood"}, "Reports → Scheduling"},
            {{"breakdown sheet", "scene breakdown", "pull list"}, "Reports → Breakdown"},
            {{"shot list"}, "Reports → Camera"},
            {{"location list"}, "Reports → Locations"},
        };
        std::vector<Redirect> compiled;
        for (const auto &[keywords, path] : rows) {
            for (const char *keyword : keywords) {
                // Escaped plain words always compile, so the substring fallback for a pattern
                // that cannot be built is never needed.
                compiled.push_back({std::make_unique<Regex>(QStringLiteral("\\b")
                                                            + Regex::escaped(QString::fromLatin1(keyword))
                                                            + QStringLiteral("\\b")),
                                    QString::fromUtf8(path)});
            }
        }
        return compiled;
    }();
    return table;
}

} // namespace

const std::vector<ReportSpec> &ReportCatalog::cloud()
{
    static const std::vector<ReportSpec> list = {
        cloudSpec("continuity", "Continuity Read",
                  "Track continuity across all scenes — time/chronology, who-knows-what-when, prop setups and "
                  "payoffs, geography, and character physical state and age. Report errors and unfired setups with "
                  "scene citations."),
        cloudSpec("structure", "Structure Read",
                  "Assess the structure: where the act turns and midpoint land, what's working, and where it sags. "
                  "This is a judgment, not a beat map — say whether the turns earn their place."),
        cloudSpec("voice", "Dialogue-Voice Audit",
                  "Audit dialogue for distinct character voice. Flag interchangeable lines (could be swapped between "
                  "characters unnoticed), on-the-nose exposition, and voice drift for each principal, with scene "
                  "citations."),
        cloudSpec("character-arc", "Character Arc",
                  "For the named character, trace the arc: want vs. need, the turns, and where it lands. Cite the "
                  "scenes that carry each beat."),
    };
    return list;
}

// The grounding chosen here decides how a run is divided: the digest makes one request per scene,
// the snapshot a single one over the character's lines.
const std::vector<ReportSpec> &ReportCatalog::afmLight()
{
    static const std::vector<ReportSpec> list = {
        {QStringLiteral("scene-digest"), QStringLiteral("Scene Digest"), ReportSpec::Tier::afm,
         ReportSpec::Grounding::perScene,
         QStringLiteral("Summarize this scene in one sentence — what happens and why it matters."),
         ReportSpec::Kind::catalog},
        {QStringLiteral("character-snapshot"), QStringLiteral("Character Snapshot"), ReportSpec::Tier::afm,
         ReportSpec::Grounding::perCharacter,
         QStringLiteral("From this character's lines only, describe their register and how the role reads at a "
                        "glance. Don't speculate beyond the lines."),
         ReportSpec::Kind::catalog},
    };
    return list;
}

// The request becomes the template as written and still gets the contract in front of it. The
// paperwork check is not made here, so a caller that wants it must run it on the request first.
ReportSpec ReportCatalog::custom(const QString &request)
{
    return {QStringLiteral("custom"), QStringLiteral("Custom Report"), ReportSpec::Tier::cloud,
            ReportSpec::Grounding::fullScript, request, ReportSpec::Kind::custom};
}

// The last sentence backs up the keyword table: a paperwork request worded in a way the table
// misses still reaches a model told to name the menu feature and stop.
const QString &ReportPrompt::honestyContract()
{
    static const QString contract = QStringLiteral(
        "Ground everything in the engine facts and the script provided. Cite scene numbers/headings for any claim. "
        "If something isn't in the script, say so plainly — do not invent characters, events, or facts. Produce a "
        "clear, well-organized narrative report. You do NOT produce production-tabular documents (call sheets, "
        "schedules, cast lists, breakdowns); if asked for one, say which Reports-menu feature builds it and stop.");
    return contract;
}

// The empty entry becomes a blank line when joined. Title "Custom Report" with template "List the
// themes" gives the contract, a blank line, "Report: Custom Report" and "List the themes". An
// absent unit and an empty one are treated alike: neither adds the closing section.
QString ReportPrompt::instruction(const ReportSpec &spec, const std::optional<QString> &unitContext)
{
    QStringList lines{honestyContract(), QString(), QStringLiteral("Report: ") + spec.title, spec.promptTemplate};
    if (unitContext && !unitContext->isEmpty())
        lines << QString() << QStringLiteral("Analyze only this unit:\n") + *unitContext;
    return lines.join(u'\n');
}

std::optional<QString> ReportPrompt::tabularRedirect(const QString &request)
{
    // The keywords are written in lower case, so the request is lowered to meet them. Word
    // boundaries keep "casting" from matching inside "broadcasting".
    const QString lower = text::lowercased(request);
    for (const auto &redirect : redirects()) {
        if (redirect.word->contains(lower))
            return redirect.path;
    }
    return std::nullopt;
}

} // namespace tolvex
