/*
 * Finds music cues in a script's action text by label, quotation marks and word lists. detect
 * passes each action it is handed by forEachSceneAction to scanAction, which tries three readings
 * in order: a label line, quoted titles, and an untitled genre cue. A label line or any quoted
 * title ends the scan of that action, so the later readings see only what the earlier ones passed
 * over. The result list and the set of ids already seen are shared across the whole script, so the
 * list keeps scan order and drops repeats.
 */
#include "production/music_cue_detector.h"

#include "core/regex.h"
#include "core/text.h"
#include "production/register_scan.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace tolvex {

namespace {

// The excerpt cut with this limit also goes into the id of an untitled candidate, so changing it
// can change which genre cues count as repeats.
constexpr qsizetype kPhraseLimit = 160;

// containsAny looks for these anywhere in lower-cased text, without word boundaries. New entries
// must therefore be lower case, and phrases of several words work as they are.
const QStringList &musicVerbs()
{
    static const QStringList verbs{
        QStringLiteral("plays"),         QStringLiteral("playing"),        QStringLiteral("blares"),
        QStringLiteral("blaring"),       QStringLiteral("blasts"),         QStringLiteral("blasting"),
        QStringLiteral("hums"),          QStringLiteral("humming"),        QStringLiteral("sings"),
        QStringLiteral("singing"),       QStringLiteral("croons"),         QStringLiteral("crooning"),
        QStringLiteral("swells"),        QStringLiteral("thumps"),         QStringLiteral("pumps"),
        QStringLiteral("pipes in"),      QStringLiteral("kicks in"),       QStringLiteral("comes on"),
        QStringLiteral("on the radio"),  QStringLiteral("on the jukebox"), QStringLiteral("on the stereo"),
        QStringLiteral("over the speakers"), QStringLiteral("over the radio"),
    };
    return verbs;
}

const QStringList &musicNouns()
{
    static const QStringList nouns{
        QStringLiteral("music"), QStringLiteral("song"),  QStringLiteral("tune"),
        QStringLiteral("melody"), QStringLiteral("score"), QStringLiteral("anthem"),
        QStringLiteral("hymn"),  QStringLiteral("carol"), QStringLiteral("lullaby"),
    };
    return nouns;
}

// Stems cover several forms: "lullab" finds both "lullaby" and "lullabies". They only choose
// between lyric and named; a stem alone does not turn a quote into a cue.
const QStringList &singingStems()
{
    static const QStringList stems{QStringLiteral("sing"),  QStringLiteral("sung"),  QStringLiteral("hum"),
                                   QStringLiteral("croon"), QStringLiteral("chant"), QStringLiteral("lullab")};
    return stems;
}

/// One whole-word pattern per genre, in testing order. Only a to z count as word characters, so
/// "r&b" and "hip-hop" match as written and "pop" is not found inside "popcorn".
const std::vector<std::unique_ptr<Regex>> &genrePatterns()
{
    static const std::vector<std::unique_ptr<Regex>> patterns = [] {
        const char16_t *genres[] = {
            u"classic rock", u"rock", u"jazz", u"blues", u"hip-hop", u"hip hop", u"rap", u"country",
            u"pop", u"opera", u"samba", u"bossa nova", u"classical", u"punk", u"metal", u"folk",
            u"gospel", u"reggae", u"disco", u"soul", u"funk", u"r&b",
        };
        std::vector<std::unique_ptr<Regex>> compiled;
        for (const char16_t *genre : genres) {
            const QString pattern = QStringLiteral("(?<![a-z])") + Regex::escaped(QStringView(genre))
                                    + QStringLiteral("(?![a-z])");
            compiled.push_back(std::make_unique<Regex>(pattern));
        }
        return compiled;
    }();
    return patterns;
}

bool containsAny(const QString &text, const QStringList &entries)
{
    for (const QString &entry : entries) {
        if (text.contains(entry))
            return true;
    }
    return false;
}

// The text must already be lower-cased: the patterns are written in lower case and take only a to
// z as letters. Only a yes or no comes back, so which genre matched is not known to the caller.
bool hasGenre(const QString &lower)
{
    for (const auto &pattern : genrePatterns()) {
        if (pattern->contains(lower))
            return true;
    }
    return false;
}

QString trimmedOf(QStringView text, QStringView characters)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && characters.contains(text[begin]))
        ++begin;
    while (end > begin && characters.contains(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

struct TitleAndArtist
{
    QString title;
    QString artist;
};

/// The title and artist named on a one-line cue label ("SONG: Lantern Song by Mara Vell"), or
/// nothing when the element is not such a line or names no title.
std::optional<TitleAndArtist> labelledCue(const QString &text)
{
    static const Regex labelLine(
        QStringLiteral("^(?:SOURCE MUSIC|MUSIC CUE|NEEDLE DROP|MUSIC|SONG)\\s*[:\u2013\u2014-]\\s*(.+)$"),
        Regex::CaseInsensitive);
    static const Regex byArtist(QStringLiteral("\\s+by\\s+"), Regex::CaseInsensitive);
    static const Regex spacedDash(QStringLiteral("\\s+[\u2013\u2014-]\\s+"));
    static const QString trimmedCharacters = QStringLiteral(" .,;:\t\u201C\u201D\"'\u2019");

    const QString line = text.trimmed();
    const auto match = labelLine.firstMatch(line);
    if (!match)
        return std::nullopt;
    const QString rest = text::trimmed(match->captured(line, 1));
    QString title = rest;
    QString artist;
    // "by" is tried first and a dash only without it, so "Night - Day by Mara" gives the title
    // "Night - Day" and the artist "Mara". The dash needs space on both sides, which leaves a
    // hyphenated title whole.
    auto split = byArtist.firstMatch(rest);
    if (!split)
        split = spacedDash.firstMatch(rest);
    if (split) {
        title = rest.left(split->start);
        artist = rest.mid(split->end);
    }
    title = trimmedOf(title, trimmedCharacters);
    // A label followed only by quote marks or punctuation names no title; scanAction then goes on
    // to the other readings.
    if (title.isEmpty())
        return std::nullopt;
    return TitleAndArtist{title, trimmedOf(artist, trimmedCharacters)};
}

// The positions span the quotation marks too, with end just past the closing one, so the text from
// end on is what follows the quote.
struct QuotedTitle
{
    QString title;
    qsizetype start = 0;
    qsizetype end = 0;
};

QList<QuotedTitle> quotedTitles(const QString &text)
{
    static const Regex quoted(QStringLiteral("[\u201C\"]([^\u201C\u201D\"]{1,80})[\u201D\"]"));
    QList<QuotedTitle> titles;
    for (const Regex::Match &match : quoted.allMatches(text)) {
        const QString title = match.captured(text, 1).trimmed();
        if (!title.isEmpty())
            titles.append({title, match.start, match.end});
    }
    return titles;
}

/// Whether a word ending in a period stands before more of a name: an initial ("J.", "B.B.") or
/// a title ("Dr."). Any other such word ends the sentence, and the name with it.
bool periodGoesOnInName(const QString &word)
{
    static const QStringList titles{QStringLiteral("Dr."), QStringLiteral("Mr."), QStringLiteral("Mrs."),
                                    QStringLiteral("Ms."), QStringLiteral("St.")};
    if (titles.contains(word))
        return true;
    // The word must end in a period, which chopped removes. "B.B." leaves "B" and "B", both single
    // characters, so the name goes on; "Vell." leaves "Vell" and ends it.
    const QStringList pieces = word.chopped(1).split(u'.');
    return std::all_of(pieces.cbegin(), pieces.cend(), [](const QString &piece) { return piece.size() == 1; });
}

/// One to five capitalised words after a lower-case "by" in the text after a quote, up to the
/// end of the sentence they stand in.
QString artistAfterQuote(const QString &tail)
{
    static const Regex byArtist(QStringLiteral("\\bby\\s+((?:[\\p{Lu}][\\p{L}.&'\u2019\\-]*\\s*){1,5})"));
    static const QString trimmedCharacters = QStringLiteral(" .,;:-\u2019'\t\n");
    const auto match = byArtist.firstMatch(tail);
    if (!match)
        return {};
    QStringList name;
    // The pattern can run on into the next sentence: for " by Mara Vell. Anna dances." it captures
    // "Mara Vell. Anna". The loop stops after "Vell.", and the trim below removes its period.
    for (const QString &word : match->captured(tail, 1).simplified().split(QChar::Space, Qt::SkipEmptyParts)) {
        name << word;
        if (word.endsWith(u'.') && !periodGoesOnInName(word))
            break;
    }
    return trimmedOf(name.join(QChar::Space), trimmedCharacters);
}

void scanAction(const QString &text, const QString &sceneRef, const QString &heading,
                QList<MusicCueCandidate> &results, QSet<QString> &seen)
{
    const QString lower = text::lowercased(text);
    const bool musicVerb = containsAny(lower, musicVerbs());
    const bool musicNoun = containsAny(lower, musicNouns());
    const bool singing = containsAny(lower, singingStems());
    // The id holds scene, kind and title, so a song repeated in one scene keeps its first artist
    // and phrase, while the same song in another scene is a candidate of its own.
    const auto append = [&](MusicCueKind kind, const QString &title, const QString &artist) {
        MusicCueCandidate candidate{sceneRef, heading, kind, title, artist, sourcePhraseExcerpt(text, kPhraseLimit),
                                    DetectionSource::deterministic};
        const QString id = candidate.id();
        if (seen.contains(id))
            return;
        seen.insert(id);
        results.append(std::move(candidate));
    };

    if (const auto labelled = labelledCue(text)) {
        append(MusicCueKind::named, labelled->title, labelled->artist);
        return;
    }

    const QList<QuotedTitle> quotes = quotedTitles(text);
    if (!quotes.isEmpty()) {
        const bool musicContext = musicVerb || musicNoun;
        for (qsizetype i = 0; i < quotes.size(); ++i) {
            // Each tail stops at the next quote, so an artist goes to the title just before it: in
            // "Harbor Lights" and "Low Tide" by Mara Vell, only the second title gets the artist.
            const qsizetype tailEnd = i + 1 < quotes.size() ? quotes[i + 1].start : text.size();
            const QString artist = artistAfterQuote(text.mid(quotes[i].end, tailEnd - quotes[i].end));
            // A quote needs a music verb, a music noun or an artist after it. A sign that reads
            // "No Entry" has none of them and gives nothing.
            if (!musicContext && artist.isEmpty())
                continue;
            append(singing ? MusicCueKind::lyric : MusicCueKind::named, quotes[i].title, artist);
        }
        // Returns even when no quote was kept, so an action with a quoted title never yields a
        // genre cue.
        return;
    }

    // "Jazz plays softly" has a verb and a genre and becomes a cue; a noun or genre without a verb
    // does not.
    if (musicVerb && (musicNoun || hasGenre(lower)))
        append(MusicCueKind::genreCue, QString(), QString());
}

} // namespace

QList<MusicCueCandidate> MusicCueDetector::detect(const ParsedFountain &script)
{
    QList<MusicCueCandidate> results;
    QSet<QString> seen;
    forEachSceneAction(script, [&](const QString &text, const QString &sceneRef, const QString &heading) {
        scanAction(text, sceneRef, heading, results, seen);
    });
    return results;
}

} // namespace tolvex
