/*
 * Counts the scenes, notes and speaking characters of a script at three levels of precision and
 * compares such counts with limits. The exact count and the middle one walk the elements of a
 * finished parse; the ceiling walks raw lines and adds up one share per line, each depending on
 * the line and the one below it. The body checks use exact counts, parse only when no count of the
 * same text is at hand, and throw at the first limit exceeded.
 */
#include "document/script_counts.h"

#include "core/cue_name.h"
#include "core/fountain_inline_formatter.h"
#include "core/fountain_parser.h"
#include "core/line_break.h"
#include "core/line_shapes/scene_heading_shape.h"
#include "core/text.h"
#include "document/file_limits.h"

#include <QLocale>
#include <QSet>
#include <QStringView>

#include <limits>

namespace tolvex {

namespace {

/// How many times "[[" stands in `text`, overlaps included: a search for its first bracket,
/// which rarely stands in a script, costs far less than one for the pair.
qsizetype noteOpenings(QStringView text, qsizetype enough)
{
    qsizetype found = 0;
    // Moves on by one character, not two, so "[[[" gives 2 openings. The search ends once `enough`
    // are found, or at a bracket that ends the text and has no partner.
    for (qsizetype at = text.indexOf(u'['); at >= 0 && at + 1 < text.size() && found < enough;
         at = text.indexOf(u'[', at + 1)) {
        if (text[at + 1] == u'[')
            ++found;
    }
    return found;
}

bool holdsNoteOpening(QStringView text)
{
    return noteOpenings(text, 1) > 0;
}

} // namespace

ScriptCounts ScriptCounts::atMost(const ParsedFountain &parsed)
{
    ScriptCounts counts;
    for (const FountainElement &element : parsed.elements) {
        switch (element.type) {
        case FountainElementType::sceneHeading:
            ++counts.scenes;
            break;
        case FountainElementType::character:
            ++counts.characters;
            break;
        case FountainElementType::note:
        case FountainElementType::boneyard:
            ++counts.notes;
            // The text of a note or boneyard is not searched for inner openings, as `of` does not
            // search it either. A blank one still counts here, which keeps the result at or above
            // the exact count.
            continue;
        default:
            break;
        }
        counts.notes += noteOpenings(element.text, std::numeric_limits<qsizetype>::max());
    }
    return counts;
}

ScriptCounts ScriptCounts::lineCeiling(QStringView line, const QStringView *below)
{
    ScriptCounts counts;
    const QStringView t = text::trimmedView(line);
    if (t.isEmpty())
        return counts;
    // A heading is read off the trimmed line, or off what follows the "*/" that closes a
    // boneyard on it.
    const bool closesBoneyard = t.contains(u"*/");
    // A line holding the close counts as one scene even if no heading follows it, which can only
    // raise the ceiling.
    if (closesBoneyard || line_shapes::readsAsSceneHeading(t))
        ++counts.scenes;
    // A cue is forced with "@" or stands over a line that is not blank.
    if (t.startsWith(u'@') || (below && !below->isEmpty()))
        ++counts.characters;
    // Each boneyard opens with "/*" (an unopened "*/" sets aside nothing, and a boneyard
    // that holds nothing is no note); each note opens with two brackets of one line.
    for (qsizetype at = t.indexOf(u"/*"); at >= 0; at = t.indexOf(u"/*", at + 2))
        ++counts.notes;
    qsizetype brackets = 0;
    for (qsizetype at = t.indexOf(u'['); at >= 0; at = t.indexOf(u'[', at + 1))
        ++brackets;
    // A note takes two opening brackets, so an odd one left over is dropped: "[[a]] [" has 3 and
    // adds 1.
    counts.notes += brackets / 2;
    return counts;
}

ScriptCounts ScriptCounts::ceiling(QStringView body, bool atBodyStart)
{
    // The reader skips a byte-order mark before the first line.
    if (atBodyStart && !body.isEmpty() && body.front() == QChar(0xFEFF))
        body = body.sliced(1);
    ScriptCounts counts;
    QStringView line;
    bool haveLine = false;
    qsizetype start = 0;
    const qsizetype size = body.size();
    // Runs one step past the last character so that the text after the final break becomes a line
    // too. For "A", CR, LF, "B" the break at 1 gives "A", and the step at 4 gives "B".
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size && !isLineBreak(body[i]))
            continue;
        // A line is counted one turn late, once the line below it is known.
        const QStringView next = body.sliced(start, i - start);
        if (haveLine)
            counts += lineCeiling(line, &next);
        line = next;
        haveLine = true;
        // CR LF is one break; taken as two it would put an empty line between, and a cue would
        // lose the line under it.
        if (i < size && body[i] == u'\r' && i + 1 < size && body[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (haveLine)
        counts += lineCeiling(line, nullptr);
    return counts;
}

ScriptCounts &ScriptCounts::operator+=(const ScriptCounts &other)
{
    scenes += other.scenes;
    notes += other.notes;
    characters += other.characters;
    return *this;
}

ScriptCounts &ScriptCounts::operator-=(const ScriptCounts &other)
{
    scenes -= other.scenes;
    notes -= other.notes;
    characters -= other.characters;
    return *this;
}

ScriptCounts ScriptCounts::of(const ParsedFountain &parsed)
{
    ScriptCounts counts;
    QSet<QString> names;
    for (const FountainElement &element : parsed.elements) {
        switch (element.type) {
        case FountainElementType::sceneHeading:
            ++counts.scenes;
            break;
        case FountainElementType::character:
            names.insert(CueName::of(element.text));
            break;
        case FountainElementType::note:
        case FountainElementType::boneyard:
            if (!QStringView(element.text).trimmed().isEmpty())
                ++counts.notes;
            continue;
        default:
            break;
        }
        // The cheap search decides whether the inline formatter runs at all; the formatter then
        // decides how many openings are real notes.
        if (holdsNoteOpening(element.text))
            counts.notes += FountainInlineFormatter::notes(element.text).size();
    }
    counts.characters = names.size();
    return counts;
}

void FileLimits::checkCounts(const ScriptCounts &counts, const QString &fileName, const ScriptCounts &limits,
                             bool documents)
{
    const QLocale locale = QLocale::system();
    const QString opened = documents ? QStringLiteral("documents") : QStringLiteral("scripts");
    const auto check = [&](qsizetype count, qsizetype limit, const QString &what) {
        // A count equal to the limit passes: with a limit of 20000, 20000 scenes are accepted and
        // 20001 throw.
        if (count <= limit)
            return;
        // One arg call with all five texts fills the places in a single pass, so a "%2" inside the
        // file name is left as it stands.
        throw FileLimitError(QStringLiteral("\u201c%1\u201d holds %2 %3. Tolvex opens %4 of up to %5 %3.")
                                 .arg(fileName, locale.toString(count), what, opened, locale.toString(limit)));
    };
    check(counts.scenes, limits.scenes, QStringLiteral("scenes"));
    check(counts.notes, limits.notes, QStringLiteral("notes"));
    check(counts.characters, limits.characters, QStringLiteral("speaking characters"));
}

void FileLimits::checkScriptCounts(const ParsedFountain &parsed, const QString &fileName, const ScriptCounts &limits,
                                   bool documents)
{
    checkCounts(ScriptCounts::of(parsed), fileName, limits, documents);
}

ScriptCounts FileLimits::checkScriptBodyCounts(const QString &body, const QString &fileName,
                                               const ScriptCounts &limits, bool documents)
{
    const ScriptCounts counts = ScriptCounts::of(FountainParser::parseBody(body));
    checkCounts(counts, fileName, limits, documents);
    return counts;
}

ScriptCounts FileLimits::checkScriptBodyCounts(const QString &body, const QString &fileName,
                                               const ScriptCounts &limits, bool documents,
                                               const std::optional<CountedBody> &known)
{
    // The counts are those of the text: the same text counts the same, whatever limits it was
    // held to before.
    if (!known || known->body != body)
        return checkScriptBodyCounts(body, fileName, limits, documents);
    checkCounts(known->counts, fileName, limits, documents);
    return known->counts;
}

} // namespace tolvex
