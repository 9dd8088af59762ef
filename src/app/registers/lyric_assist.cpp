/*
 * Turns a parsed script into dialogue text per scene, asks a language model which lines are sung,
 * and returns them as music cue candidates. lyricScanScenes builds the input and scan sends the
 * requests one after another. LyricAssistRun wraps both: start prepares the scenes on the calling
 * thread, runs scan in the global thread pool, and posts progress and result back through the
 * application object. The worker shares only an atomic cancel flag with the run, so it can outlast
 * the object that started it.
 */
#include "app/registers/lyric_assist.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

namespace tolvex {

namespace LyricAssist {

namespace {

bool isHorizontalBlank(QChar c)
{
    // Line breaks are control characters rather than space separators, so they don't count here,
    // while a no-break space does.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimHorizontal(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isHorizontalBlank(text[start]))
        ++start;
    while (end > start && isHorizontalBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace

QList<LyricScanScene> lyricScanScenes(const ParsedFountain &parsed)
{
    QList<LyricScanScene> scenes;
    int position = 0;
    QString heading;
    QString sceneNumber;
    QStringList body;
    bool inDualPair = false;   // the cues of a dual-dialogue pair and what they say stay out
    // Ends the scene collected so far. One with a blank heading or no dialogue is dropped but
    // still uses up its position: if the second of three headings has no dialogue, the results
    // carry positions 1 and 3.
    const auto close = [&] {
        if (position == 0)
            return;
        const QString text = body.join(u'\n').trimmed();
        if (heading.isEmpty() || text.isEmpty())
            return;
        // The script's own number wins, such as 12A; a missing or blank one falls back to the
        // position.
        const QString number = trimHorizontal(sceneNumber);
        scenes.push_back({SceneProse{position, heading, text}, number.isEmpty() ? QString::number(position) : number});
    };
    for (const FountainElement &element : parsed.elements) {
        if (element.type == FountainElementType::sceneHeading) {
            close();
            ++position;
            heading = element.text.trimmed();
            sceneNumber = element.sceneNumber.value_or(QString());
            body.clear();
            inDualPair = false;
            continue;
        }
        // Each cue sets the flag afresh, and its dialogue and parentheticals inherit it until
        // another kind of element clears it.
        if (element.type == FountainElementType::character)
            inDualPair = element.dual;
        else if (element.type != FountainElementType::dialogue && element.type != FountainElementType::parenthetical)
            inDualPair = false;
        if (position > 0 && !inDualPair
            && (element.type == FountainElementType::character || element.type == FountainElementType::dialogue
                || element.type == FountainElementType::parenthetical))
            body << element.text;
    }
    close();
    return scenes;
}

QList<MusicCueCandidate> scan(const LLMBackend &backend, const QList<LyricScanScene> &scenes,
                              const std::function<bool()> &cancelled, const std::function<void(int, int)> &progress)
{
    QList<MusicCueCandidate> candidates;
    QSet<QString> ids;
    const int total = static_cast<int>(scenes.size());
    progress(0, total);
    for (int i = 0; i < total; ++i) {
        if (cancelled())
            break;
        const LyricScanScene &scene = scenes[i];
        std::vector<LyricFinding> findings;
        try {
            findings = backend.findLyrics(scene.prose);
        } catch (...) {
            // A throw costs only this scene; if it escaped the pool thread it would end the
            // process.
            findings.clear();
        }
        for (const LyricFinding &finding : findings) {
            if (finding.line.trimmed().isEmpty())
                continue;
            MusicCueCandidate candidate;
            candidate.sceneRef = scene.sceneRef;
            candidate.heading = scene.prose.heading;
            candidate.kind = MusicCueKind::lyric;
            candidate.title = finding.title;
            candidate.sourcePhrase = finding.line;
            if (!finding.character.isEmpty())
                candidate.sourcePhrase += QStringLiteral(" (sung by ") + finding.character + u')';
            candidate.source = DetectionSource::aiAssist;
            // The id is asked for once the fields are filled, and the first finding with a given
            // id is kept.
            if (ids.contains(candidate.id()))
                continue;
            ids.insert(candidate.id());
            candidates << candidate;
        }
        progress(i + 1, total);
    }
    return candidates;
}

} // namespace LyricAssist

LyricAssistRun::LyricAssistRun(BackendFactory factory, QObject *parent)
    : QObject(parent), m_factory(std::move(factory))
{
}

LyricAssistRun::~LyricAssistRun()
{
    // Raises the flag without waiting; a request under way runs to its end on the worker's own
    // copies.
    cancel();
}

void LyricAssistRun::start(const ParsedFountain &parsed)
{
    std::shared_ptr<LLMBackend> backend = m_factory ? std::shared_ptr<LLMBackend>(m_factory()) : nullptr;
    if (!backend) {
        // Emitted before start returns, so a caller must set its running state first.
        emit finished({});
        return;
    }
    // A new flag for each pass keeps an earlier cancel from stopping this one.
    m_cancelled = std::make_shared<std::atomic_bool>(false);
    const QList<LyricScanScene> scenes = LyricAssist::lyricScanScenes(parsed);
    QPointer<LyricAssistRun> self(this);
    // Posts to the application object rather than to the run, so self is tested on that object's
    // thread and not on the worker's. Reports for a deleted run are dropped.
    const auto deliver = [self](std::function<void(LyricAssistRun &)> report) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, report] {
                if (self)
                    report(*self);
            },
            Qt::QueuedConnection);
    };
    QThreadPool::globalInstance()->start([backend, scenes, cancelled = m_cancelled, deliver] {
        const QList<MusicCueCandidate> found = LyricAssist::scan(
            *backend, scenes, [cancelled] { return cancelled->load(); },
            [deliver](int done, int total) { deliver([done, total](LyricAssistRun &run) { emit run.progressed(done, total); }); });
        // Also sent after a cancel, with whatever was found until then.
        deliver([found](LyricAssistRun &run) { emit run.finished(found); });
    });
}

void LyricAssistRun::cancel()
{
    if (m_cancelled)
        m_cancelled->store(true);
}

} // namespace tolvex
