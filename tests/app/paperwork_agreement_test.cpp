// The production paperwork agrees with itself on real scripts: for every shooting day, the cast a
// call sheet calls is the cast the day out of days marks working that day, with scenes that repeat
// a heading each on their own day.
#include "app/window/actions/schedule_paperwork.h"
#include "app/workspace/derived_data.h"
#include "app/workspace/report_cast_rows.h"
#include "document/fdx_importer.h"
#include "document/file_node.h"
#include "document/tolvex_document.h"
#include "output/markdown_pdf_renderer.h"
#include "output/report_theme.h"
#include "production/breakdown_override_data.h"
#include "production/call_sheet.h"
#include "production/call_sheet_exporter.h"
#include "production/dod_grid.h"
#include "production/master_schedule.h"
#include "production/scene_key.h"
#include "production/schedule_builder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tolvex {
namespace {

struct CorpusScript
{
    QString name;
    TolvexDocument document;
};

std::vector<CorpusScript> corpusScripts()
{
    std::vector<CorpusScript> scripts;
    const QDir corpus(QStringLiteral(TOLVEX_CORPUS_DIR));
    QStringList fountains;
    for (const QString &name : QDir(corpus.filePath("fountain")).entryList({"*.fountain"}, QDir::Files, QDir::Name))
        fountains << corpus.filePath("fountain/" + name);
    fountains << corpus.filePath("long-120.fountain") << corpus.filePath("long-300.fountain");
    for (const QString &path : fountains) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        scripts.push_back({QFileInfo(path).fileName(), TolvexDocument::fromText(QString::fromUtf8(file.readAll()))});
    }
    for (const QString &name : QDir(corpus.filePath("fdx")).entryList({"*.fdx"}, QDir::Files, QDir::Name)) {
        try {
            const ImportPayload payload = FDXImporter::importFile(FileNode::readFrom(corpus.filePath("fdx/" + name)));
            TolvexDocument document = TolvexDocument::fromText(QString());
            document.text = payload.scriptBody;
            document.titlePage = payload.titlePage;
            scripts.push_back({name, document});
        } catch (const std::exception &) {
            // A script the importer refuses has no paperwork to compare.
        }
    }
    return scripts;
}

/// A schedule a first AD might rough out: scenes spread over the days so that scenes repeating a
/// heading land on different days, one scene in ten left unscheduled and one scene shot over two
/// days.
Schedule roughSchedule(const QList<SceneKey> &keys)
{
    Schedule schedule;
    const qsizetype dayCount = std::max<qsizetype>(1, keys.size() / 4);
    for (qsizetype d = 0; d < dayCount; ++d) {
        ShootDay day;
        day.label = QStringLiteral("Day %1").arg(d + 1);
        schedule.days << day;
    }
    ShootDay unscheduled;
    unscheduled.label = ShootDay::unscheduledLabel();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (i % 10 == 9)
            unscheduled.sceneRefs << keys[i];
        else
            schedule.days[(i * 7) % dayCount].sceneRefs << keys[i];
    }
    if (dayCount > 1 && !keys.isEmpty())
        schedule.days.back().sceneRefs << keys.front();
    schedule.days << unscheduled;
    return schedule;
}

TEST(PaperworkAgreement, CallSheetsCallTheCastTheDayOutOfDaysMarksWorking)
{
    const std::vector<CorpusScript> scripts = corpusScripts();
    ASSERT_GE(scripts.size(), 20u) << "the corpus is missing";
    for (const CorpusScript &script : scripts) {
        TolvexDocument document = script.document;
        DerivedData derived;
        derived.rebuild(document);
        const QList<SceneKey> keys = SceneKey::keysForScenes(derived.breakdownsWithOverrides);
        if (keys.isEmpty())
            continue;
        document.schedule = roughSchedule(keys);
        // An alias folds onto its character in both reports.
        if (derived.characters.size() >= 2)
            document.castProfiles[derived.characters[1].first].aliasOf = derived.characters[0].first;

        const CallSheet sheet = SchedulePaperwork::callSheets(derived, document);
        const DODGrid dood = SchedulePaperwork::dayOutOfDays(derived, document);
        ASSERT_EQ(qint64(sheet.days.size()), dood.dayCount) << script.name.toStdString();

        for (size_t day = 0; day < sheet.days.size(); ++day) {
            std::set<QString> called;
            for (const CallSheetCastGroup &group : sheet.days[day].castByTier)
                called.insert(group.names.cbegin(), group.names.cend());
            std::set<QString> working;
            for (const DODRow &row : dood.rows) {
                if (isWorking(row.status(qint64(day))))
                    working.insert(row.performerName);
            }
            EXPECT_EQ(QStringList(called.cbegin(), called.cend()), QStringList(working.cbegin(), working.cend()))
                << script.name.toStdString() << ", day " << day + 1;
        }
    }
}

// Every day of long-120's default schedule is short enough for a page of its own, so its call
// sheets take one page per day in every report theme: no day is split over near-empty pages.
TEST(PaperworkAgreement, CallSheetsOfALongScriptTakeOnePagePerDay)
{
    QFile file(QDir(QStringLiteral(TOLVEX_CORPUS_DIR)).filePath(QStringLiteral("long-120.fountain")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    TolvexDocument document = TolvexDocument::fromText(QString::fromUtf8(file.readAll()));
    DerivedData derived;
    derived.rebuild(document);
    document.schedule.days = ScheduleBuilder::build(derived.breakdownsWithOverrides);
    const CallSheet sheet = SchedulePaperwork::callSheets(derived, document);
    ASSERT_GT(sheet.days.size(), 30u);
    const QString markdown = CallSheetExporter::markdown(sheet);
    for (const ReportTheme &theme : ReportTheme::all()) {
        SCOPED_TRACE(theme.id.toStdString());
        EXPECT_EQ(MarkdownPDFRenderer::pages(markdown, theme).size(), qsizetype(sheet.days.size()));
    }
}

/// Per shooting day: the names the call sheet calls, the day out of days marks working and the
/// master schedule lists, each sorted.
struct DayCast
{
    QStringList called;
    QStringList working;
    QStringList listed;
};

std::vector<DayCast> castByDay(const DerivedData &derived, const TolvexDocument &document)
{
    const CallSheet sheet = SchedulePaperwork::callSheets(derived, document);
    const DODGrid dood = SchedulePaperwork::dayOutOfDays(derived, document);
    const MasterSchedule master = SchedulePaperwork::masterSchedule(derived, document);
    std::vector<DayCast> days;
    for (size_t day = 0; day < sheet.days.size(); ++day) {
        DayCast cast;
        for (const CallSheetCastGroup &group : sheet.days[day].castByTier)
            cast.called << group.names;
        for (const DODRow &row : dood.rows) {
            if (isWorking(row.status(qint64(day))))
                cast.working << row.performerName;
        }
        if (day < master.days.size())
            cast.listed = master.days[day].cast;
        cast.called.sort();
        cast.working.sort();
        cast.listed.sort();
        days.push_back(cast);
    }
    return days;
}

// A part nobody speaks, added in the Breakdown (the dog), is called by the call sheets and
// counted in the master schedule; the day out of days has its row too, and a speaking part
// taken out of a scene there is off that day everywhere.
TEST(PaperworkAgreement, CastCorrectedInTheBreakdownIsOnEveryPaperOfItsDays)
{
    TolvexDocument document = TolvexDocument::fromText(QStringLiteral(
        "INT. KITCHEN - DAY\n\nANNA\nMorning.\n\n"
        "EXT. PARK - DAY\n\nA mutt runs ahead of Ben.\n\nBEN\nSlow down!\n\n"
        "INT. KITCHEN - NIGHT\n\nANNA\nNight.\n\nBEN\nNight.\n"));
    DerivedData derived;
    derived.rebuild(document);
    const QList<SceneKey> keys = SceneKey::keysForScenes(derived.breakdownsWithOverrides);
    ASSERT_EQ(keys.size(), 3);
    BreakdownOverrideData park;
    park.cast = QStringList{QStringLiteral("BEN"), QStringLiteral("DOG")};
    BreakdownOverrideData night;
    night.cast = QStringList{QStringLiteral("ANNA"), QStringLiteral("DOG")};   // Ben is cut from it
    document.breakdownOverrides.insert(keys[1], park);
    document.breakdownOverrides.insert(keys[2], night);
    derived.breakdownOverridesChanged(document.breakdownOverrides);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        ShootDay day;
        day.label = QStringLiteral("Day %1").arg(i + 1);
        day.sceneRefs = {keys[i]};
        document.schedule.days << day;
    }

    const std::vector<DayCast> days = castByDay(derived, document);
    ASSERT_EQ(days.size(), 3u);
    const QStringList expected[] = {{"ANNA"}, {"BEN", "DOG"}, {"ANNA", "DOG"}};
    for (size_t day = 0; day < days.size(); ++day) {
        SCOPED_TRACE(day + 1);
        EXPECT_EQ(days[day].called, expected[day]);
        EXPECT_EQ(days[day].working, expected[day]);
        EXPECT_EQ(days[day].listed, expected[day]);
    }
    const DODGrid dood = SchedulePaperwork::dayOutOfDays(derived, document);
    const auto dog = std::find_if(dood.rows.begin(), dood.rows.end(),
                                  [](const DODRow &row) { return row.performerName == QStringLiteral("DOG"); });
    ASSERT_NE(dog, dood.rows.end());
    EXPECT_EQ(dog->workedDays, (std::set<qint64>{1, 2}));
}

} // namespace
} // namespace tolvex
