// A writer's day worked the other ways through the window: records reattached and a speaker
// written into that scene after, a character renamed cue by cue with Replace, another merged into
// a character with a profile of its own, a review copy of one-line twins revised with one of them
// cut between two readers' imports, a flagged scene cut, saved, reopened and pasted back.
// Saved and opened again, every record, note and printed call sheet follows the script.
#include "app/document/document.h"
#include "app/production/breakdown_view.h"
#include "app/production/kept_records_sheet.h"
#include "app/sheets/report_presenter.h"
#include "app/window/actions/schedule_paperwork.h"
#include "app/window/document_window.h"
#include "app/workspace/derived_data.h"
#include "app/write/find_bar.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/write_view.h"
#include "app/kit/elided_label.h"
#include "app/kit/menu_commands.h"
#include "core/fountain_parser.h"
#include "output/review_pdf_field_scheme.h"
#include "production/breakdown_engine.h"
#include "production/production_flag_detector.h"
#include "production/scene_key.h"

#include "export_test_support.h"
#include "scene_records.h"
#include "four_kitchens.h"
#include "kept_records_steps.h"
#include "../output/pdf_reading.h"
#include "../output/review_pdf_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QUndoStack>

namespace tolvex {
namespace {

const QString kitchen = QStringLiteral("INT. KITCHEN - DAY\n\nANNA\nKettle on.\n\nBOB\nMorning.\n\n");
const QString yard = QStringLiteral("EXT. YARD - DAY\n\nBEN\nHi.\n\n");
const QString range = QStringLiteral("INT. RANGE - DAY\n\nAnna pulls a gun.\n\nANNA\nDown!\n\n");
const QString hall = QStringLiteral("INT. HALL - NIGHT\n\nANNA\nQuiet.\n\n");
const QString street = QStringLiteral("EXT. STREET - NIGHT\n\nBEN\nLater.\n\nBOBBY\nSee ya.\n\n");
// One-line twins under one heading, which only their words tell apart.
const QString onions = QStringLiteral("INT. PANTRY - DAY\n\nAda chops onions.\n\n");
const QString jars = QStringLiteral("INT. PANTRY - DAY\n\nANNA\nThe jam's gone.\n");
const QString eve = QStringLiteral("\n\nINT. PANTRY - DAY\n\nEVE\nNew faces tonight.\n");
const QString toast = QStringLiteral("INT. PANTRY - DAY\n\nAda eats toast.\n\n");
const QString carl = QStringLiteral("CARL\nSee you.\n\n");

using testing::keysOf;

CastProfile profile(const char *performer, CastingTier tier, const char *aliasOf = "")
{
    CastProfile p;
    p.performer = QString::fromUtf8(performer);
    p.tier = tier;
    p.aliasOf = QString::fromUtf8(aliasOf);
    return p;
}

/// The hall corrected by the writer (ANNA and the DOG, a knife) with a shot; Day 1 the kitchen
/// and the hall, Day 2 the yard, the range and the street; the gun in the range flagged, and a
/// reader's note on the range. BOB is Tom Jones's, BOBBY his other name; ANNA is Ann Lee's, BEN
/// Ray Hill's.
TolvexDocument morning()
{
    TolvexDocument value = TolvexDocument::fromText(QString());
    value.text = kitchen + yard + range + hall + street + onions + jars;
    const QList<SceneKey> keys = keysOf(value.text);
    BreakdownOverrideData dog;
    dog.cast = QStringList{QStringLiteral("ANNA"), QStringLiteral("DOG")};
    dog.elements = BreakdownElements{{QStringLiteral("props"), {QStringLiteral("knife")}}};
    value.breakdownOverrides.insert(keys[3], dog);
    Shot door;
    door.number = QStringLiteral("1");
    door.description = QStringLiteral("Dog at the door");
    value.shotList = value.shotList.setShots(keys[3], {door});
    ShootDay studio;
    studio.label = QStringLiteral("Studio");
    studio.sceneRefs = {keys[0], keys[3]};
    ShootDay lot;
    lot.label = QStringLiteral("Lot");
    lot.sceneRefs = {keys[1], keys[2], keys[4]};
    value.schedule.days = {studio, lot};
    value.castProfiles.insert(QStringLiteral("BOB"), profile("Tom Jones", CastingTier::lead));
    value.castProfiles.insert(QStringLiteral("BOBBY"), profile("", CastingTier::unassigned, "BOB"));
    value.castProfiles.insert(QStringLiteral("ANNA"), profile("Ann Lee", CastingTier::supporting));
    value.castProfiles.insert(QStringLiteral("BEN"), profile("Ray Hill", CastingTier::dayPlayer));
    ProductionFlag gun;
    gun.category = FlagCategory::firearm;
    gun.summary = QStringLiteral("Prop gun");
    gun.sceneRefs = {QStringLiteral("3")};
    value.productionFlags.flags = {gun};
    ReviewComment note;
    note.sceneKey = keys[2];
    note.body = QStringLiteral("Is the gun loaded?");
    note.createdAt = QDateTime::fromString(QStringLiteral("2026-01-05T09:00:00Z"), Qt::ISODate);
    value.comments.items = {note};
    return value;
}

/// The one scene of `text` that holds `words`, by its key.
SceneKey sceneWith(const QString &text, const QString &words)
{
    const std::optional<SceneKey> key = testing::kitchens::keyOfSceneWith(text, words);
    EXPECT_TRUE(key) << "no scene holds " << words.toStdString();
    return key.value_or(SceneKey{});
}

void select(QTextEdit *editor, qsizetype from, qsizetype to)
{
    QTextCursor selection = editor->textCursor();
    selection.setPosition(int(from));
    selection.setPosition(int(to), QTextCursor::KeepAnchor);
    editor->setTextCursor(selection);
}

class WritersDayRecords : public testing::SampleWindowTest
{
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        document->setValue(morning());
        document->setTypingClock([this] { return now; });
        window->resize(1366, 768);
        window->ensureDerivedCurrent();
    }

    /// Saves, closes the window and the document, and opens the file again in a new window: the
    /// session that did the work is gone.
    void saveAndReopen(const QString &name)
    {
        SampleWindowTest::saveAndReopen(name, [this](Document &reopened) { reopened.setTypingClock([this] { return now; }); });
        if (window)
            window->editor()->setFocus();
    }

    void cut(const QString &scene)
    {
        now += 2000;
        const qsizetype at = document->value().text.indexOf(scene);
        ASSERT_GE(at, 0);
        select(window->editor(), at, at + scene.size());
        QTest::keyClick(window->editor(), Qt::Key_X, Qt::ControlModifier);
        window->ensureDerivedCurrent();
    }

    FindBar *replaceBar(const QString &query, const QString &replacement)
    {
        FountainTextEditor *editor = window->writeView()->editor();
        editor->openReplaceBar();
        editor->findBar()->field()->setText(query);
        editor->findBar()->replaceField()->setText(replacement);
        return editor->findBar();
    }

    /// The cast of each scene as the window's breakdown has it, by the scene's first words.
    QStringList casts()
    {
        window->ensureDerivedCurrent();
        QStringList lines;
        const std::vector<SceneBreakdown> &scenes = window->derived().breakdownsWithOverrides;
        for (const SceneBreakdown &scene : scenes)
            lines << scene.heading + QStringLiteral(": ") + scene.cast.join(QStringLiteral(", "));
        return lines;
    }


    qint64 now = 0;
};

TEST_F(WritersDayRecords, EveryRecordFollowsTheWriterThroughTheDayAndASaveAndReopen)
{
    // 0. A review copy goes out in the morning: Rae notes both pantries, Sam the second.
    const QString copy = path(QStringLiteral("day-review.pdf"));
    prompts.exportLocations.push_back(copy);
    ASSERT_TRUE(exportReviewPDF());
    const QList<SceneKey> sent = keysOf(document->value().text);
    ASSERT_EQ(sent.size(), 7);
    const QString rae = path(QStringLiteral("rae.pdf"));
    const QString sam = path(QStringLiteral("sam.pdf"));
    ASSERT_TRUE(testing::fillIn(copy, rae,
                                {{ReviewField::reviewerName(), QStringLiteral("Rae")},
                                 {testing::noteField(copy, sent[5]), QStringLiteral("Onions.")},
                                 {testing::noteField(copy, sent[6]), QStringLiteral("Jars.")}}));
    ASSERT_TRUE(testing::fillIn(copy, sam,
                                {{ReviewField::reviewerName(), QStringLiteral("Sam")},
                                 {testing::noteField(copy, sent[6]), QStringLiteral("Jars too.")}}));

    // 1. The hall is cut, and what was kept of it reattached to the yard, which is on Day 2.
    cut(hall);
    ASSERT_EQ(document->value().text, kitchen + yard + range + street + onions + jars);
    testing::reattachKeptRecords(window, 2);   // of the prompt, then kitchen, yard, range, street
    ASSERT_FALSE(HasFatalFailure());

    // 2. CARL is written into the yard after: he is in its cast beside what was reattached.
    now += 2000;
    window->editor()->setFocus();
    testing::typeAt(window->editor(), kitchen.size() + yard.size(), carl);
    ASSERT_EQ(document->value().text, kitchen + yard + carl + range + street + onions + jars);

    // 3. BEN renamed BENJAMIN with Replace, pressed match by match until no cue is left.
    FindBar *bar = replaceBar(QStringLiteral("Ben"), QStringLiteral("Benjamin"));
    for (int press = 0; press < 8 && bar->status()->fullText() != QStringLiteral("Not found"); ++press)
        QTest::mouseClick(bar->replaceButton(), Qt::LeftButton);
    ASSERT_FALSE(document->value().text.contains(QStringLiteral("BEN\n")));
    EXPECT_EQ(bar->replaceNote()->text(), QStringLiteral("BEN's cast profile moved to BENJAMIN"));

    // 4. BOB merged into ANNA, who has a profile of her own: BOB's profile stays, and BOBBY, his
    //    other name, stays his.
    bar = replaceBar(QStringLiteral("Bob"), QStringLiteral("Anna"));
    QTest::mouseClick(bar->replaceAllButton(), Qt::LeftButton);
    EXPECT_EQ(bar->replaceNote()->text(),
              QStringLiteral("BOB's cast profile and 1 alias link stay: ANNA has a cast profile of its own"));
    QApplication::processEvents();
    const QRect room = bar->replaceNote()->contentsRect();
    EXPECT_LE(bar->replaceNote()->fontMetrics()
                  .boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, bar->replaceNote()->text())
                  .height(),
              room.height())
        << "the note is read whole";
    window->writeView()->editor()->findBar()->hide();

    // 5. The pantries revised: a twin typed above the onions, "chops" made "dices", the jars cut.
    //    Rae's notes come back; a pantry is written at the end; then Sam's notes come back.
    now += 2000;
    testing::typeAt(window->editor(), document->value().text.indexOf(onions), toast);
    now += 2000;
    const qsizetype chops = document->value().text.indexOf(QStringLiteral("chops"));
    select(window->editor(), chops, chops + 5);
    QTest::keyClicks(window->editor(), QStringLiteral("dices"));
    cut(jars);
    prompts.filesToRead.push_back(rae);
    importReviewNotes();
    now += 2000;
    const qsizetype end = document->value().text.size();
    testing::typeAt(window->editor(), end, eve);
    // As the editor lays the typed lines out (a Return after a heading brings its blank line).
    const QString eveTyped = document->value().text.mid(end);
    ASSERT_TRUE(eveTyped.endsWith(QStringLiteral("EVE\nNew faces tonight.\n")));
    window->ensureDerivedCurrent();
    prompts.filesToRead.push_back(sam);
    importReviewNotes();
    ASSERT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join(u'\n').toStdString();

    // 6. The flagged range is cut, the document saved and opened again, and the range pasted
    //    back where it was.
    cut(range);
    const QString withoutRange = document->value().text;
    saveAndReopen(QStringLiteral("day-cut.qndl"));
    const qsizetype at = withoutRange.indexOf(QStringLiteral("EXT. STREET"));
    select(window->editor(), at, at);
    QTest::keyClick(window->editor(), Qt::Key_V, Qt::ControlModifier);
    const QString evening = QString(kitchen).replace(QStringLiteral("BOB"), QStringLiteral("ANNA"))
                            + QString(yard).replace(QStringLiteral("BEN"), QStringLiteral("BENJAMIN")) + carl + range
                            + QString(street).replace(QStringLiteral("BEN\n"), QStringLiteral("BENJAMIN\n")) + toast
                            + QString(onions).replace(QStringLiteral("chops"), QStringLiteral("dices")) + eveTyped;
    ASSERT_EQ(document->value().text, evening);

    // Saved and opened again: every record, note and call sheet follows the script.
    saveAndReopen(QStringLiteral("day-end.qndl"));
    const TolvexDocument &value = document->value();
    EXPECT_EQ(casts(), (QStringList{"INT. KITCHEN - DAY: ANNA", "EXT. YARD - DAY: BENJAMIN, CARL, ANNA, DOG",
                                    "INT. RANGE - DAY: ANNA", "EXT. STREET - NIGHT: BENJAMIN, BOBBY",
                                    "INT. PANTRY - DAY: ", "INT. PANTRY - DAY: ", "INT. PANTRY - DAY: EVE"}));
    EXPECT_EQ(window->derived().breakdownsWithOverrides[1].elements.value(QStringLiteral("props")),
              QStringList{QStringLiteral("knife")});
    EXPECT_EQ(value.breakdownOverrides.keys(), QList<SceneKey>{sceneWith(evening, carl)})
        << "only the yard holds a correction: what was reattached";
    EXPECT_EQ(value.breakdownOverrides.value(sceneWith(evening, carl)).cast, std::nullopt)
        << "the yard's cast still follows the script";
    EXPECT_EQ(value.shotList.shotsForScene(sceneWith(evening, carl)).size(), 1);

    EXPECT_EQ(QStringList(value.castProfiles.keyBegin(), value.castProfiles.keyEnd()),
              (QStringList{"ANNA", "BENJAMIN", "BOB", "BOBBY"}));
    EXPECT_EQ(value.castProfiles.value(QStringLiteral("BENJAMIN")).performer, QStringLiteral("Ray Hill"));
    EXPECT_EQ(value.castProfiles.value(QStringLiteral("BOB")).performer, QStringLiteral("Tom Jones"));
    EXPECT_EQ(value.castProfiles.value(QStringLiteral("BOBBY")).aliasOf, QStringLiteral("BOB"));
    EXPECT_EQ(value.castProfiles.value(QStringLiteral("ANNA")).performer, QStringLiteral("Ann Lee"));

    const QList<SceneKey> keys = keysOf(evening);
    ASSERT_EQ(value.schedule.days.size(), 2);
    EXPECT_EQ(value.schedule.days[0].sceneRefs, QList<SceneKey>{keys[0]}) << "the hall's slot went with it";
    EXPECT_EQ(value.schedule.days[1].sceneRefs, (QList<SceneKey>{keys[1], keys[2], keys[3]}));

    ASSERT_EQ(value.productionFlags.flags.size(), 1);
    EXPECT_EQ(value.productionFlags.flags[0].sceneRefs, QStringList{QStringLiteral("3")});
    EXPECT_TRUE(ProductionFlagCandidate::pending(ProductionFlagDetector::detect(window->derived().parsed()),
                                                 value.productionFlags.flags)
                    .isEmpty())
        << "the gun is flagged already: nothing to offer again";
    // Each note on its scene: the range's came back with it, the onions' found them revised
    // under their twin, and both readers' notes on the cut jars wait in one place, on no scene.
    QHash<QString, std::optional<SceneKey>> noted;
    for (const ReviewComment &comment : value.comments.items)
        noted.insert(comment.body, comment.sceneKey);
    ASSERT_EQ(noted.size(), 4) << QStringList(noted.keyBegin(), noted.keyEnd()).join(u',').toStdString();
    EXPECT_EQ(noted.value(QStringLiteral("Is the gun loaded?")), keys[2]) << "the note on the range came back with it";
    EXPECT_EQ(noted.value(QStringLiteral("Onions.")), sceneWith(evening, QStringLiteral("dices")));
    ASSERT_TRUE(noted.value(QStringLiteral("Jars.")));
    EXPECT_FALSE(keys.contains(*noted.value(QStringLiteral("Jars.")))) << "a note on the cut jars went to a scene";
    EXPECT_EQ(noted.value(QStringLiteral("Jars too.")), noted.value(QStringLiteral("Jars."))) << "one place for both";

    // The call sheets as printed: Day 2 calls BENJAMIN as Ray Hill's day player, CARL beside what
    // the hall kept, and BOBBY as himself, never folded into ANNA; Day 1 calls ANNA alone.
    const QString printed = printedCallSheets();
    const qsizetype dayTwo = printed.indexOf(QStringLiteral("Day 2"));
    ASSERT_GT(dayTwo, 0) << printed.toStdString();
    const QString first = printed.left(dayTwo);
    const QString second = printed.mid(dayTwo);
    EXPECT_TRUE(first.contains(QStringLiteral("Supporting: ANNA"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("BOB"))) << first.toStdString();
    for (const char *line : {"EXT. YARD - DAY \u00B7 1/8 \u00B7 ANNA, BENJAMIN, CARL, DOG",
                             "INT. RANGE - DAY \u00B7 1/8 \u00B7 ANNA", "EXT. STREET - NIGHT \u00B7 1/8 \u00B7 BENJAMIN, BOBBY",
                             "Supporting: ANNA", "Day Player: BENJAMIN", "Unassigned: BOBBY, CARL, DOG"})
        EXPECT_TRUE(second.contains(QString::fromUtf8(line))) << line << " in " << second.toStdString();
    EXPECT_FALSE(second.contains(QRegularExpression(QStringLiteral("\\bBEN\\b")))) << second.toStdString();
}

} // namespace
} // namespace tolvex
