// Keys that make or break the marks of a note or a boneyard ("[[", "]]", "/*", "*/") in a window
// on the largest script a document may hold: each mark typed one character at a time and taken
// out again with Backspace, mid-script and at the end of a scene heading. The second character
// and the Backspace are timed through a pause that outlasts the restyle and the caches' rebuild;
// the script is put back by Undo, untimed, after each. `note-mark-key-8mb-stall` gives the
// longest the window's thread went without turning to its events over all of them;
// `note-mark-key-8mb-scene-kept-stall` the same in a document whose schedule holds every scene
// and whose breakdown holds a correction for each, which follow their scenes as the marks hide them.
// `heading-after-mark-key-8mb-stall` and `heading-after-mark-key-8mb-scene-kept-stall` make a
// boneyard's "/*" at the start of a scene heading past the middle and, a brisk typist's key
// later, type on the heading above it, before any pause: the two keys and the pause after them
// are timed.
#include "bench_stage.h"
#include "largest_documents.h"
#include "settled.h"
#include "shown_window.h"
#include "stall_timing.h"
#include "window_keys.h"

#include "app/document/document.h"
#include "app/menus/action_registry.h"
#include "app/window/document_window.h"
#include "core/fountain_parser.h"
#include "document/tolvex_document.h"
#include "production/breakdown_engine.h"
#include "production/scene_key.h"

#include <QTextEdit>

#include <algorithm>
#include <memory>

namespace {

using namespace tolvex;
using bench::pauseFor;

/// Longer than the types of every line take on a pool thread, and than the caches' rebuild.
constexpr int pauseMs = 2500;
/// The time between two keys of a burst: a brisk typist's.
constexpr int keyGapMs = 110;

/// The end of the last scene heading above the block at `place`.
int headingAbove(const QTextDocument &text, int place)
{
    for (QTextBlock block = text.findBlock(place).previous(); block.isValid(); block = block.previous()) {
        if (block.text().startsWith(QLatin1String("INT.")) || block.text().startsWith(QLatin1String("EXT.")))
            return block.position() + block.length() - 1;
    }
    qFatal("the script has no scene heading above its middle one");
}

/// Whether the document keeps records by scene.
enum class Records { none, keptByScene };

/// A document of `script` whose schedule holds every scene, and whose breakdown corrects each.
TolvexDocument keptByScene(const QString &script)
{
    TolvexDocument document = TolvexDocument::fromText(script);
    const QList<SceneKey> keys =
        SceneKey::keysForScenes(BreakdownEngine::build(FountainParser::parseBody(document.text)));
    ShootDay day;
    day.label = QStringLiteral("Day 1");
    day.sceneRefs = keys;
    document.schedule.days = {day};
    for (const SceneKey &key : keys) {
        BreakdownOverrideData correction;
        correction.cast = QStringList{key.heading};
        document.breakdownOverrides.insert(key, correction);
    }
    return document;
}

struct MarkWindow
{
    std::unique_ptr<Document> document;
    std::unique_ptr<DocumentWindow> window;
    int actionPlace = 0;
    int headingPlace = 0;
    qsizetype scriptSize = 0;

    explicit MarkWindow(const QString &script, Records records = Records::none)
        : document(std::make_unique<Document>(records == Records::keptByScene
                                                  ? keptByScene(bench::largestLegalScript(script))
                                                  : TolvexDocument::fromText(bench::largestLegalScript(script))))
        , window(std::make_unique<DocumentWindow>(document.get(), nullptr))
    {
        bench::showSettled(*window);
        const QTextDocument &text = *window->editor()->document();
        actionPlace = bench::typingPlace(text);
        headingPlace = bench::headingPlace(text);
        scriptSize = document->value().text.size();
        pauseFor(pauseMs);
    }
    ~MarkWindow() { window.reset(); }

    void type(QChar c) const { bench::press(window->editor(), c.unicode(), QString(c)); }

    /// The longest stall of making `mark` at `place` with its second character and breaking it
    /// with Backspace; the script as it was after.
    double markStall(int place, const QString &mark) const
    {
        QTextEdit *editor = window->editor();
        bench::placeCaret(editor, place);
        type(mark[0]);
        pauseFor(pauseMs);
        double longest = 0;
        for (const auto &key : {std::function<void()>([&] { type(mark[1]); }),
                                std::function<void()>([&] { bench::press(editor, Qt::Key_Backspace); })}) {
            longest = std::max(longest, bench::timeStalls([&] {
                                            key();
                                            pauseFor(pauseMs);
                                        }).longestStall);
        }
        putBack();
        return longest;
    }

    /// The stall of a boneyard's opening mark made at the start of the heading past the middle
    /// and a key on the heading above it close behind; the script as it was after.
    double headingAfterMarkStall() const
    {
        QTextEdit *editor = window->editor();
        const int markPlace = editor->document()->findBlock(headingPlace).position();
        const int above = headingAbove(*editor->document(), headingPlace);
        bench::placeCaret(editor, markPlace);
        type(u'/');
        pauseFor(pauseMs);
        const double stall = bench::timeStalls([&] {
                                 type(u'*');
                                 pauseFor(keyGapMs);
                                 bench::placeCaret(editor, above);
                                 type(u'S');
                                 pauseFor(pauseMs);
                             }).longestStall;
        putBack();
        return stall;
    }

    /// Undoes what the keys typed, untimed.
    void putBack() const
    {
        // Typing merges into one step, which one Undo takes back; a step more for any it splits.
        for (int steps = 0; steps < 3 && document->value().text.size() != scriptSize; ++steps)
            window->handleCommand(QString::fromLatin1(StandardCommands::undo));
        if (document->value().text.size() != scriptSize)
            qFatal("note marks: Undo does not put the script back");
        pauseFor(pauseMs);
    }
};

/// The longest stall of every mark made and broken in a window on `script`.
bench::Stage markStage(const QString &name, Records records)
{
    return {name, 230, nullptr, [records](const QString &script) {
                auto open = std::make_shared<MarkWindow>(script, records);
                return std::function<double()>([open] {
                    double longest = 0;
                    for (const int place : {open->actionPlace, open->headingPlace}) {
                        for (const char16_t *mark : {u"[[", u"]]", u"/*", u"*/"})
                            longest = std::max(longest, open->markStall(place, QString::fromUtf16(mark)));
                    }
                    return longest;
                });
            }};
}

/// The stall of a heading key close behind a mark key in a window on `script`.
bench::Stage headingAfterMarkStage(const QString &name, Records records)
{
    return {name, 230, nullptr, [records](const QString &script) {
                auto open = std::make_shared<MarkWindow>(script, records);
                return std::function<double()>([open] { return open->headingAfterMarkStall(); });
            }};
}

const bench::Registration noteMarkKeyStall{markStage(QStringLiteral("note-mark-key-8mb-stall"), Records::none)};
const bench::Registration sceneKeptMarkKeyStall{
    markStage(QStringLiteral("note-mark-key-8mb-scene-kept-stall"), Records::keptByScene)};
const bench::Registration headingAfterMarkKeyStall{
    headingAfterMarkStage(QStringLiteral("heading-after-mark-key-8mb-stall"), Records::none)};
const bench::Registration sceneKeptHeadingAfterMarkKeyStall{
    headingAfterMarkStage(QStringLiteral("heading-after-mark-key-8mb-scene-kept-stall"), Records::keptByScene)};

} // namespace
