// A script written without capitals leaves every name over speech its writer has not marked out of
// the cast: the Breakdown, Cast and Schedule tabs say which and how many, and how to mark one, until
// every one is marked.
#include "app/cast/cast_tab.h"
#include "app/cast/cast_view.h"
#include "app/document/document.h"
#include "app/kit/script_read_pool.h"
#include "app/kit/unmarked_speakers_note.h"
#include "app/production/breakdown_view.h"
#include "app/production/schedule_view.h"
#include "app/window/document_window.h"
#include "app/window/tab_host.h"
#include "app/workspace/derived_data.h"
#include "core/fountain_parser.h"
#include "document/tolvex_document.h"

#include "corpus.h"
#include "export_test_support.h"
#include "held_threads.h"
#include "wait_for.h"

#include <QListWidget>
#include <QTest>
#include <QTextLayout>

namespace tolvex {
namespace {

const QString script = QStringLiteral("INT. 客厅 - DAY\n\n王伟\n嗯。\n\n李明\n你好。\n\n"
                                      "EXT. 街道 - NIGHT\n\n李明\n走吧。\n");

class UnmarkedSpeakersNoteTest : public testing::SampleWindowTest
{
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        TolvexDocument value = TolvexDocument::fromText(QString());
        value.text = script;
        document->setValue(value);
        window->resize(1200, 760);
        window->ensureDerivedCurrent();
    }

    /// What the note of each tab shows while its tab is shown, in the order Breakdown, Cast,
    /// Schedule: its text when visible and drawn, "(hidden)" when not, "(none)" without a note.
    QStringList notesShown()
    {
        QStringList shown;
        const auto seen = [&shown](const UnmarkedSpeakersNote *note) {
            if (!note)
                shown << QStringLiteral("(none)");
            else
                shown << (note->isVisible() && note->height() > 0 ? note->text() : QStringLiteral("(hidden)"));
        };
        window->setActiveTab(AppTab::breakdown);
        QApplication::processEvents();
        // The view the tab shows now: one built before may wait to be deleted.
        auto *breakdown = qobject_cast<BreakdownView *>(window->tabHost()->view(AppTab::breakdown));
        seen(breakdown ? breakdown->unmarkedSpeakersNote() : nullptr);
        window->setActiveTab(AppTab::cast);
        QApplication::processEvents();
        seen(castView() ? castView()->unmarkedSpeakersNote() : nullptr);
        window->setActiveTab(AppTab::schedule);
        QApplication::processEvents();
        auto *schedule = qobject_cast<ScheduleView *>(window->tabHost()->view(AppTab::schedule));
        seen(schedule ? schedule->unmarkedSpeakersNote() : nullptr);
        return shown;
    }

    CastView *castView() const
    {
        for (WindowActionGroup *group : window->actionGroups()) {
            if (auto *tab = qobject_cast<CastTab *>(group))
                return tab->view();
        }
        return nullptr;
    }
};

// Regression: every paper went without a cast and nothing said why; and once the writer marked
// one name as the note showed, the note went away though the other names were still on no paper.
TEST_F(UnmarkedSpeakersNoteTest, EachCastTabNamesTheSpeakersLeftUnmarkedUntilEveryOneIsMarked)
{
    ASSERT_TRUE(window->derived().characters.empty());
    const QString note = QStringLiteral(
        "No speaker is marked, so 2 names over speech are on no paper: 李明, 王伟. In a script written without "
        "capitals, a name speaks only once it is marked: type @ before it over one of its speeches, as in\n@李明\n"
        "and it joins the cast, the schedule and the call sheets wherever it speaks.");
    EXPECT_EQ(notesShown().join(u'\n').toStdString(), QStringList({note, note, note}).join(u'\n').toStdString());

    // The writer does as told: "@" before the name, once.
    window->setActiveTab(AppTab::write);
    window->editor()->setFocus();
    testing::typeAt(window->editor(), script.indexOf(QStringLiteral("李明")), QStringLiteral("@"));
    window->ensureDerivedCurrent();
    ASSERT_TRUE(document->value().text.contains(QStringLiteral("@李明")));
    const QString left = QStringLiteral(
        "1 name over speech is not marked, so it is on no paper: 王伟. In a script written without capitals, a name "
        "speaks only once it is marked: type @ before it over one of its speeches, as in\n@王伟\nand it joins the "
        "cast, the schedule and the call sheets wherever it speaks.");
    EXPECT_EQ(notesShown().join(u'\n').toStdString(), QStringList({left, left, left}).join(u'\n').toStdString());
    window->setActiveTab(AppTab::cast);
    QApplication::processEvents();
    ASSERT_NE(castView(), nullptr);
    const auto listed = [this] {
        QStringList names;
        for (int row = 0; row < castView()->list()->count(); ++row)
            names << castView()->list()->item(row)->data(CastView::nameRole).toString();
        return names;
    };
    EXPECT_TRUE(listed().contains(QStringLiteral("李明"))) << listed().join(u',').toStdString();

    // And again for the name the note now shows.
    window->setActiveTab(AppTab::write);
    window->editor()->setFocus();
    testing::typeAt(window->editor(), document->value().text.indexOf(QStringLiteral("王伟")), QStringLiteral("@"));
    window->ensureDerivedCurrent();
    ASSERT_TRUE(document->value().text.contains(QStringLiteral("@王伟")));
    EXPECT_EQ(notesShown().join(u'\n').toStdString(), "(hidden)\n(hidden)\n(hidden)");
    window->setActiveTab(AppTab::cast);
    QApplication::processEvents();
    EXPECT_TRUE(listed().contains(QStringLiteral("王伟"))) << listed().join(u',').toStdString();
}

// Regression: wrapped inside its sentence, the example "@健二" broke between its letters at some
// widths, "@健" ending one line and "二" starting the next, so a writer copying it typed half a name.
TEST(UnmarkedSpeakersNoteText, TheExampleNameIsNeverBrokenAcrossLines)
{
    UnmarkedSpeakersNote note;
    for (const QString &name : {QStringLiteral("健二"), QStringLiteral("李明"), QStringLiteral("ソフィア・ロー")}) {
        const QString text = UnmarkedSpeakersNote::noteText({name}, true);
        const QString example = QLatin1Char('@') + name;
        const qsizetype at = text.indexOf(example);
        ASSERT_GE(at, 0) << text.toStdString();
        for (int width = 120; width <= 720; width += 3) {
            // A label lays out each hard line apart; the example's is the one that holds it.
            const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), at) + 1;
            qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), at);
            if (lineEnd < 0)
                lineEnd = text.size();
            QTextLayout layout(text.mid(lineStart, lineEnd - lineStart), note.font());
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
                line.setLineWidth(width);
            layout.endLayout();
            const int first = layout.lineForTextPosition(int(at - lineStart)).lineNumber();
            const int last = layout.lineForTextPosition(int(at - lineStart + example.size() - 1)).lineNumber();
            EXPECT_EQ(first, last) << name.toStdString() << " at " << width << " px";
        }
    }
}

std::shared_ptr<const ParsedFountain> parsed(const QString &text)
{
    return std::make_shared<const ParsedFountain>(FountainParser::parse(TolvexDocument::fromText(text).text));
}

/// What `note` shows: its text when it would be drawn, "(hidden)" when not.
QString shown(const UnmarkedSpeakersNote &note)
{
    return note.isVisibleTo(note.parentWidget()) ? note.text() : QStringLiteral("(hidden)");
}

/// A note of its own in a window, reading every script on the pool as it does a long one.
struct ReadOnPool
{
    QWidget window;
    UnmarkedSpeakersNote *note = new UnmarkedSpeakersNote(&window);

    ReadOnPool() { note->setPoolScriptChars(0); }

    void setScript(std::shared_ptr<const ParsedFountain> script)
    {
        note->setScript(std::move(script));
        WAIT_FOR_TRUE(!note->isPending(), 20000);
    }
};

// A long script is read on a pool thread: once the reading lands, the note says what it says when
// the script is read at once, for every script of the corpus and a script with unmarked names.
TEST(UnmarkedSpeakersNoteReading, ALongScriptsNoteLandsAsTheSameNoteAsAShortOnes)
{
    QStringList texts{script};
    for (const QString &path : testsupport::corpusFiles(QString(), {QStringLiteral("*.fountain")}))
        texts << testsupport::corpusText(path);
    ReadOnPool onPool;
    QWidget window;
    auto *atOnce = new UnmarkedSpeakersNote(&window);
    int noted = 0;
    for (const QString &text : std::as_const(texts)) {
        SCOPED_TRACE(text.left(60).toStdString());
        const auto parse = parsed(text);
        atOnce->setScript(parse);
        ASSERT_FALSE(atOnce->isPending());
        onPool.setScript(parse);
        EXPECT_EQ(shown(*onPool.note).toStdString(), shown(*atOnce).toStdString());
        noted += atOnce->isVisibleTo(&window) ? 1 : 0;
    }
    EXPECT_GT(noted, 0) << "no script shows the note: the readings compared say nothing";
}

// The script changes while a long one is read: the note goes on showing what it showed until the
// reading of the script given last lands, and a reading of a script given before it never shows,
// even when it lands last.
TEST(UnmarkedSpeakersNoteReading, TheNoteKeepsWhatItShowedUntilTheLastScriptsReadingLands)
{
    ReadOnPool onPool;
    const QString oneUnmarked = QStringLiteral("INT. 客厅 - DAY\n\n@李明\n你好。\n\n王伟\n嗯。\n");
    onPool.setScript(parsed(oneUnmarked));
    const QString first = shown(*onPool.note);
    ASSERT_TRUE(first.contains(QStringLiteral("王伟"))) << first.toStdString();

    // A long script, whose reading lands well after the short one given after it.
    QString longer;
    for (int n = 0; n < 4000; ++n)
        longer += QStringLiteral("INT. 房间 %1 - DAY\n\n张三\n走吧。\n\n").arg(n);
    {
        testing::HeldThreads held({&scriptReadPool()});
        onPool.note->setScript(parsed(longer));
        EXPECT_TRUE(onPool.note->isPending());
        EXPECT_EQ(shown(*onPool.note).toStdString(), first.toStdString()) << "the note changed before its reading";
        onPool.note->setScript(parsed(script));
        EXPECT_TRUE(onPool.note->isPending());
        EXPECT_EQ(shown(*onPool.note).toStdString(), first.toStdString());
    }
    WAIT_FOR_TRUE(!onPool.note->isPending(), 20000);
    ASSERT_TRUE(scriptReadPool().waitForDone(20000));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QString last = shown(*onPool.note);
    EXPECT_TRUE(last.startsWith(QStringLiteral("No speaker is marked, so 2 names"))) << last.toStdString();
    EXPECT_FALSE(last.contains(QStringLiteral("张三"))) << last.toStdString();
}

} // namespace
} // namespace tolvex
