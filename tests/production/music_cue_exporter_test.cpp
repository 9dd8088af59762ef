// The music cue sheet in Markdown and CSV: the count summary, the empty register, blank fields
// and the whole sheet against golden files.
#include "production/music_cue_exporter.h"

#include "json_fixture.h"
#include "register_golden.h"

#include <gtest/gtest.h>

using namespace tolvex;
using namespace tolvex::testing;

namespace {

// Builds cue registers in memory and compares what MusicCueExporter makes of them with the exact
// text expected. The bare cue made here is the base of both list builders below, and the tests
// pass their lists straight to the static summary, markdown and csv calls. Short results are
// spelled out in the tests, while the four-cue register is compared with stored files.
MusicCue cue(MusicCueKind kind, const QString &title = QString())
{
    MusicCue c;
    c.kind = kind;
    c.title = title;
    return c;
}

QList<MusicCue> kinds(std::initializer_list<MusicCueKind> list)
{
    QList<MusicCue> cues;
    for (const MusicCueKind kind : list)
        cues.append(cue(kind));
    return cues;
}

// Each cue carries a different mix of filled, blank and unset fields, and the golden sheets hold
// the result, so a change here needs both files updated.
QList<MusicCue> fixtureRegister()
{
    MusicCue lantern = cue(MusicCueKind::named, QStringLiteral("Lantern Song, Part 2"));
    lantern.artist = QStringLiteral("Mara Vell");
    lantern.diegetic = true;
    lantern.clearanceStatus = QStringLiteral("Requested");
    // The quotes and the line break oblige a CSV writer to quote this field and double the inner
    // quotes; the comma in the title calls for quoting too.
    lantern.notes = QStringLiteral(" Needs \"sync\" and master\nboth");
    lantern.sceneRefs = {QStringLiteral("12"), QStringLiteral("14A")};
    lantern.sourcePhrase = QStringLiteral("The jukebox plays \u201cLantern Song\u201d");

    MusicCue hum = cue(MusicCueKind::lyric, QStringLiteral("Blue Hour"));
    hum.diegetic = false;
    hum.notes = QStringLiteral("   ");
    hum.sceneRefs = {QStringLiteral("3")};
    hum.sourcePhrase = QStringLiteral("She hums \u201cBlue Hour\u201d to herself");

    MusicCue radio = cue(MusicCueKind::genreCue);
    radio.artist = QStringLiteral("  ");
    radio.sceneRefs = {QStringLiteral("5")};
    radio.sourcePhrase = QStringLiteral("A radio plays jazz");

    MusicCue byHand = cue(MusicCueKind::named, QStringLiteral("*Night* Train"));
    byHand.clearanceStatus = QStringLiteral("Cleared");
    return {lantern, hum, radio, byHand};
}

} // namespace

TEST(MusicCueExport, Summary)
{
    using K = MusicCueKind;
    // Kinds come out as named, lyric, genre whatever the input order, and a kind with no cues is
    // left out. Genre, lyric, genre, named gives 1 named, 1 lyric, 2 genre cues; "named" takes no
    // plural s.
    const struct
    {
        QList<MusicCue> cues;
        QString summary;
    } cases[] = {
        {{}, QStringLiteral("0 cues")},
        {kinds({K::genreCue}), QStringLiteral("1 cue \u2014 1 genre cue")},
        {kinds({K::named, K::lyric, K::named, K::named}), QStringLiteral("4 cues \u2014 3 named \u00b7 1 lyric")},
        {kinds({K::lyric, K::lyric}), QStringLiteral("2 cues \u2014 2 lyrics")},
        {kinds({K::genreCue, K::lyric, K::genreCue, K::named}),
         QStringLiteral("4 cues \u2014 1 named \u00b7 1 lyric \u00b7 2 genre cues")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MusicCueExporter::summary(c.cues), c.summary);
}

TEST(MusicCueExport, EmptyRegister)
{
    EXPECT_EQ(MusicCueExporter::markdown({}, TitlePageInfo()),
              QStringLiteral("# Music Cues\n\n*No music cues yet. Confirm detected cues from the Music Cues scan, "
                             "then add clearance details.*"));
    // The header row stands even with no cues, and no line break follows it.
    EXPECT_EQ(MusicCueExporter::csv({}),
              QStringLiteral("Title,Artist,Type,Diegetic,Scenes,Clearance Status,Notes,Detected Phrase"));
}

TEST(MusicCueExport, UntitledCueSectionAndPrompts)
{
    MusicCue genre = cue(MusicCueKind::genreCue);
    // Two spaces count as blank in Markdown, which drops the notes line, but the CSV row keeps
    // them as its seventh of eight fields.
    genre.notes = QStringLiteral("  ");
    EXPECT_EQ(MusicCueExporter::markdown({genre}, TitlePageInfo()),
              QStringLiteral("# Music Cues\n\n*1 cue \u2014 1 genre cue. Clearance status is yours to fill; no sync "
                             "costs are estimated (rates are negotiated per project).*\n\n"
                             "## (untitled genre cue)\n- **Type**: Genre cue\n- **Artist**: \u2014 (enter)\n"
                             "- **Diegetic**: \u2014 (enter)\n- **Clearance**: \u2014 (enter)\n"));
    EXPECT_EQ(MusicCueExporter::csv({genre}),
              QStringLiteral("Title,Artist,Type,Diegetic,Scenes,Clearance Status,Notes,Detected Phrase\n"
                             ",,Genre cue,,,,  ,"));
}

TEST(MusicCueExport, MatchesGoldenSheets)
{
    TitlePageInfo page;
    page.title = QStringLiteral("The _Long_ Kitchen");
    page.author = QStringLiteral("Mara **Lind**");
    const QString markdown = MusicCueExporter::markdown(fixtureRegister(), page);
    const QString csv = MusicCueExporter::csv(fixtureRegister());
    // Both sheets are written before the comparisons, so the new output is handed over even when
    // one differs.
    writeGoldenForReview(QStringLiteral("music_cues.md"), markdown);
    writeGoldenForReview(QStringLiteral("music_cues.csv"), csv);
    EXPECT_EQ(markdown, registerGolden(QStringLiteral("music_cues.md")));
    EXPECT_EQ(csv, registerGolden(QStringLiteral("music_cues.csv")));
}
