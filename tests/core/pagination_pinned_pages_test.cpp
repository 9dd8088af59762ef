// The pages of every corpus script, and of a script made of the shapes that are cut over pages,
// pinned by a digest of everything their items hold but ids: a change to how pages are cut, made
// for speed, must leave every page as it was, whether the elements are measured on one thread or
// several. Where a change of the parse moves a script's pages, its elements digest says so; the
// failure prints the row to pin once the new pages are checked.
#include "core/fountain_parser.h"
#include "core/pagination_engine.h"

#include "corpus.h"

#include <QCryptographicHash>
#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>

namespace tolvex {
namespace {

// Puts the length before the text so that neighbouring strings cannot run together: "ab" then "c"
// feeds 2, ab, 1, c, while "a" then "bc" feeds 1, a, 2, bc. The length counts UTF-8 bytes, not
// characters. A null string and an empty one feed the same, a length of 0.
void feed(QCryptographicHash &hash, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    const qint64 size = bytes.size();
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(&size), sizeof size));
    hash.addData(bytes);
}

// A number goes in as eight raw bytes, so an int flag and a 64-bit offset take the same room in
// the digest.
void feed(QCryptographicHash &hash, qint64 value)
{
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(&value), sizeof value));
}

// Feeds the fields in a fixed order and calls itself for the elements of dual columns. The digests
// rest on that order: adding, dropping or moving a field changes the pinned rows even if no page
// has moved.
void feed(QCryptographicHash &hash, const FountainElement &element)
{
    feed(hash, qint64(element.type));
    feed(hash, element.text);
    // The flag keeps a missing scene number apart from an empty one, as both feed the same text.
    feed(hash, element.sceneNumber ? 1 : 0);
    feed(hash, element.sceneNumber.value_or(QString()));
    feed(hash, element.dual ? 1 : 0);
    // A missing level feeds -1, as does each end of a missing source range, so absence is not
    // mistaken for 0.
    feed(hash, element.level.value_or(-1));
    feed(hash, element.sourceRange ? element.sourceRange->start : -1);
    feed(hash, element.sourceRange ? element.sourceRange->end : -1);
    for (const auto &column : {element.left, element.right}) {
        // A missing column feeds -1 and an empty one 0. The size also marks where the left column
        // stops, so a part moved from the end of the left to the start of the right changes the
        // digest.
        feed(hash, column ? qint64(column->size()) : -1);
        if (column) {
            for (const FountainElement &part : *column)
                feed(hash, part);
        }
    }
}

// Keeps 16 hex digits, the first 64 of SHA-1's 160 bits, which keeps a table row short. The pinned
// digests have this length, so another length here would match none of them.
QString digestOf(const QCryptographicHash &hash)
{
    return QString::fromLatin1(hash.result().toHex().left(16));
}

QString elementsDigest(const std::vector<FountainElement> &elements)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const FountainElement &element : elements)
        feed(hash, element);
    return digestOf(hash);
}

// Ids are left out since each run makes new ones. Of a title page only its presence goes in, not
// its words.
QString pagesDigest(const std::vector<PaginatedPage> &pages)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const PaginatedPage &page : pages) {
        feed(hash, page.titlePage ? 1 : 0);
        // The item count marks where a page ends: four items cut as 3 and 1 feed other numbers
        // than the same four cut as 2 and 2, so a moved cut shows even when no text changes.
        feed(hash, qint64(page.items.size()));
        for (const PaginatedItem &item : page.items) {
            feed(hash, item.sceneIndex.value_or(-1));
            feed(hash, item.element);
        }
    }
    return digestOf(hash);
}

/// What a script's pages were when pinned.
struct Pinned
{
    // The key the test finds a row by. The made script has no path, so its row carries "(shapes
    // over pages)" here.
    QString script;     ///< its path under the corpus root
    QString elements;   ///< the parse they were cut from
    QString pages;      ///< notes left out
    // The same cut with notes asked for. It equals pages where asking changes nothing; in the row
    // for fdx/aw-test-header_note.fountain the two differ.
    QString withNotes;
};

/// A script of the shapes that are cut over pages, each after action of every height from none
/// to a page, so that the cuts fall at every point of a page: speeches with and without sentence
/// ends, asides, lyrics, dual dialogue taller than a page, emphasis and notes over the cut, and
/// elements long enough to be read a window at a time.
QString shapesOverPages()
{
    // The question mark gives the speech a sentence end every 45 characters, 70 times over, 3,150
    // in all with the emphasis marks.
    const QString sentence = u"Is this _one_ sentence of the *long* speech? "_qs;
    QString speech;
    for (int n = 0; n < 70; ++n)
        speech += sentence;
    // No sentence ends here: 90 repeats of 16 characters, 1,440 in all, with no full stop to cut
    // at.
    QString endless;
    for (int n = 0; n < 90; ++n)
        endless += u"and on and *on* "_qs;
    // Single line ends keep these 120 lines in one action, more than two pages of 54 lines. The
    // notes are part of the action's text rather than elements of their own, and the pinned row
    // has the same digest for both settings.
    QString action;
    for (int n = 0; n < 120; ++n)
        action += u"The line %1 of **action** [[with a note]] goes on.\n"_qs.arg(n);
    QString lyrics;
    for (int n = 0; n < 70; ++n)
        lyrics += u"~La la la line %1\n"_qs.arg(n);
    // 900 sentences of 66 to 68 characters come to about 61,000 characters, in one paragraph with
    // no line end in it.
    QString windowed;
    for (int n = 0; n < 900; ++n)
        windowed += u"A very long paragraph that _goes_ on over many pages, sentence %1. "_qs.arg(n);

    // The blank line closes the title page, so the body starts at the first heading.
    QString text = u"Title: Shapes\n\n"_qs;
    // Ten rounds, from 0 to 54 lines in steps of 6. The growing filler pushes the same shapes
    // further down each time, so that a shape meets the page's end at different points of itself.
    for (int lines = 0; lines <= 54; lines += 6) {
        text += u"INT. ROOM %1 - DAY\n\n"_qs.arg(lines);
        for (int n = 0; n < lines; ++n)
            text += u"Filler %1.\n"_qs.arg(n);
        // The line end in front gives the blank line that a cue needs above it; without it ANNA
        // would be read as one more line of filler.
        text += u"\nANNA\n(quietly)\n"_qs + speech + u"\n(louder)\nAnd more. Much more.\n\n"_qs;
        text += u"BEN\n"_qs + endless + u"\n\n"_qs;
        // The caret after DORA sets her speech beside CARL's as dual dialogue, a column with
        // sentence ends next to one without.
        text += u"CARL\n"_qs + speech + u"\n\nDORA ^\n"_qs + endless + u"\n\n"_qs;
        // Each line of action already has its line end, so the one added here makes the blank line
        // that parts it from the lyrics.
        text += action + u"\n"_qs;
        text += lyrics + u"\n"_qs;
        text += u"EXT. A HEADING SO LONG THAT IT RUNS OVER SEVERAL LINES OF THE PAGE %1 AND THEN SOME MORE "
                u"WORDS TO FILL IT OUT - NIGHT\n\n"_qs.arg(lines);
    }
    // The long paragraph comes twice: right under a cue it is a speech, and after a blank line it
    // is action, so both kinds are tried at that length.
    text += u"ELSA\n"_qs + windowed + u"\n\n"_qs + windowed + u"\n\n"_qs;
    return text;
}

// Each script is parsed once and cut six times: with notes left out and asked for, and each of
// these on one thread, with the finest split and with the default one. The one-thread cut is the
// reference. The others must match it, and it in turn must match the pinned row, which is compared
// only when the parse is unchanged.
TEST(PaginationPinnedPages, EveryScriptKeepsItsPagesHoweverItIsMeasured)
{
    // Pinned from the pages as cut one element at a time.
    const Pinned pinned[] = {
        {"fdx/aw-test-header_note.fountain", "7cf22cbd6d2b7003", "4828a147d4e297d9", "e1fe1de87e014858"},
        {"fdx/aw-test-note.fountain", "855ea633b256e18c", "b3d4390d7099f927", "b3d4390d7099f927"},
        {"fdx/aw-test-synopsis.fountain", "831687d72e9c1ab6", "4828a147d4e297d9", "4828a147d4e297d9"},
        {"fdx/rsdoiel-sample-01.fountain", "10fc3f80ace8b5d1", "e5c49f5a69bd2a47", "e5c49f5a69bd2a47"},
        {"fdx/rsdoiel-sample-02.fountain", "f0305b6ad8d8c674", "c3702fabc339e909", "c3702fabc339e909"},
        {"fdx/rsdoiel-sample-03.fountain", "c9b52ab004a69bca", "64cc03579f8d4cd6", "64cc03579f8d4cd6"},
        {"fdx/rsdoiel-sample-04.fountain", "f5cf4041d5049075", "ef8415c0696f1d33", "ef8415c0696f1d33"},
        {"fdx/rsdoiel-sample-05.fountain", "d3ab07dca1f5bd2a", "2648631eb112e83b", "2648631eb112e83b"},
        {"fdx/rsdoiel-sample-06.fountain", "7768ebc49388f288", "a67eb646831070ac", "a67eb646831070ac"},
        {"fountain/aw-samples-brick_and_steel.fountain", "5caa18628e91939f", "c05dca84bb5af213", "c05dca84bb5af213"},
        {"fountain/aw-samples-my_living_memory.fountain", "9eefa3278b6eabb9", "25f4e607e5770638", "25f4e607e5770638"},
        {"fountain/aw-samples-printing_trouble.fountain", "b61430dcf0fb22e3", "cdc9672651ba0219", "cdc9672651ba0219"},
        {"fountain/aw-test-client.fountain", "045aab7896a8c6e1", "cfdeaf5dce4894dc", "cfdeaf5dce4894dc"},
        {"fountain/aw-test-cyrillic.fountain", "5531ad763afb23b1", "d9249f6de1392c7c", "d9249f6de1392c7c"},
        {"fountain/aw-test-jp.fountain", "74380a3fc331fee3", "748afbb502d14fc5", "748afbb502d14fc5"},
        {"fountain/aw-test-sc.fountain", "0592c3f51ccf0c72", "2d1efce38e77644a", "2d1efce38e77644a"},
        {"fountain/aw-test-test.fountain", "34096a1ffacf25ee", "166071e30541cd04", "166071e30541cd04"},
        {"fountain/eb-cyber_bob-Cyber_Bob_ep00001.fountain", "5bb6c5ada7e68c6f", "9dcdc957f5a72370", "2d78178d6cc8cbc5"},
        {"fountain/eb-cyber_bob-Cyber_Bob_ep00003.fountain", "263a9b43c66386f0", "9a3e879058861cd0", "ac4985f933b71da2"},
        {"fountain/eb-cyber_bob-Cyber_Bob_epAsparagusConcrete.fountain", "72e059cb061d671a", "22a41bf04ed8d661", "22a41bf04ed8d661"},
        {"fountain/eb-cyber_bob-Cyber_Bob_epEighteenBoogersOfDeath.fountain", "a4be90526e945933", "1594832d4f3017be", "1594832d4f3017be"},
        {"fountain/eb-cyber_bob-Cyber_Bob_epLocalTransDimensionalRift.fountain", "a7937e4ec2cc4ed2", "725d37ca42f1051b", "725d37ca42f1051b"},
        {"fountain/eb-cyber_bob-Cyber_Bob_epReconfigurePantsForFlight.fountain", "81dc084174af9588", "f1dac04b20414dcd", "f1dac04b20414dcd"},
        {"fountain/eb-cyber_bob-Cyber_Bob_epSithSuperInformalLanguage.fountain", "3592a731c1536c7d", "3d334add8aa84a9a", "3d334add8aa84a9a"},
        {"fountain/eb-cyber_bob-Cyber_Bob_epTalkADinosaurOutOfEatingYou.fountain", "54995ec75dab4a19", "9f2e6f3c277e218a", "9f2e6f3c277e218a"},
        {"fountain/eb-cyber_bob-Cyber_Bob_epWinDebateAgainstLincoln.fountain", "fd930620c00936cc", "7ee162abce15539d", "22dbb209133e9a9f"},
        {"fountain/eb-screenplay_template.fountain", "9d6088eb7515b2ac", "2d170d2ba3746a2b", "77c587b8981ed243"},
        {"fountain/eb-the_pulpit-pulpit__fire.fountain", "63f4cc51034a9d45", "8b226c33595047f4", "8b226c33595047f4"},
        {"fountain/eb-various-ASCENT_TO_GURU_PEAK.fountain", "459e09c9f601928b", "b9700474e39460f7", "b9700474e39460f7"},
        {"fountain/eb-various-As_I_Am_a_Cat_I_Eat_Mice.fountain", "513ec9d1526ff398", "94cfc0074fff3f9c", "94cfc0074fff3f9c"},
        {"fountain/eb-various-THE_PLASTIC_SOUL_OF_A_NOTE.fountain", "ddf8cc3c910da295", "c83872aceaa4a3ee", "c83872aceaa4a3ee"},
        {"long-120.fountain", "6b9727cf86f043ab", "916100763e7d15c6", "9432bea1f45e4198"},
        {"long-300.fountain", "141ac55acc6f3de4", "efe0e52d5e87a0e8", "6089f698c8142395"},
        {"real-world/fountain/citepeur-script.fountain", "ff6af4499560f2b9", "175d6ef932eba543", "175d6ef932eba543"},
        {"real-world/fountain/eb-various-THE_LIBRARY_FREAK-OUT.fountain", "86609a4b90a50f61", "dd30d713e6db877c", "8d61f72b3bd233a6"},
        {"real-world/fountain/euripides-sample.fountain", "3a72778f6dd38fdc", "d18db60b98243649", "d18db60b98243649"},
        {"real-world/fountain/fountainpy-coffee_shop.fountain", "5c600e78a6bfbfd9", "f2cdb78437c93b38", "5b11161e57e0b89b"},
        {"real-world/fountain/fountainpy-simple_script.fountain", "5f040aaec9a0279d", "4c2263546d79ada6", "4c2263546d79ada6"},
        {"real-world/fountain/gabcasanova-oasis.fountain", "fd4fd8ebedfc109d", "4cd05c19a370f95b", "4cd05c19a370f95b"},
        {"real-world/fountain/glasseyes-script.fountain", "1806e79fe4d25eb2", "147efca9c9c1df47", "147efca9c9c1df47"},
        {"real-world/fountain/helens-pilot.fountain", "4c0453c331124f72", "ba221c150c548515", "ba221c150c548515"},
        {"real-world/fountain/helens-todo.fountain", "35b2f8c045392cb0", "43a658d357567904", "43a658d357567904"},
        {"real-world/fountain/joswell-callback.fountain", "c9b11a88d4bc9196", "7d6bc2ab6a0adaf4", "7d6bc2ab6a0adaf4"},
        {"real-world/fountain/kazuya-undercontrol-ja.fountain", "a6355940f6015fb3", "a76a1d8601daf2de", "a76a1d8601daf2de"},
        {"real-world/fountain/kolya-dirtydancing-de.fountain", "8b79b57ca6283620", "920bc89245e562d6", "920bc89245e562d6"},
        {"real-world/fountain/mreider-half-credit.fountain", "6d977fd99a0e1c20", "d1da81a089787498", "d1da81a089787498"},
        {"real-world/fountain/nfountain-sample.fountain", "585bcb27dc55d516", "6a102d11645f31e9", "6a102d11645f31e9"},
        {"real-world/fountain/nrb-complete_nonsense.fountain", "7f296406ceeb635d", "7306c27764879bd2", "7306c27764879bd2"},
        {"real-world/fountain/nrb-nemsis.fountain", "976defab548ef45e", "0a0458ff55855dae", "0a0458ff55855dae"},
        {"real-world/fountain/nrb-our-many-masks.fountain", "1017369c9fe83328", "df007f5eb0db5fff", "df007f5eb0db5fff"},
        {"real-world/fountain/parisyee-agony-draft6.fountain", "e35685a973c2f99a", "68c712e138403055", "68c712e138403055"},
        {"real-world/fountain/parisyee-agony-notes4.fountain", "0675a26261093167", "6ca3865e49a4c1f1", "6ca3865e49a4c1f1"},
        {"real-world/fountain/parisyee-saymyname-draft2.fountain", "48944008d4abd7ce", "2961df232923aa2e", "2961df232923aa2e"},
        {"real-world/fountain/parisyee-saymyname-shotlist1.fountain", "5295e1873db35910", "15aa9453a13cede3", "15aa9453a13cede3"},
        {"real-world/fountain/quarantineskit-script.fountain", "423655b150462ac3", "2813a3e16315fbb4", "4fb36fd407688016"},
        {"real-world/fountain/screenjson-test.fountain", "edd19d66f8767fa0", "168c7ffff7b60509", "168c7ffff7b60509"},
        {"real-world/fountain/screenplain-Big-Fish.fountain", "edfbd49491b9e6e0", "e28e036ba4bd9a64", "e28e036ba4bd9a64"},
        {"real-world/fountain/screenplain-The-Last-Birthday-Card.fountain", "faeb5fd81cc79a18", "11ab2f5869759528", "11ab2f5869759528"},
        {"real-world/fountain/screenplain-t-dialogue-with-blank-line.fountain", "d18f85d7cb738864", "85adc7b6c0f546d3", "85adc7b6c0f546d3"},
        {"real-world/fountain/screenplain-t-dual-dialogue.fountain", "a586865b04a74d7e", "7a0aba68a12824b6", "7a0aba68a12824b6"},
        {"real-world/fountain/screenplain-t-extended-characters.fountain", "7d131085835b34a0", "83bc63207feed6d2", "83bc63207feed6d2"},
        {"real-world/fountain/screenplain-t-forced-transition.fountain", "cbe2a850d117b23a", "6d267861b2fbbe88", "6d267861b2fbbe88"},
        {"real-world/fountain/screenplain-t-indentation.fountain", "bc5639da8a5d97a2", "364adab2d10581c5", "364adab2d10581c5"},
        {"real-world/fountain/screenplain-t-notes.fountain", "1745935454f63d92", "192bef295b57cea4", "a36baba97d486f10"},
        {"real-world/fountain/screenplain-t-page-break.fountain", "14843b863bed8fdb", "406499d00656b291", "406499d00656b291"},
        {"real-world/fountain/screenplain-t-scene-numbers.fountain", "732f74f2605ff64b", "6fd35cc0cb14fd37", "6fd35cc0cb14fd37"},
        {"real-world/fountain/screenplain-t-sections.fountain", "bab5067e29689d5d", "22cb6d4161bca6d5", "22cb6d4161bca6d5"},
        {"real-world/fountain/screenplain-t-simple.fountain", "76b50dfdf39b3b77", "24b0b7d545345c17", "24b0b7d545345c17"},
        {"real-world/fountain/screenplain-t-title-page.fountain", "6bdecca31783e512", "df17509e89d82d58", "df17509e89d82d58"},
        {"real-world/fountain/screenplain-t-utf-8-bom.fountain", "485dab138e5ce6b5", "5695ec3ff8ceb9b3", "5695ec3ff8ceb9b3"},
        {"real-world/fountain/scripttool-sample-07.fountain", "373757217d346106", "d91614a4d32ca647", "d91614a4d32ca647"},
        {"real-world/fountain/scripttool-testplay-01.fountain", "2291ccd667d73082", "1463c2a94c29b280", "1463c2a94c29b280"},
        {"real-world/fountain/scripttool-testplay-02.fountain", "6037371cd08611f1", "34b5f31f4c758348", "34b5f31f4c758348"},
        {"real-world/fountain/seporaitis-recycling.fountain", "dbe491ec719fd41e", "a201745c1401f383", "a201745c1401f383"},
        {"real-world/fountain/smallbot-dawn.fountain", "192b9f3921724d10", "9c9547677f0af89b", "9c9547677f0af89b"},
        {"real-world/fountain/viraatdas-great-trade.fountain", "e9a32fe5099deb3b", "604237f9f8dae1fc", "604237f9f8dae1fc"},
        {"real-world/fountain/wiseanser-script.fountain", "df5391870c4dbd13", "58896cae64a7dc21", "58896cae64a7dc21"},
        {"real-world/fountain/xe-prepare-unforeseen.fountain", "06e6cf61d778ca37", "5823b9819c3bd9e2", "5823b9819c3bd9e2"},
        {"real-world/fountain/zefurtif-hano-old.fountain", "8e4caebc546c9da4", "b814c2ce9480c8c0", "b814c2ce9480c8c0"},
        {"(shapes over pages)", "3427cb9dad6f7af5", "faa020ed91d2cf1d", "faa020ed91d2cf1d"},
    };

    struct Script
    {
        QString name;
        QString text;
    };
    std::vector<Script> scripts;
    const QDir root(testsupport::corpusDir());
    for (const QString &path : testsupport::corpusFiles(QString(), {u"*.fountain"_qs}))
        scripts.push_back({root.relativeFilePath(path), testsupport::corpusText(path)});
    scripts.push_back({u"(shapes over pages)"_qs, shapesOverPages()});

    const ParallelSplit fine{0, 1, std::numeric_limits<size_t>::max(), 1};
    for (const Script &script : scripts) {
        // Adds the script's name to each failure in this round, as the messages about splits and
        // changed pages do not carry it.
        SCOPED_TRACE(script.name.toStdString());
        const ParsedFountain parsed = FountainParser::parse(script.text);
        // The two page digests start empty and are filled in the loop over notes, so the row can
        // be built only after both passes.
        Pinned now{script.name, elementsDigest(parsed.elements), {}, {}};
        for (const bool notes : {false, true}) {
            const auto alone =
                PaginationEngine::paginate(parsed.elements, parsed.titlePage, PageGeometry{}, notes, ParallelSplit::never());
            (notes ? now.withNotes : now.pages) = pagesDigest(alone);
            // Measured ahead on helpers, cut as finely as it can be and as the callers cut it.
            EXPECT_EQ(pagesDigest(PaginationEngine::paginate(parsed.elements, parsed.titlePage, PageGeometry{}, notes,
                                                             fine)),
                      pagesDigest(alone))
                << "notes " << notes;
            EXPECT_EQ(pagesDigest(PaginationEngine::paginate(parsed.elements, parsed.titlePage, PageGeometry{}, notes)),
                      pagesDigest(alone))
                << "notes " << notes;
        }
        // Laid out as a line of the table, ready to paste. Passing the four strings in one arg
        // call fills the places in a single pass, so a percent sign in a script's name is not
        // taken for a place.
        const QString row = u"{\"%1\", \"%2\", \"%3\", \"%4\"},"_qs.arg(script.name, now.elements, now.pages,
                                                                            now.withNotes);
        const auto found = std::find_if(std::begin(pinned), std::end(pinned),
                                        [&](const Pinned &pin) { return pin.script == script.name; });
        // ADD_FAILURE records the failure and goes on, so one run prints the rows of all unpinned
        // scripts. The continue is needed because found points past the table and must not be read
        // below.
        if (found == std::end(pinned)) {
            ADD_FAILURE() << "no pages pinned; once they are checked, pin them:\n" << row.toStdString();
            continue;
        }
        // The page digests are fed from the same element fields, so a changed parse would be
        // likely to fail them too and blame the page cutting. Stopping here names the real cause.
        if (found->elements != now.elements) {
            ADD_FAILURE() << "the parse changed, so the pages may too; once they are checked, pin them again:\n"
                          << row.toStdString();
            continue;
        }
        // Reached only when the parsed elements are unchanged, so a difference comes from the
        // cutting, or from a title page that has come or gone, since the elements digest does not
        // cover it.
        EXPECT_EQ(now.pages, found->pages) << "the pages changed";
        EXPECT_EQ(now.withNotes, found->withNotes) << "the pages with notes changed";
    }
}

} // namespace
} // namespace tolvex
