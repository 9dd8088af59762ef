// Real scripts walked the way a writer reshapes them, many steps in a row: scenes cut and pasted
// elsewhere, split by a heading typed inside them, merged by deleting a heading, Undo and Redo,
// saves; characters renamed with Replace All. Every scene keeps its own breakdown correction,
// shooting day and register link, no record lands on two scenes, every profile stays with its
// character, and Undo takes the whole walk back to the document it started from.
#include "app/document/document.h"
#include "app/window/document_window.h"
#include "app/write/find_bar.h"
#include "app/write/fountain_text_editor.h"
#include "app/write/write_view.h"
#include "core/fountain_parser.h"
#include "document/character_rename.h"
#include "document/scene_rekey.h"

#include "export_test_support.h"
#include "scene_records.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QUndoStack>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace tolvex {
namespace {

using testing::keysOf;
using testing::typeAt;
using SceneRekey::SceneIdentity;

QString corpusScript(const char *name)
{
    QFile file(QStringLiteral(TOLVEX_CORPUS_DIR "/real-world/fountain/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void select(QTextEdit *editor, qsizetype from, qsizetype to)
{
    QTextCursor selection = editor->textCursor();
    selection.setPosition(int(from));
    selection.setPosition(int(to), QTextCursor::KeepAnchor);
    editor->setTextCursor(selection);
}

QString textOf(const QString &script, const SceneIdentity &scene)
{
    return script.mid(scene.start, scene.end - scene.start);
}

/// Scene N of the script as it was opened holds the prop "propN", the song "songN" (linked the
/// registers' way, by number or position) and the shooting day "Day N".
TolvexDocument withRecordsOnEveryScene(const QString &text)
{
    TolvexDocument value = TolvexDocument::fromText(QString());
    value.text = text;
    const std::vector<SceneIdentity> scenes = SceneRekey::scenesOf(text);
    for (size_t i = 0; i < scenes.size(); ++i) {
        const QString n = QString::number(i + 1);
        BreakdownOverrideData correction;
        correction.elements = BreakdownElements{{QStringLiteral("props"), {QStringLiteral("prop") + n}}};
        value.breakdownOverrides[scenes[i].key] = correction;
        MusicCue song;
        song.title = QStringLiteral("song") + n;
        song.sceneRefs = {scenes[i].registerRef};
        value.musicCues.cues << song;
        ShootDay day;
        day.label = QStringLiteral("Day") + n;
        day.sceneRefs = {scenes[i].key};
        value.schedule.days << day;
    }
    return value;
}

/// What each scene of the script holds, in script order: "prop3 song3 Day3".
std::vector<QString> heldByScenes(const TolvexDocument &document)
{
    std::vector<QString> held;
    for (const SceneIdentity &scene : SceneRekey::scenesOf(document.text)) {
        QStringList records;
        if (const auto found = document.breakdownOverrides.constFind(scene.key);
            found != document.breakdownOverrides.cend() && found->elements)
            records << found->elements->value(QStringLiteral("props"));
        for (const MusicCue &cue : document.musicCues.cues) {
            if (cue.sceneRefs.contains(scene.registerRef))
                records << cue.title;
        }
        for (const ShootDay &day : document.schedule.days) {
            if (day.sceneRefs.contains(scene.key))
                records << day.label.value_or(QString());
        }
        held.push_back(records.join(u' '));
    }
    return held;
}

class RealScriptWalk : public testing::SampleWindowTest
{
protected:
    void open(const TolvexDocument &value)
    {
        document->setValue(value);
        document->setTypingClock([this] { return now; });
        document->undoStack()->clear();
        window->ensureDerivedCurrent();
        start = document->value();
        window->editor()->setFocus();
    }

    /// Undo back to the start, Redo to the end and Undo back again: the document as opened.
    void expectWholeWalkTakenBack(const std::string &what)
    {
        QUndoStack *steps = document->undoStack();
        while (steps->canUndo())
            steps->undo();
        EXPECT_EQ(document->value(), start) << what << ": undone";
        while (steps->canRedo())
            steps->redo();
        while (steps->canUndo())
            steps->undo();
        EXPECT_EQ(document->value(), start) << what << ": redone and undone again";
    }

    TolvexDocument start;
    qint64 now = 0;
};

struct Walk
{
    const char *script;
    unsigned seed;

    friend void PrintTo(const Walk &walk, std::ostream *out) { *out << walk.script << ", seed " << walk.seed; }
};

class SceneWalk : public RealScriptWalk, public ::testing::WithParamInterface<Walk>
{
};

// Scenes cut whole and pasted before another scene, again and again: each takes its own
// records wherever it goes, and the scenes it passes keep theirs.
TEST_P(SceneWalk, ScenesCutAndPastedElsewhereEachKeepTheirOwnRecords)
{
    const QString text = corpusScript(GetParam().script);
    open(withRecordsOnEveryScene(text));
    QStringList opened;
    for (const SceneIdentity &scene : SceneRekey::scenesOf(text))
        opened << textOf(text, scene);
    const std::vector<QString> heldAtOpening = heldByScenes(start);
    std::mt19937 random(GetParam().seed);
    QTextEdit *editor = window->editor();
    for (int step = 0; step < 20; ++step) {
        const QString before = document->value().text;
        const std::vector<SceneIdentity> scenes = SceneRekey::scenesOf(before);
        // The last scene may end without a blank line: pasted above a heading it would run into it.
        const size_t moved = random() % (scenes.size() - 1);
        const size_t target = random() % scenes.size();
        if (target == moved || target == moved + 1)
            continue;
        now += 2000;
        select(editor, scenes[moved].start, scenes[moved].end);
        QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
        now += 2000;
        const std::vector<SceneIdentity> left = SceneRekey::scenesOf(document->value().text);
        const qsizetype at = left[target > moved ? target - 1 : target].start;
        select(editor, at, at);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        window->ensureDerivedCurrent();
        const QString after = document->value().text;
        ASSERT_NE(after, before) << "step " << step;
        const std::vector<QString> held = heldByScenes(document->value());
        const std::vector<SceneIdentity> standing = SceneRekey::scenesOf(after);
        for (size_t i = 0; i < standing.size(); ++i) {
            const qsizetype was = opened.indexOf(textOf(after, standing[i]));
            ASSERT_GE(was, 0) << "step " << step << ": scene " << i << " is no scene of the script as opened";
            EXPECT_EQ(held[i], heldAtOpening[size_t(was)])
                << "step " << step << ": scene " << moved << " moved before scene " << target << ", scene " << i;
        }
        if (HasFailure())
            break;
    }
    expectWholeWalkTakenBack(GetParam().script);
}

// Scenes split by a heading typed between two of their paragraphs (a new place, their own
// heading again, the next scene's heading) and merged by deleting a heading, with Undo and
// Redo among the steps and saves along the way: no record is ever on two scenes, a scene whose
// text is as it was keeps its own, the saved package holds what the window holds, and the
// records of a merged scene come back with Undo.
TEST_P(SceneWalk, ScenesSplitAndMergedAmongUndoRedoAndSavesNeverShareOrLoseARecord)
{
    const QString text = corpusScript(GetParam().script);
    open(withRecordsOnEveryScene(text));
    QStringList opened;
    for (const SceneIdentity &scene : SceneRekey::scenesOf(text))
        opened << textOf(text, scene);
    const std::vector<QString> heldAtOpening = heldByScenes(start);
    std::mt19937 random(GetParam().seed);
    QTextEdit *editor = window->editor();
    QUndoStack *steps = document->undoStack();
    for (int step = 0; step < 30; ++step) {
        const QString before = document->value().text;
        const std::vector<SceneIdentity> scenes = SceneRekey::scenesOf(before);
        std::string what;
        now += 2000;
        switch (random() % 4) {
        case 0: {
            if (scenes.size() < 3)
                continue;
            const size_t merged = 1 + random() % (scenes.size() - 1);
            const qsizetype lineEnd = before.indexOf(u'\n', scenes[merged].start);
            if (lineEnd < 0)
                continue;
            const qsizetype end = lineEnd + 1 < before.size() && before.at(lineEnd + 1) == u'\n' ? lineEnd + 2 : lineEnd + 1;
            select(editor, scenes[merged].start, end);
            QTest::keyClick(editor, Qt::Key_Delete);
            what = "heading of scene " + std::to_string(merged) + " deleted";
            break;
        }
        case 1: {
            const size_t split = random() % scenes.size();
            const QString scene = textOf(before, scenes[split]);
            const qsizetype paragraph = scene.indexOf(QStringLiteral("\n\n"), scene.indexOf(u'\n') + 2);
            if (paragraph < 0 || scenes[split].start + paragraph + 2 >= scenes[split].end)
                continue;
            const QStringList headings{QStringLiteral("INT. TENT - NIGHT"), scenes[split].key.heading,
                                       scenes[(split + 1) % scenes.size()].key.heading};
            QString heading = headings[qsizetype(random() % 3)];
            // Typed key by key: a heading of letters a keyboard types.
            if (std::any_of(heading.cbegin(), heading.cend(), [](QChar c) { return c.unicode() > 126; }))
                heading = headings.first();
            typeAt(editor, scenes[split].start + paragraph + 2, heading + QStringLiteral("\n\n"));
            what = "scene " + std::to_string(split) + " split by " + heading.toStdString();
            break;
        }
        case 2:
            if (!steps->canUndo())
                continue;
            steps->undo();
            what = "Undo";
            break;
        default:
            if (!steps->canRedo())
                continue;
            steps->redo();
            what = "Redo";
            break;
        }
        now += 2000;
        window->ensureDerivedCurrent();
        const TolvexDocument &value = document->value();
        const std::vector<QString> held = heldByScenes(value);
        std::map<QString, int> scenesHolding;
        for (const QString &records : held) {
            for (const QString &record : records.split(u' ', Qt::SkipEmptyParts))
                ++scenesHolding[record];
        }
        for (const auto &[record, count] : scenesHolding)
            EXPECT_EQ(count, 1) << "step " << step << ", " << what << ": " << record.toStdString();
        const std::vector<SceneIdentity> scenesNow = SceneRekey::scenesOf(value.text);
        for (size_t i = 0; i < scenesNow.size(); ++i) {
            const qsizetype was = opened.indexOf(textOf(value.text, scenesNow[i]));
            if (was >= 0 && opened.count(opened[was]) == 1) {
                EXPECT_EQ(held[i], heldAtOpening[size_t(was)]) << "step " << step << ", " << what << ": scene " << i;
            }
        }
        if (step % 5 == 0) {
            const QString file = path(QStringLiteral("walk-%1.qndl").arg(step));
            document->saveTo(file);
            const TolvexDocument reopened = TolvexDocument::open(file);
            EXPECT_EQ(heldByScenes(reopened), held) << "step " << step << ", " << what << ", saved";
            EXPECT_EQ(reopened.breakdownOverrides, value.breakdownOverrides) << "step " << step << ", saved";
            EXPECT_EQ(reopened.schedule, value.schedule) << "step " << step << ", saved";
            EXPECT_EQ(reopened.musicCues, value.musicCues) << "step " << step << ", saved";
            EXPECT_EQ(reopened.markedLinks, value.markedLinks) << "step " << step << ", saved";
        }
        if (HasFailure())
            break;
    }
    expectWholeWalkTakenBack(GetParam().script);
}

INSTANTIATE_TEST_SUITE_P(RealScripts, SceneWalk,
                         ::testing::Values(Walk{"mreider-half-credit.fountain", 1}, Walk{"glasseyes-script.fountain", 2},
                                           Walk{"screenplain-The-Last-Birthday-Card.fountain", 3},
                                           Walk{"screenjson-test.fountain", 4},
                                           Walk{"parisyee-saymyname-draft2.fountain", 5},
                                           Walk{"parisyee-agony-draft6.fountain", 6}));

class CharacterWalk : public RealScriptWalk, public ::testing::WithParamInterface<Walk>
{
};

// Characters renamed with Replace All (whole words, letter case matched), one after another,
// among Undo and Redo, in scripts with voice-overs, CONT'D and dual dialogue: every character's
// profile stays under the name the script now gives it, an alias link and a pinned cast with it,
// the saved package holds the same, and Undo takes the walk back.
TEST_P(CharacterWalk, EveryProfileStaysWithItsCharacterThroughRenamesUndoAndRedo)
{
    const QString text = corpusScript(GetParam().script);
    TolvexDocument value = TolvexDocument::fromText(QString());
    value.text = text;
    QStringList names = CharacterRename::speakingNames(FountainParser::parseBody(text)).values();
    names.sort();
    ASSERT_GT(names.size(), 2) << GetParam().script;
    for (const QString &name : names) {
        CastProfile profile;
        profile.performer = name + QStringLiteral(" plays");
        value.castProfiles.insert(name, profile);
    }
    value.castProfiles[names[1]].aliasOf = names[0];
    const QList<SceneKey> keys = keysOf(text);
    BreakdownOverrideData pinned;
    pinned.cast = names.mid(0, 3);
    value.breakdownOverrides[keys[keys.size() / 2]] = pinned;
    open(value);

    window->writeView()->editor()->openReplaceBar();
    FindBar *bar = window->writeView()->editor()->findBar();
    bar->matchCaseBox()->setChecked(true);
    bar->wholeWordsBox()->setChecked(true);
    std::mt19937 random(GetParam().seed);
    QUndoStack *steps = document->undoStack();
    int renames = 0;
    for (int step = 0; step < 12; ++step) {
        std::string what;
        now += 2000;
        switch (random() % 3) {
        case 0: {
            QStringList speaking = CharacterRename::speakingNames(FountainParser::parseBody(document->value().text)).values();
            speaking.sort();
            // One word each, so that whole-word Replace All finds the name and nothing else.
            speaking.removeIf([](const QString &name) { return name.isEmpty() || name.contains(u' ') || name.contains(u'.'); });
            if (speaking.isEmpty())
                continue;
            const QString from = speaking[qsizetype(random() % speaking.size())];
            bar->field()->setText(from);
            bar->replaceField()->setText(from + QStringLiteral("Q"));
            QTest::mouseClick(bar->replaceAllButton(), Qt::LeftButton);
            what = "Replace All of " + from.toStdString();
            ++renames;
            break;
        }
        case 1:
            if (!steps->canUndo())
                continue;
            steps->undo();
            what = "Undo";
            break;
        default:
            if (!steps->canRedo())
                continue;
            steps->redo();
            what = "Redo";
            break;
        }
        window->ensureDerivedCurrent();
        const TolvexDocument &current = document->value();
        const QSet<QString> speaking = CharacterRename::speakingNames(FountainParser::parseBody(current.text));
        QMap<QString, QString> nameOfPerformer;
        for (auto it = current.castProfiles.cbegin(); it != current.castProfiles.cend(); ++it)
            nameOfPerformer.insert(it->performer, it.key());
        for (const QString &name : names) {
            const QString under = nameOfPerformer.value(name + QStringLiteral(" plays"));
            EXPECT_FALSE(under.isEmpty()) << "step " << step << ", " << what << ": " << name.toStdString() << "'s profile is gone";
            // Renames only rename: every character still speaks, under the name its profile has.
            EXPECT_TRUE(speaking.contains(under)) << "step " << step << ", " << what << ": " << name.toStdString()
                                                  << "'s profile is under " << under.toStdString();
        }
        const QString aliased = nameOfPerformer.value(names[1] + QStringLiteral(" plays"));
        const QString canonical = nameOfPerformer.value(names[0] + QStringLiteral(" plays"));
        EXPECT_EQ(current.castProfiles.value(aliased).aliasOf, canonical) << "step " << step << ", " << what;
        if (step % 4 == 0) {
            const QString file = path(QStringLiteral("renames-%1.qndl").arg(step));
            document->saveTo(file);
            const TolvexDocument reopened = TolvexDocument::open(file);
            EXPECT_EQ(reopened.castProfiles, current.castProfiles) << "step " << step << ", saved";
            EXPECT_EQ(reopened.breakdownOverrides, current.breakdownOverrides) << "step " << step << ", saved";
        }
        if (HasFailure())
            break;
    }
    EXPECT_GT(renames, 0) << "the walk renamed nobody";
    expectWholeWalkTakenBack(GetParam().script);
}

INSTANTIATE_TEST_SUITE_P(RealScripts, CharacterWalk,
                         ::testing::Values(Walk{"mreider-half-credit.fountain", 1}, Walk{"smallbot-dawn.fountain", 2},
                                           Walk{"screenplain-The-Last-Birthday-Card.fountain", 3},
                                           Walk{"screenjson-test.fountain", 4}, Walk{"wiseanser-script.fountain", 5},
                                           Walk{"quarantineskit-script.fountain", 6}));

} // namespace
} // namespace tolvex
