// Whether the window answers under the largest documents the limits let in: a script's window
// opened until it has fallen idle (`open-idle`), and the comments panel switched on over a
// hundred thousand notes (`comments-idle`) and over one note of 32 MB (`long-note-idle`). Each
// `-stall` stage times the same, reporting the longest the event loop was held by one turn,
// which is what a click waits for at worst. `long-speech-idle` opens the script with one speech
// added that takes it to the largest file that is imported, a thousand pages under one cue.
#include "bench_stage.h"
#include "settled.h"

#include "app/comments/comments_actions.h"
#include "app/document/document.h"
#include "app/window/document_window.h"
#include "document/file_limits.h"
#include "document/tolvex_document.h"

#include <QApplication>
#include <QTextEdit>

#include <memory>

namespace {

using namespace tolvex;
using bench::IdleTiming;
using bench::timeIdle;

constexpr int manyNotes = 100000;
constexpr qsizetype longNoteSize = qsizetype(31) * 1024 * 1024;

/// A window on `document`, built and shown as the application shows one; `timing` gets the
/// open until the window is idle.
struct ShownWindow
{
    std::unique_ptr<Document> document;
    std::unique_ptr<DocumentWindow> window;

    ShownWindow(TolvexDocument value, IdleTiming *timing = nullptr)
    {
        const IdleTiming opened = timeIdle([&] {
            document = std::make_unique<Document>(std::move(value));
            window = std::make_unique<DocumentWindow>(document.get(), nullptr);
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            window->resize(1280, 860);
            window->show();
        });
        if (timing)
            *timing = opened;
    }
    ~ShownWindow()
    {
        window.reset();
        document.reset();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
};

ReviewComment note(const QString &body, std::optional<SceneKey> scene)
{
    ReviewComment comment;
    comment.body = body;
    comment.reviewer = QStringLiteral("Rae");
    comment.sceneKey = std::move(scene);
    comment.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    return comment;
}

/// The script's scenes' keys, as the comments panel names them.
QList<SceneKey> sceneKeys(const QString &script)
{
    ShownWindow open(TolvexDocument::fromText(script));
    QList<SceneKey> keys;
    for (const ReviewScene &scene : CommentsActions::reviewScenes(open.window->derived()))
        keys << scene.key;
    return keys;
}

/// Notes spread over the scenes, every third on the whole script.
ReviewComments manyNotesOn(const QString &script)
{
    const QList<SceneKey> keys = sceneKeys(script);
    ReviewComments comments;
    comments.items.reserve(manyNotes);
    for (int n = 0; n < manyNotes; ++n) {
        std::optional<SceneKey> scene;
        if (n % 3 != 0 && !keys.isEmpty())
            scene = keys[n % keys.size()];
        comments.items << note(QStringLiteral("Note %1: the turn in this scene comes too early, slow it down.").arg(n), scene);
    }
    return comments;
}

ReviewComments oneLongNote(const QString &)
{
    QString body;
    body.reserve(longNoteSize);
    while (body.size() < longNoteSize)
        body += QStringLiteral("word ");
    return {{note(body, std::nullopt)}};
}

double pick(const IdleTiming &timing, bool stall)
{
    return stall ? timing.longestStall : timing.untilIdle;
}

QString asItIs(const QString &script)
{
    return script;
}

/// The script and, at its end, one speech that takes it to the largest script file imported.
QString withALongSpeech(const QString &script)
{
    QString text = script + QStringLiteral("\n\nMARA\n");
    const QString sentence = QStringLiteral("The tide comes in over the wall and nobody on the pier moves. ");
    while (text.toUtf8().size() + 4 * sentence.size() < FileLimits::maximumScriptFileSize) {
        for (int line = 0; line < 64; ++line)
            text += sentence + (line % 2 ? QStringLiteral("\n") : QString());
    }
    return text;
}

bench::Registration opening(const QString &name, int order, bool stall, QString (*scriptOf)(const QString &) = asItIs)
{
    return bench::Registration{{name, order, nullptr, [stall, scriptOf](const QString &file) {
        const QString script = scriptOf(file);
        return std::function<double()>([script, stall] {
            IdleTiming timing;
            ShownWindow open(TolvexDocument::fromText(script), &timing);
            return pick(timing, stall);
        });
    }}};
}

/// The comments panel switched on in a window whose document holds `comments(script)`.
bench::Registration commentsPanel(const QString &name, int order, bool stall,
                                  ReviewComments (*comments)(const QString &))
{
    return bench::Registration{{name, order, nullptr, [stall, comments](const QString &script) {
        auto notes = std::make_shared<ReviewComments>(comments(script));
        return std::function<double()>([script, stall, notes] {
            TolvexDocument value = TolvexDocument::fromText(script);
            value.comments = *notes;
            ShownWindow open(std::move(value));
            return pick(timeIdle([&] { open.window->setShowComments(true); }), stall);
        });
    }}};
}

const bench::Registration openIdle = opening(QStringLiteral("open-idle"), 196, false);
const bench::Registration openStall = opening(QStringLiteral("open-stall"), 197, true);
const bench::Registration longSpeechIdle = opening(QStringLiteral("long-speech-idle"), 198, false, withALongSpeech);
const bench::Registration longSpeechStall = opening(QStringLiteral("long-speech-stall"), 199, true, withALongSpeech);
const bench::Registration commentsIdle = commentsPanel(QStringLiteral("comments-idle"), 420, false, manyNotesOn);
const bench::Registration commentsStall = commentsPanel(QStringLiteral("comments-stall"), 421, true, manyNotesOn);
const bench::Registration longNoteIdle = commentsPanel(QStringLiteral("long-note-idle"), 422, false, oneLongNote);
const bench::Registration longNoteStall = commentsPanel(QStringLiteral("long-note-stall"), 423, true, oneLongNote);

} // namespace
