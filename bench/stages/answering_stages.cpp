// Whether the window answers under the largest documents the limits let in: a script's window
// opened until it has fallen idle (`open-idle`), the same script's package opened from disk
// beside a 900 MB "info.json" it sets aside (`open-set-aside`, and `open-set-aside-held`: the
// memory that document holds), and the comments panel switched on over a hundred thousand notes
// (`comments-idle`) and over one note of 32 MB (`long-note-idle`), a note added at the end of the
// hundred thousand (`comments-add-idle`), End pressed in that list (`comments-end-idle`) and the
// panel switched on over a hundred thousand notes about no scene (`comments-general-idle`). Each
// `-stall` stage times the same, reporting the longest the event loop was held by one turn,
// which is what a click waits for at worst. `long-speech-idle` opens the script with one speech
// added that takes it to the largest file that is imported (what a document holds), some four
// thousand pages under one cue.
#include "bench_stage.h"
#include "settled.h"

#include "app/comments/comments_actions.h"
#include "app/comments/comments_panel.h"
#include "app/document/document.h"
#include "app/window/document_window.h"
#include "document/file_limits.h"
#include "document/tolvex_document.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

#include <chrono>
#include <malloc.h>
#include <memory>

namespace {

using namespace tolvex;
using bench::IdleTiming;
using bench::timeIdle;

constexpr int manyNotes = 100000;
constexpr qsizetype longNoteSize = qsizetype(31) * 1024 * 1024;
constexpr qint64 setAsideSize = qint64(900) * 1024 * 1024;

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

/// Notes about no scene (a review copy's overall notes, notes written without a scene): every
/// one under "Overall & general", which the scenes arriving after the notes leave as it was.
ReviewComments manyGeneralNotes(const QString &)
{
    ReviewComments comments;
    comments.items.reserve(manyNotes);
    for (int n = 0; n < manyNotes; ++n)
        comments.items << note(QStringLiteral("Note %1: the second act sags; tighten the middle.").arg(n), std::nullopt);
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

/// The script saved as a package whose "info.json" is 900 MB of real bytes (not a sparse file),
/// past its limit: set aside when the package opens. The folder goes with the last run.
std::shared_ptr<QTemporaryDir> packageWithLargeManifest(const QString &script)
{
    auto folder = std::make_shared<QTemporaryDir>();
    const QString path = folder->filePath(QStringLiteral("Large.qndl"));
    TolvexDocument::fromText(script).save(path);
    QFile manifest(path + QStringLiteral("/Document.textbundle/info.json"));
    if (!manifest.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("open-set-aside: cannot write %s", qPrintable(manifest.fileName()));
    const QByteArray piece(4 * 1024 * 1024, 'x');
    for (qint64 written = 0; written < setAsideSize; written += piece.size())
        manifest.write(piece);
    return folder;
}

qint64 heapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

/// The package above opened from disk into its window, until idle (`held`: instead, the
/// megabytes the opened document holds).
bench::Registration openingSetAside(const QString &name, int order, bool held)
{
    return bench::Registration{{name, order, nullptr, [held](const QString &script) {
        auto folder = packageWithLargeManifest(script);
        return std::function<double()>([folder, held] {
            const QString path = folder->filePath(QStringLiteral("Large.qndl"));
            if (held) {
                const qint64 before = heapInUse();
                const TolvexDocument opened = TolvexDocument::open(path);
                return double(heapInUse() - before) / (1024 * 1024);
            }
            const auto start = std::chrono::steady_clock::now();
            TolvexDocument value = TolvexDocument::open(path);
            const double read = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            IdleTiming timing;
            ShownWindow open(std::move(value), &timing);
            return read + timing.untilIdle;
        });
    }, held ? QStringLiteral("MB") : QString()}};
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

/// In a window whose Comments panel shows `manyNotesOn(script)`, `act` done on the panel.
bench::Registration commentsAction(const QString &name, int order, bool stall, void (*act)(CommentsPanel &))
{
    return bench::Registration{{name, order, nullptr, [stall, act](const QString &script) {
        auto notes = std::make_shared<ReviewComments>(manyNotesOn(script));
        return std::function<double()>([script, stall, notes, act] {
            TolvexDocument value = TolvexDocument::fromText(script);
            value.comments = *notes;
            ShownWindow open(std::move(value));
            open.window->setShowComments(true);
            timeIdle([] {});
            auto *panel = open.window->findChild<CommentsPanel *>();
            if (!panel)
                qFatal("comments: no Comments panel");
            return pick(timeIdle([&] { act(*panel); }), stall);
        });
    }}};
}

/// "+": a note added at the end of the list, scrolled into view with its fields open.
void addNote(CommentsPanel &panel)
{
    panel.findChild<QToolButton *>(QStringLiteral("add"))->click();
}

/// End in the list: the last note is chosen and scrolled into view.
void goToLastNote(CommentsPanel &panel)
{
    QAbstractItemView *list = panel.list();
    list->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &press);
}

const bench::Registration openIdle = opening(QStringLiteral("open-idle"), 196, false);
const bench::Registration openStall = opening(QStringLiteral("open-stall"), 197, true);
const bench::Registration openSetAside = openingSetAside(QStringLiteral("open-set-aside"), 198, false);
const bench::Registration openSetAsideHeld = openingSetAside(QStringLiteral("open-set-aside-held"), 199, true);
const bench::Registration longSpeechIdle = opening(QStringLiteral("long-speech-idle"), 192, false, withALongSpeech);
const bench::Registration longSpeechStall = opening(QStringLiteral("long-speech-stall"), 193, true, withALongSpeech);
const bench::Registration commentsIdle = commentsPanel(QStringLiteral("comments-idle"), 420, false, manyNotesOn);
const bench::Registration commentsStall = commentsPanel(QStringLiteral("comments-stall"), 421, true, manyNotesOn);
const bench::Registration commentsAddIdle = commentsAction(QStringLiteral("comments-add-idle"), 424, false, addNote);
const bench::Registration commentsAddStall = commentsAction(QStringLiteral("comments-add-stall"), 425, true, addNote);
const bench::Registration commentsEndIdle = commentsAction(QStringLiteral("comments-end-idle"), 426, false, goToLastNote);
const bench::Registration commentsEndStall = commentsAction(QStringLiteral("comments-end-stall"), 427, true, goToLastNote);
const bench::Registration commentsGeneralIdle =
    commentsPanel(QStringLiteral("comments-general-idle"), 428, false, manyGeneralNotes);
const bench::Registration commentsGeneralStall =
    commentsPanel(QStringLiteral("comments-general-stall"), 429, true, manyGeneralNotes);
const bench::Registration longNoteIdle = commentsPanel(QStringLiteral("long-note-idle"), 422, false, oneLongNote);
const bench::Registration longNoteStall = commentsPanel(QStringLiteral("long-note-stall"), 423, true, oneLongNote);

} // namespace
