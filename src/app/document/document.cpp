#include "app/document/document.h"

#include "app/document/document_change.h"
#include "app/document/events_running.h"
#include "app/document/text_edits.h"
#include "app/document/typing_preparation.h"
#include "core/script_line_end.h"
#include "core/text.h"
#include "document/disk_file.h"
#include "document/document_limits.h"
#include "document/document_save.h"
#include "document/file_limits.h"
#include "document/held_files.h"
#include "document/material_text_rendition.h"
#include "document/package_format.h"
#include "document/files_on_disk.h"
#include "document/scene_tracker.h"
#include "document/side_files_written.h"
#include "document/written_records.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QScopeGuard>
#include <QThreadPool>
#include <QUndoCommand>
#include <QUndoStack>

#include <sys/stat.h>

namespace tolvex {

namespace {
constexpr int typingCommandId = 1;
constexpr qint64 typingPauseMilliseconds = 1500;
constexpr qint64 typingStepMilliseconds = 5000;

/// `next` with each of the `Members` that `written` holds otherwise than `current` taken from
/// `written`.
template <auto... Members>
void keepWritten(TolvexDocument &next, const TolvexDocument &written, const TolvexDocument &current)
{
    const auto keep = [&](auto member) {
        if (!(written.*member == current.*member))
            next.*member = written.*member;
    };
    (keep(Members), ...);
}

/// Runs `work` on a thread of its own, and throws what it threw, once it is done; this thread's
/// events run meanwhile as for waitWithEventsRunning. Not the pool: what a save waits for (a file
/// read through to tell a touch from a change) may need every pool thread.
void offThisThread(const std::function<void()> &work)
{
    std::exception_ptr failure;
    QPromise<void> done;
    const QFuture<void> finished = done.future();
    done.start();
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done.finish();
    });
    waitWithEventsRunning(finished);
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

/// `edits` of `text`, each narrowed to the characters it changes, as a comparison of the two
/// scripts finds them: a heading's scene is known by what of the heading an edit left.
std::vector<TextEdit> narrowed(const QString &text, const std::vector<TextEdit> &edits)
{
    std::vector<TextEdit> result;
    result.reserve(edits.size());
    for (const TextEdit &edit : edits) {
        const auto [prefix, suffix] = TextEdits::sharedEnds(QStringView(text).sliced(edit.from, edit.removed), edit.inserted);
        if (prefix + suffix == edit.removed && prefix + suffix == edit.inserted.size())
            continue;
        result.push_back({edit.from + prefix, edit.removed - prefix - suffix,
                          edit.inserted.sliced(prefix, edit.inserted.size() - prefix - suffix)});
    }
    return result;
}

/// Whether the change puts in a line break: a "\n", or the "\r" that ends a line of an old Mac
/// script.
bool addsLineBreak(const DocumentChange &change)
{
    return std::any_of(change.scriptChanges().begin(), change.scriptChanges().end(), [](const ScriptChange &part) {
        return part.inserted.contains(u'\n') || part.inserted.contains(u'\r');
    });
}
} // namespace

/// Holds what the edit changed, not the values on either side of it: undo takes the change
/// back from the current value and redo puts it in again. The parts the edit touched are known
/// when it is made, so neither direction compares values.
class DocumentEdit : public QUndoCommand
{
public:
    /// An edit of the whole value to `after`.
    DocumentEdit(Document *document, TolvexDocument after, DocumentChange change, unsigned parts,
                 const QString &name)
        : QUndoCommand(name), m_document(document), m_pending(std::make_unique<TolvexDocument>(std::move(after))), m_change(std::move(change)),
          m_parts(parts), m_typing(false)
    {
    }
    /// Typing: the script takes `change`, and nothing else changes.
    DocumentEdit(Document *document, DocumentChange change, const QString &name)
        : QUndoCommand(name), m_document(document), m_typedChange(true), m_change(std::move(change)),
          m_parts(Document::Text), m_typing(true)
    {
    }
    /// Typing that moved records with their scenes: it joins the typing around it like any
    /// other keystroke, its records with it.
    [[nodiscard]] static DocumentEdit *typing(Document *document, TolvexDocument after, DocumentChange change,
                                              unsigned parts, const QString &name)
    {
        auto *edit = new DocumentEdit(document, std::move(after), std::move(change), parts, name);
        edit->m_typing = true;
        return edit;
    }

    // The draft history is not part of the change: whatever it holds now stays.
    void undo() override
    {
        // Records still waiting for the scenes of the step's keys follow them first: taken back
        // without them, a Redo would put the keys in and leave the records behind.
        m_document->followAwaitedScenes(this);
        Known &sides = known();
        m_document->step(m_change, false, m_parts, sides.after, sides.before);
    }
    void redo() override
    {
        // Made from the new value or text: it goes in as it is, and is not held after.
        if (m_pending) {
            TolvexDocument value = std::move(*m_pending);
            m_pending.reset();
            value.draftHistory = m_document->m_value.draftHistory;
            m_document->apply(std::move(value), m_parts);
            return;
        }
        if (std::exchange(m_typedChange, false)) {
            // The keystroke is made in the document's own script, in place: the editor's copy
            // stays the editor's, and neither is copied for it.
            m_document->ownScriptForEdit();
            m_change.redo(m_document->m_value);
            m_document->scriptWritten();
            m_document->announce(m_parts);
            return;
        }
        Known &sides = known();
        m_document->step(m_change, true, m_parts, sides.before, sides.after);
    }
    /// What the gate knew of the script before the edit was made.
    void setKnownBefore(ScriptGate::Knowledge before) { known().before = std::move(before); }
    int id() const override { return m_typing ? typingCommandId : -1; }
    /// Set on a typing edit that continues the step before it.
    void setJoinsStep(bool joins) { m_joinsStep = joins; }
    [[nodiscard]] qsizetype bytes() const
    {
        return qsizetype(sizeof(*this)) + m_change.bytes() + (m_known ? qsizetype(sizeof(Known)) : 0);
    }

    [[nodiscard]] bool isTyping() const { return m_typing; }
    /// Whether a typing edit `change` that makes `textAfter` of the script joins this one.
    [[nodiscard]] bool takes(const DocumentChange &change, const QString &textAfter) const
    {
        return m_typing && m_change.followedBy(change, textAfter).has_value();
    }
    /// The records of the step follow its keys' scenes by `records`, made after the keys: one
    /// Undo takes back both.
    void followWith(const DocumentChange &records, unsigned parts)
    {
        std::optional<DocumentChange> joined = m_change.followedBy(records, m_document->m_value.text);
        Q_ASSERT(joined);
        if (!joined)
            return;
        m_change = std::move(*joined);
        m_parts |= parts;
    }

    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *edit = static_cast<const DocumentEdit *>(other);
        if (!m_typing || !edit->m_typing || !edit->m_joinsStep)
            return false;
        // Typing somewhere else starts a step of its own.
        std::optional<DocumentChange> joined = m_change.followedBy(edit->m_change, m_document->m_value.text);
        if (!joined)
            return false;
        m_change = std::move(*joined);
        m_parts |= edit->m_parts;
        return true;
    }

private:
    Document *m_document;
    std::unique_ptr<TolvexDocument> m_pending;   ///< the value the first redo puts in
    bool m_typedChange = false;                  ///< or the first redo makes the typed change
    DocumentChange m_change;
    unsigned m_parts;
    bool m_typing;
    bool m_joinsStep = false;
    /// What the gate knew of the script on either side of the edit when it last stood: an Undo
    /// or Redo back to it judges the next change as the gate did then, not by counting the
    /// whole script again. Held only once known: most typing steps are never taken back.
    struct Known
    {
        std::optional<ScriptGate::Knowledge> before;
        std::optional<ScriptGate::Knowledge> after;
    };
    Known &known()
    {
        if (!m_known)
            m_known = std::make_unique<Known>();
        return *m_known;
    }
    std::unique_ptr<Known> m_known;
};

unsigned changedParts(const TolvexDocument &before, const TolvexDocument &after)
{
    unsigned parts = 0;
    if (before.text != after.text)
        parts |= Document::Text;
    if (before.titlePage != after.titlePage)
        parts |= Document::TitlePage;
    if (before.breakdownOverrides != after.breakdownOverrides)
        parts |= Document::BreakdownOverrides;
    TolvexDocument rest = after;
    rest.text = before.text;
    rest.titlePage = before.titlePage;
    rest.breakdownOverrides = before.breakdownOverrides;
    if (!(rest == before))
        parts |= Document::Other;
    return parts;
}

Document::Document(TolvexDocument value, QObject *parent)
    : QObject(parent), m_value(std::move(value)), m_undoStack(new QUndoStack(this)),
      m_sceneTracker(std::make_unique<SceneTracker>())
{
    setTypingClock({});
    m_gate.setTitleBlockAsRead(m_value.titleBlockAsRead);
    m_preparation = new TypingPreparation({[this]() -> const QString & { return m_value.text; },
                                           [this] { return m_scriptWrites; },
                                           [this] { return m_scenesFor.has_value(); },
                                           [this] { return m_typingBase && m_typingBase->scenesAwaited; },
                                           [this] { return m_gate.knowsMeasure(); }},
                                          this);
    // Undo, redo and any other command end the step: typing after them starts a new one.
    connect(m_undoStack, &QUndoStack::indexChanged, this, [this] {
        if (!m_pushingTyping)
            endTypingStep();
    });
    prepareScriptRoom();
    // The scenes a mark key left to the pause, read: the records follow them.
    connect(m_preparation, &TypingPreparation::prepared, this, [this] {
        if (m_typingBase && m_typingBase->scenesAwaited && catchUpScenes())
            followAwaitedScenes(nullptr);
    });
    connect(m_undoStack, &QUndoStack::cleanChanged, this,
            [this](bool clean) { emit modifiedChanged(!clean || m_draftsUnsaved); });
    // Measured whole, the largest documents hold a thread for seconds: not the window's, at the
    // first step that grows the document.
    connect(&m_measuring, &BackgroundMeasure::landed, this, &Document::keepMeasured);
    m_measuring.start(m_value);
}

Document::~Document() = default;

void Document::setValue(const TolvexDocument &value, const QString &actionName)
{
    setValue(value, actionName, {});
}

void Document::setText(const QString &text, const QString &actionName, const RecordsEdit &alongside,
                       const std::vector<TextEdit> *edits, bool countsKept)
{
    TolvexDocument value = m_value;
    value.text = text;
    setValue(value, actionName, alongside, edits, countsKept);
}

QString Document::textWith(const std::vector<TextEdit> &edits)
{
    qsizetype length = m_value.text.size();
    for (const TextEdit &edit : edits)
        length += edit.inserted.size() - edit.removed;
    return TextEdits::applied(m_value.text, edits, m_scriptRoom.take(length));
}

std::optional<QString> Document::typingProblem(qsizetype from, qsizetype removed, QStringView inserted)
{
    offerPrepared();
    return m_gate.editProblem(m_value.text, m_value.titlePage, from, removed, inserted, displayName());
}

std::optional<QString> Document::scriptProblem(const QString &scriptAfter, const std::vector<TextEdit> *edits,
                                               bool countsKept)
{
    offerPrepared();
    if (!edits)
        return m_gate.problem(m_value.text, m_value.titlePage, scriptAfter, m_value.titlePage, displayName());
    std::vector<LineReplacement> replacements;
    replacements.reserve(edits->size());
    for (const TextEdit &edit : *edits)
        replacements.push_back({edit.from, edit.removed, edit.inserted});
    return m_gate.replacementProblem(m_value.text, m_value.titlePage, scriptAfter, replacements, displayName(),
                                     countsKept);
}

bool Document::refuse(std::optional<QString> problem, const QString &actionName)
{
    if (!problem)
        return false;
    m_refusal = Refusal{std::move(*problem), actionName};
    emit changeRefused();
    return true;
}

void Document::setValue(const TolvexDocument &value, const QString &actionName, const RecordsEdit &alongside,
                        const std::vector<TextEdit> *knownEdits, bool countsKept)
{
    if (m_typingBase && m_typingBase->scenesAwaited) {
        // The writer's value was made from the records as they stood before they follow the
        // keys' scenes, but what it wrote names the scenes it showed, those of the script as it
        // stands: the records follow first, and the writer's changes are made on top of them.
        const TolvexDocument stood = m_value;
        followAwaitedScenes(nullptr);
        setValue(WrittenRecords::ontoFollowed(stood, value, m_value), actionName, alongside, knownEdits, countsKept);
        return;
    }
    // What was read or let in ahead of this write and not taken by it (a replacement that left
    // the script as it was) is let go with it: held, it shares the scripts with the editor.
    const auto letGo = qScopeGuard([this] {
        m_scenesAhead.drop();
        m_gate.dropLetIn();
    });
    // Whatever writes the script or its title page (a command, a restore, a re-sync, a window's
    // editor) comes this way or through setTyping: nothing passes a limit the next open would
    // refuse the document for.
    if (value.text != m_value.text) {
        // Edits the caller knows are judged by the lines they touch, not by reading the whole
        // script again.
        const bool samePage = value.titlePage == m_value.titlePage;
        if (refuse(knownEdits && samePage
                       ? scriptProblem(value.text, knownEdits, countsKept)
                       : m_gate.problem(m_value.text, m_value.titlePage, value.text, value.titlePage, displayName()),
                   actionName))
            return;
    } else if (!(value.titlePage == m_value.titlePage)
               && refuse(m_gate.titlePageProblem(m_value.text, m_value.titlePage, value.titlePage, displayName()),
                         actionName)) {
        return;
    }
    if (!(value.draftHistory == m_value.draftHistory))
        setDraftHistory(value.draftHistory);
    if (value.text == m_value.text) {
        // The one comparison of this edit; fields it left alone share their data with the
        // current value and compare by identity, not byte by byte.
        const unsigned parts = changedParts(m_value, value);
        if (parts == 0)
            return;
        push(new DocumentEdit(this, value, DocumentChange::between(m_value, value), parts, actionName));
        return;
    }
    // Whatever wrote the new script (Replace, a spelling correction, a draft restored, scene
    // numbers, a re-sync), the records follow their scenes into it in the same step.
    endTypingStep();
    const std::vector<TextEdit> edits =
        knownEdits ? narrowed(m_value.text, *knownEdits) : TextEdits::between(m_value.text, value.text);
    Q_ASSERT(!knownEdits || TextEdits::applied(m_value.text, edits) == value.text);
    SceneRekey::Moves moves;
    if (SceneRekey::holdsNothingByScene(m_value) && SceneRekey::holdsNothingByScene(value)) {
        // No record follows the scenes: the window would only wait for the new script's scenes
        // to be read (a long script's reading outlasts the replacement's own work). They are
        // read on the pool in the next pause, and each heading is held at its start meanwhile.
        forgetScenes();
    } else {
        std::vector<SceneRekey::Span> spans;
        spans.reserve(edits.size());
        for (const TextEdit &edit : edits)
            spans.push_back({edit.from, edit.removed, edit.inserted.size()});
        const std::vector<SceneRekey::SceneIdentity> before = standingScenes();
        moves = SceneRekey::acrossEdit(before, m_value.text, scenesWritten(value.text), value.text, spans,
                                       currentLines());
        m_scenesFor.reset();
    }
    TolvexDocument next = SceneRekey::moved(value, moves);
    // Records written along with the script (a whole document put in place) are where their
    // writer put them; those left as they stood follow their scenes.
    keepWritten<&TolvexDocument::breakdownOverrides, &TolvexDocument::shotList, &TolvexDocument::schedule,
                &TolvexDocument::comments, &TolvexDocument::musicCues, &TolvexDocument::background,
                &TolvexDocument::productionFlags, &TolvexDocument::markedLinks>(next, value, m_value);
    // The marks name links of the registers: registers written along come with their own.
    if (!(value.musicCues == m_value.musicCues) || !(value.background == m_value.background)
        || !(value.productionFlags == m_value.productionFlags))
        next.markedLinks = value.markedLinks;
    if (alongside)
        next = alongside(std::move(next));
    const unsigned parts = changedParts(m_value, next);
    DocumentChange change = DocumentChange::between(m_value, next, edits);
    setLines(moves.lines);
    ScriptGate::Knowledge before = m_gate.knowledge();
    // The gate measured and counted the script it let in: what it knows of it holds from now on.
    if (!m_gate.takeLetIn(next.text, next.titlePage))
        m_gate.forget();
    auto *edit = new DocumentEdit(this, std::move(next), std::move(change), parts, actionName);
    edit->setKnownBefore(std::move(before));
    // The edits the caller made the script by go to those told of it, as an Undo's do.
    if (knownEdits)
        m_steppedEdits = edits;
    push(edit);
    m_steppedEdits.reset();
}

void Document::setFilledInValue(const TolvexDocument &value)
{
    // No step of the writer's: an Undo takes back what the writer did, never the schedule a tab
    // made for them (the tab would wait for it again), and the steps around it keep their own.
    TolvexDocument next = value;
    next.text = m_value.text;
    next.titlePage = m_value.titlePage;
    next.draftHistory = m_value.draftHistory;
    const unsigned parts = changedParts(m_value, next);
    if (parts == 0)
        return;
    m_value = std::move(next);
    // Made now, not a step of the history taken back or put in again.
    m_pushing = true;
    announce(parts);
    m_pushing = false;
}

void Document::setDraftHistory(const DraftHistory &history)
{
    if (history == m_value.draftHistory)
        return;
    const bool wasModified = isModified();
    m_value.draftHistory = history;
    m_draftsUnsaved = true;
    emit changed(Other);
    if (!wasModified)
        emit modifiedChanged(true);
}

void Document::recordDraftSnapshot(const DraftHistory &history)
{
    if (history == m_value.draftHistory)
        return;
    m_value.draftHistory = history;
    emit changed(Other);
}

void Document::setTyping(const QString &text)
{
    // Typing changes the script and nothing else: no other field is looked at.
    if (text == m_value.text)
        return;
    // The one comparison of the whole script this keystroke makes: the typed stretch gives both
    // the undo step and where to look for scenes that moved.
    type(text, DocumentChange::ofText(m_value.text, text));
}

void Document::setTyping(const QString &text, const TextEdit &edit)
{
    const QString &script = m_value.text;
    const bool addsUp = edit.from >= 0 && edit.removed >= 0 && edit.from + edit.removed <= script.size()
                        && script.size() - edit.removed + edit.inserted.size() == text.size()
                        && QStringView(text).sliced(edit.from, edit.inserted.size()) == edit.inserted;
    if (!addsUp) {
        setTyping(text);
        return;
    }
    DocumentChange change = DocumentChange::ofEdit(script, edit);
    if (change.isEmpty())
        return;
    type(text, std::move(change));
}

void Document::type(const QString &text, DocumentChange textChange)
{
    const qint64 now = m_clock();
    const bool joins = m_typingStepStart && now - m_lastTyping <= typingPauseMilliseconds
                       && now - *m_typingStepStart <= typingStepMilliseconds;
    const ScriptChange &typedStretch = textChange.scriptChanges().front();
    // Every way the editor changes the script (a key, a cut, a drag, a drop, an input method)
    // ends here, asked or not before it acted; what was asked is not asked again.
    offerPrepared();
    if (!m_gate.takeLetIn(text, m_value.titlePage)
        && refuse(m_gate.typedProblem(m_value.text, m_value.titlePage, typedStretch, text, displayName())))
        return;
    const SceneRekey::Span span{typedStretch.from, typedStretch.removed.size(), typedStretch.inserted.size()};
    // The keystroke's own lines carry the headings' case over to the script it writes.
    if (m_headingCaseFor == m_scriptWrites) {
        m_headingCase.followEdit(m_value.text, text, span.from, span.removed, span.inserted);
        m_headingCaseFor = m_scriptWrites + 1;
    }
    if (!joins) {
        dropTypingBase();
    } else if (m_typingBase) {
        // A keystroke the step's command cannot hold starts a command of its own: the records
        // waiting for the step's scenes follow them in the command before it.
        if (m_typingBase->scenesAwaited && !stepTakes(textChange, text))
            followAwaitedScenes(nullptr);
        m_typingBase->typed = SceneRekey::widened(m_typingBase->typed, span);
    }
    unsigned parts = Text;
    TolvexDocument next;
    // A keystroke inside a line of dialogue or action moves no scene: only the text changes,
    // and the scenes' heading lines move along with it.
    const bool recordsMoved = m_typingBase && m_typingBase->recordsMoved;
    const bool scenesAwaited = m_typingBase && m_typingBase->scenesAwaited;
    // Read in the pause: the scenes of a long script, which a mark shows or hides all down it.
    const bool readInThePause = m_value.text.size() >= TypingPreparation::longScriptChars;
    const auto touchesMarks = [&] {
        return DocumentLimits::touchesNoteMarks(m_value.text, span.from, span.removed, typedStretch.inserted);
    };
    if (scenesAwaited)
        forgetScenes();
    else if (!recordsMoved && SceneRekey::leavesHeadingsAlone(m_value.text, text, span))
        setLines(SceneRekey::linesAfter(currentLines(), m_value.text, span));
    // With nothing kept by scene, no record follows the scenes: a key that would read them
    // whole here (after a mark, before the pause read them) leaves them to the pause as well.
    else if (!recordsMoved && (touchesMarks() || (readInThePause && !m_scenesFor && !catchUpScenes()))
             && SceneRekey::holdsNothingByScene(m_value))
        forgetScenes();
    else if (readInThePause && touchesMarks())
        awaitScenes(span);
    else
        next = typed(text, span, parts);
    DocumentEdit *edit = nullptr;
    bool endsStep = false;
    if (parts == Text) {
        endsStep = addsLineBreak(textChange);
        edit = new DocumentEdit(this, std::move(textChange), tr("Typing"));
    } else {
        // The keystroke moved records with their scenes: its step holds the records' change
        // with the text's, so that one Undo never takes back the text without the records or
        // the other way round; it joins the typing around it all the same.
        DocumentChange change = DocumentChange::between(m_value, next);
        endsStep = addsLineBreak(change);
        edit = DocumentEdit::typing(this, std::move(next), std::move(change), parts, tr("Typing"));
    }
    edit->setJoinsStep(joins);
    m_pushingTyping = true;
    push(edit);
    m_pushingTyping = false;
    if (!joins)
        m_typingStepStart = now;
    m_lastTyping = now;
    if (!endsStep)
        return;
    // Records waiting for the scenes stay with the step's command until these are read: the
    // next keystroke starts a step of its own all the same.
    if (m_typingBase && m_typingBase->scenesAwaited)
        m_typingStepStart.reset();
    else
        endTypingStep();
}

const HeadingCaseEvidence &Document::headingCase()
{
    if (m_headingCaseFor != m_scriptWrites) {
        m_headingCase = HeadingCaseEvidence::ofText(m_value.text);
        m_headingCaseFor = m_scriptWrites;
    }
    return m_headingCase;
}

bool Document::catchUpScenes()
{
    if (m_scenesFor == m_scriptWrites)
        return true;
    // A tracker that read the script once follows it by the stretch that changed: only one that
    // never did takes up what the pause read.
    std::unique_ptr<SceneTracker> read = m_scenesFor ? nullptr : m_preparation->takeTracker(m_scriptWrites);
    if (!read)
        return false;
    m_sceneTracker = std::move(read);
    m_scenesFor = m_scriptWrites;
    return true;
}

void Document::ownScriptForEdit()
{
    if (m_value.text.isDetached())
        return;
    std::optional<QString> spare = m_preparation->takeSpare(m_scriptWrites);
    // Compared whole, a few milliseconds at the longest scripts, against a copy of any other
    // script taking the writer's place.
    if (spare && *spare == m_value.text) {
        m_value.text = std::move(*spare);
        return;
    }
    // Shared before the pause made its copy (a step's base, a recovery copy or the caches taken
    // since the last): copied into memory written before rather than to fresh pages.
    if (QString copy = m_scriptRoom.copyOf(m_value.text); !copy.isNull())
        m_value.text = std::move(copy);
}

void Document::forgetScenes()
{
    // A mark may show or hide headings all down the script: read again, that is a parse of the
    // rest of it, on the window's thread. With nothing named by scene no record follows them, so
    // they are read whole on the pool in the next pause instead, and each heading is held at its
    // start from here on, as after an Undo.
    m_scenesFor.reset();
    setLines({});
}

void Document::beginTypingBase(const SceneRekey::Span &edit)
{
    m_typingBase = TypingBase{m_value, standingScenes(), currentLines(), false, false, edit};
    // The step's base takes a copy of the script written into the last base's memory. Shared
    // with the value instead, the keystroke about to change the script would copy all of it
    // to fresh memory: at the longest scripts a tenth of a second of the window's thread,
    // most of it the pages the copy touches for the first time.
    if (!m_spentBaseScript.isNull())
        m_typingBase->value.text = text::copiedInto(std::exchange(m_spentBaseScript, QString()), m_value.text);
}

void Document::awaitScenes(const SceneRekey::Span &edit)
{
    // Read here, the scenes after a mark are a parse of the rest of the script on the window's
    // thread. The step's records are re-keyed from its base whenever they follow, so they may
    // wait for the read in the pause: the keystrokes until then change the text alone.
    if (!m_typingBase)
        beginTypingBase(edit);
    m_typingBase->scenesAwaited = true;
    forgetScenes();
}

void Document::followAwaitedScenes()
{
    followAwaitedScenes(nullptr);
}

void Document::followAwaitedScenes(DocumentEdit *step)
{
    if (!m_typingBase || !m_typingBase->scenesAwaited)
        return;
    TypingBase &base = *m_typingBase;
    base.scenesAwaited = false;
    // The step's command is the one on top while the step lasts: anything else put on top, or
    // a step back, ended the step.
    if (!step && m_undoStack->index() > 0 && m_undoStack->index() == m_undoStack->count())
        step = dynamic_cast<DocumentEdit *>(const_cast<QUndoCommand *>(m_undoStack->command(m_undoStack->index() - 1)));
    if (step && !step->isTyping())
        step = nullptr;
    const SceneRekey::Moves moves =
        SceneRekey::acrossEdit(base.scenes, base.value.text, standingScenes(), m_value.text,
                               SceneRekey::spanBetween(base.value.text, m_value.text, base.typed), base.lines);
    m_lines = moves.lines;
    m_linesFor = m_scriptWrites;
    if (moves.isEmpty() && !base.recordsMoved)
        return;
    // Re-keyed from the step's base, as every keystroke of a step is.
    TolvexDocument rekeyed = base.value;
    rekeyed.text = m_value.text;
    rekeyed.draftHistory = m_value.draftHistory;
    rekeyed = SceneRekey::moved(std::move(rekeyed), moves);
    base.recordsMoved = !moves.isEmpty();
    const unsigned parts = changedParts(m_value, rekeyed);
    if (parts == 0)
        return;
    // The script is the same: only the records change.
    const DocumentChange change = DocumentChange::between(m_value, rekeyed, {});
    rekeyed = TolvexDocument();
    if (step)
        step->followWith(change, parts);
    change.redo(m_value);
    emit changed(parts);
}

bool Document::stepTakes(const DocumentChange &change, const QString &textAfter) const
{
    const int top = m_undoStack->index();
    if (top == 0 || top != m_undoStack->count() || top == m_undoStack->cleanIndex())
        return false;
    const auto *step = dynamic_cast<const DocumentEdit *>(m_undoStack->command(top - 1));
    return step && step->takes(change, textAfter);
}

void Document::offerPrepared()
{
    if (!m_gate.knowsCeiling()) {
        if (const std::optional<ScriptCounts> ceiling = m_preparation->ceiling(m_scriptWrites))
            m_gate.setCeiling(*ceiling);
    }
    if (!m_gate.knowsLineLengths()) {
        if (const std::optional<bool> holds = m_preparation->holdsLongLine(m_scriptWrites))
            m_gate.setHoldsLongLine(*holds);
    }
    if (!m_gate.knowsMeasure()) {
        if (const std::optional<ScriptMeasure> body = m_preparation->bodyMeasure(m_scriptWrites))
            m_gate.setBodyMeasure(*body, m_value.titlePage, ScriptLineEnd::of(m_value.text));
    }
}

void Document::scriptWritten()
{
    ++m_scriptWrites;
    m_preparation->scriptWritten();
    prepareScriptRoom();
}

void Document::prepareScriptRoom()
{
    if (m_value.text.size() >= TypingPreparation::longScriptChars)
        m_scriptRoom.prepare(m_value.text.size());
}

std::optional<SceneKey> Document::sceneAsItStands(const SceneKey &shown, const ShownScenes &list)
{
    if (list.script == m_value.text)
        return shown;
    return list.sceneNow(shown, standingScenes(), m_value.text);
}

void Document::setValueAsShown(const TolvexDocument &value, const QString &actionName, const TolvexDocument &stood,
                               const ShownScenes &list)
{
    if (list.script == m_value.text || value.text != stood.text) {
        setValue(value, actionName);
        return;
    }
    followAwaitedScenes();
    const SceneRekey::Moves moves = list.movesTo(standingScenes(), m_value.text);
    const auto followed = [&](TolvexDocument shown) {
        shown.text = m_value.text;
        return SceneRekey::moved(std::move(shown), moves);
    };
    setValue(WrittenRecords::ontoFollowed(followed(stood), followed(value), m_value), actionName);
}

const std::vector<SceneRekey::SceneIdentity> &Document::standingScenes()
{
    if (catchUpScenes())
        return m_sceneTracker->scenes();
    m_scenesFor = m_scriptWrites;
    return m_sceneTracker->scenesOf(m_value.text);
}

void Document::readAhead(const QString &scriptAfter)
{
    if (SceneRekey::holdsNothingByScene(m_value))
        return;   // the write will not look at the scenes (setValue)
    m_scenesAhead.begin(m_value.text, scriptAfter, [scriptAfter] {
        auto tracker = std::make_shared<SceneTracker>();
        (void)tracker->scenesOf(scriptAfter);
        return tracker;
    });
}

const std::vector<SceneRekey::SceneIdentity> &Document::scenesWritten(const QString &text)
{
    std::optional<std::shared_ptr<SceneTracker>> read = m_scenesAhead.take(m_value.text, text);
    if (!read)
        return m_sceneTracker->scenesOf(text);
    // The tracker it takes the place of holds a reading of the whole script: let go on the pool.
    std::shared_ptr<SceneTracker> old(std::exchange(m_sceneTracker, std::make_unique<SceneTracker>(std::move(**read))));
    QThreadPool::globalInstance()->start([old = std::move(old)] {});
    return m_sceneTracker->scenes();
}

const std::vector<SceneRekey::SceneIdentity> &Document::scenesAfter(const QString &text, const SceneRekey::Span &edit)
{
    // The keystroke about to be written: its edit alone is read again when the scenes are known
    // of the script it edits, as they are along keystrokes on heading lines.
    const bool known = catchUpScenes();
    m_scenesFor = m_scriptWrites + 1;
    return known ? m_sceneTracker->scenesOf(text, edit) : m_sceneTracker->scenesOf(text);
}

TolvexDocument Document::typed(const QString &text, const SceneRekey::Span &edit, unsigned &parts)
{
    if (!m_typingBase)
        beginTypingBase(edit);
    const TolvexDocument &base = m_typingBase->value;
    const SceneRekey::Moves moves =
        SceneRekey::acrossEdit(m_typingBase->scenes, base.text, scenesAfter(text, edit), text,
                               SceneRekey::spanBetween(base.text, text, m_typingBase->typed), m_typingBase->lines);
    setLines(moves.lines);
    TolvexDocument next = m_value;
    next.text = text;
    // Most keystrokes move no scene: the records stay as they are, unlooked at.
    if (moves.isEmpty() && !m_typingBase->recordsMoved)
        return next;
    TolvexDocument rekeyed = base;
    rekeyed.text = text;
    rekeyed.draftHistory = m_value.draftHistory;
    // Re-keyed from the start of the step every keystroke, and so are the links it marks.
    rekeyed = SceneRekey::moved(std::move(rekeyed), moves);
    m_typingBase->recordsMoved = !moves.isEmpty();
    parts = changedParts(m_value, rekeyed) | Text;
    return rekeyed;
}

SceneRekey::Lines Document::currentLines() const
{
    // Lines kept for another text (one Undo or Redo wrote) say nothing of this one: each
    // heading is held at its start then.
    if (m_linesFor != m_scriptWrites)
        return {};
    return m_lines;
}

void Document::setLines(SceneRekey::Lines lines)
{
    m_lines = std::move(lines);
    m_linesFor = m_scriptWrites + 1;
}

void Document::endTypingStep()
{
    m_typingStepStart.reset();
    dropTypingBase();
}

void Document::dropTypingBase()
{
    followAwaitedScenes(nullptr);
    // Its script, the one the step started from, is kept to be written over by the next base.
    if (m_typingBase && m_typingBase->value.text.isDetached())
        m_spentBaseScript = std::move(m_typingBase->value.text);
    m_typingBase.reset();
}

void Document::setTypingClock(Clock clock)
{
    if (!clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        clock = [timer] { return timer->elapsed(); };
    }
    m_clock = std::move(clock);
}

void Document::push(QUndoCommand *edit)
{
    // The stack runs the edit's first redo within the push: that is the edit being made, not
    // one taken back or put in again.
    m_pushing = true;
    m_undoStack->push(edit);
    m_pushing = false;
}

void Document::apply(TolvexDocument value, unsigned parts)
{
    m_value = std::move(value);
    if (parts & Text)
        scriptWritten();
    m_gate.setTitleBlockAsRead(m_value.titleBlockAsRead);
    announce(parts);
}

void Document::step(const DocumentChange &change, bool forward, unsigned parts,
                    std::optional<ScriptGate::Knowledge> &left, const std::optional<ScriptGate::Knowledge> &reached)
{
    if (!change.scriptChanges().empty())
        left = m_gate.knowledge();
    // A typing step holds nothing of what the gate knew (most are never taken back): the gate
    // follows its one stretch from the script that stands, by the lines around it, so that the
    // paste after an Undo of typing is not judged by reading the whole script again.
    if (!reached && change.scriptChanges().size() == 1) {
        const ScriptChange &part = change.scriptChanges().front();
        const QString &goes = forward ? part.removed : part.inserted;
        const QString &comes = forward ? part.inserted : part.removed;
        m_gate.follow(m_value.text, m_value.titlePage, part.from, goes.size(), comes);
    }
    // A change of many stretches (Replace All) puts the script together anew: in the memory of
    // the copy a pause made, rather than in fresh memory. One stretch is changed in place.
    QString room;
    if (change.remakesScript()) {
        room = m_preparation->takeSpare(m_scriptWrites).value_or(QString());
        // No copy made yet (the pause's work for an earlier script still under way on a busy
        // machine): the room made for keys, rather than fresh memory, which took a tenth of a
        // second to touch at the longest scripts.
        if (room.isNull()) {
            qsizetype length = m_value.text.size();
            for (const ScriptChange &part : change.scriptChanges())
                length += (part.inserted.size() - part.removed.size()) * (forward ? 1 : -1);
            room = m_scriptRoom.take(length);
        }
    } else if (!change.scriptChanges().empty())
        ownScriptForEdit();
    if (forward)
        change.redo(m_value, std::move(room));
    else
        change.undo(m_value, std::move(room));
    // The heading lines kept were the other text's: each heading is held at its start again.
    scriptWritten();
    m_lines = {};
    // Undo and Redo go back only to what was let in, but its measure and counts are another
    // script's: those the gate had of the script reached, when it stood before, hold again.
    if (!change.scriptChanges().empty()) {
        if (reached)
            m_gate.resume(*reached);
        else if (change.scriptChanges().size() > 1)
            m_gate.forget();
    }
    m_gate.setTitleBlockAsRead(m_value.titleBlockAsRead);
    if (change.remakesScript())
        m_steppedEdits = change.scriptEdits(forward);
    announce(parts);
    m_steppedEdits.reset();
}

void Document::announce(unsigned parts)
{
    if (parts & Other)
        noteMaterialsLetGo();
    m_steppingHistory = !m_pushing;
    if (parts != 0)
        emit changed(parts);
    m_steppingHistory = false;
}

qsizetype Document::undoHistoryBytes() const
{
    qsizetype total = 0;
    for (int i = 0; i < m_undoStack->count(); ++i) {
        if (const auto *edit = dynamic_cast<const DocumentEdit *>(m_undoStack->command(i)))
            total += edit->bytes();
    }
    return total;
}

void Document::setFilePath(const QString &path)
{
    if (path == m_filePath)
        return;
    // Listed as it stands, unless a save just wrote it: what is there now is the document's own.
    if (!path.isEmpty() && m_place.path() != QFileInfo(path).absoluteFilePath()) {
        m_place = PackagePlace::listed(path);
        rememberMaterialsAsLooked(m_value);
    }
    m_filePath = path;
    emit filePathChanged(path);
    emit displayNameChanged();
}

QString Document::displayName() const
{
    if (!m_filePath.isEmpty())
        return QFileInfo(m_filePath).completeBaseName();
    return m_displayName.isEmpty() ? QStringLiteral("Untitled") : m_displayName;
}

void Document::setDisplayName(const QString &name)
{
    if (name == m_displayName)
        return;
    m_displayName = name;
    emit displayNameChanged();
}

bool Document::isModified() const
{
    return !m_undoStack->isClean() || m_draftsUnsaved;
}

bool Document::isLinkedReadOnly() const
{
    return m_value.importedResources.count(QStringLiteral("highland")) > 0
        || m_value.importedResources.count(QStringLiteral("fdx")) > 0;
}

QString Document::followPackage(const QString &requestedPath, QStringList &notes, QString &movedAway,
                                QString &standing)
{
    m_othersCarried.clear();
    standing.clear();
    if (!m_place.isHeld())
        return requestedPath;
    const QString was = m_place.path();
    // A package moved far from where it was is looked for over its disk: off this thread.
    std::optional<QString> now;
    offThisThread([&] { now = m_place.whereNow(); });
    // A package replaced under its name by another program's copy is taken as it stands there.
    standing = now ? *now : (QFileInfo::exists(was) ? was : QString());
    QString path = requestedPath;
    if (standing.isEmpty() && m_place.standsOnItsDisk()) {
        // Moved beyond where the search reaches: not removed, whatever its absence looks like. The
        // writer's edits are saved where it was; what it left on disk stays in the moved package.
        movedAway = was;
        notes << tr("\u201c%1\u201d was moved by another program after it was opened, to a place on its disk "
                    "Tolvex could not follow it to. The document is saved as \u201c%2\u201d; the moved package "
                    "is left as it stands.")
                     .arg(QFileInfo(was).fileName(), QFileInfo(requestedPath).absoluteFilePath());
        return path;
    }
    if (now && *now != was) {
        // Its files are looked for where the package went, each as the file it was.
        for (const std::shared_ptr<DiskFile> &file : DiskFile::below(was))
            file->followTo(*now + file->path().mid(was.size()));
        const bool saving = QFileInfo(requestedPath).absoluteFilePath() == was;
        if (saving && PackagePlace::isInTrash(*now) && !QFileInfo::exists(was)) {
            notes << tr("“%1” was moved to the Trash by another program after it was opened. It is saved "
                        "again where it was, with everything it held; the copy in the Trash is as it was.")
                         .arg(QFileInfo(was).fileName());
        } else if (saving) {
            path = *now;
            notes << tr("“%1” was renamed or moved by another program after it was opened; it is now "
                        "“%2”, and is saved there.")
                         .arg(was, *now);
        }
    }
    if (standing.isEmpty())
        return path;
    // What another program put in the package meanwhile goes along with the document's files.
    std::vector<PackagePlace::Entry> others;
    offThisThread([&] { others = m_place.othersEntries(standing, notes); });
    takeMaterialsRewritten(standing, others, notes);
    keepApartFromOwnFiles(others, standing, notes);
    m_place.keepAmongPreserved(m_value.preservedEntries, others);
    for (const PackagePlace::Entry &entry : others)
        m_othersCarried << entry.path;
    return path;
}

namespace {

/// "notes-2.md", "notes-3.md" … : the first name beside the entry at `pathInPackage` that its
/// folder does not hold in the package standing at `standing`, that no entry of `others` takes and
/// that the save does not write (`written`). An entry of the document's own there (`own`) that the
/// save does not write goes with the package it replaces: its name is free.
QString freeNameBeside(const QString &pathInPackage, const QString &standing,
                       const std::vector<PackagePlace::Entry> &others,
                       const std::function<bool(const QString &)> &written,
                       const std::function<bool(const QString &)> &own = {})
{
    const qsizetype slash = pathInPackage.lastIndexOf(u'/');
    const QString folder = pathInPackage.left(slash + 1);
    const QString name = pathInPackage.mid(slash + 1);
    const QFileInfo parts(name);
    const QString stem = parts.suffix().isEmpty() ? name : name.chopped(parts.suffix().size() + 1);
    const QString extension = parts.suffix().isEmpty() ? QString() : u'.' + parts.suffix();
    const auto taken = [&](const QString &path) {
        return written(path) || (QFileInfo::exists(standing + u'/' + path) && !(own && own(path)))
            || std::any_of(others.begin(), others.end(),
                           [&](const PackagePlace::Entry &other) { return other.path == path; });
    };
    QString free;
    for (int n = 2; free.isEmpty() || taken(folder + free); ++n)
        free = stem + u'-' + QString::number(n) + extension;
    return free;
}

/// Whether `now` is still the node `looked` was: the writer changed nothing of it in Tolvex.
/// Told by what its bytes are, not by reading them: every edit makes bytes of its own.
bool sameAsLooked(const FileNode &now, const FileNode &looked)
{
    if (now.isSymbolicLink() || looked.isSymbolicLink())
        return now == looked;
    if (!now.isFile() || !looked.isFile())
        return false;
    if (now.bytesIdentity() == looked.bytesIdentity() && now.size() == looked.size())
        return true;
    return !now.isOnDisk() && !looked.isOnDisk() && now.contents() == looked.contents();
}

/// Gives the text of each record of `attachments` of the note `name`, its file at `path` (of
/// `extension`), the file's text as it now stands; true when a text changed. A note's text shows
/// and is edited from its record: it follows the file, or the next edit in Tolvex would write the
/// text from before over the other program's change.
bool followNoteText(Attachments &attachments, const QString &name, const QString &path, const QString &extension)
{
    bool followed = false;
    std::optional<std::optional<QString>> text;
    for (Attachment &record : attachments.items) {
        if (record.filename != name || !record.renditionMarkdown)
            continue;
        if (!text) {
            // A large note is read and rendered off the window's thread.
            offThisThread([&] {
                QFile file(path);
                text = file.open(QIODevice::ReadOnly)
                    ? MaterialTextRendition::render(file.readAll(), extension).markdown
                    : std::optional<QString>();
            });
        }
        if (*text && *text != record.renditionMarkdown) {
            record.renditionMarkdown = *text;
            followed = true;
        }
    }
    return followed;
}

} // namespace

bool Document::writesAt(const QString &pathInPackage) const
{
    const QStringList trail = pathInPackage.split(u'/');
    if (trail.size() < 2 || trail[0] != package::bundleName)
        return false;
    if (trail.size() == 2)
        return trail[1] == package::textFileName || trail[1] == package::infoFileName
            || trail[1] == package::assetsFolderName || trail[1] == package::resourcesFolderName;
    // Below a folder the save writes from memory, what that folder's node holds.
    const auto holds = [&trail](const FileNodes &folder, qsizetype from) {
        const auto top = folder.find(trail[from]);
        if (top == folder.end())
            return false;
        const FileNode *node = &top->second;
        for (qsizetype step = from + 1; node && step < trail.size(); ++step)
            node = node->isDirectory() ? node->entry(trail[step]) : nullptr;
        return node != nullptr;
    };
    if (trail[1] == package::assetsFolderName)
        return holds(m_value.assetFiles, 2);
    if (trail[1] != package::resourcesFolderName || !package::sideFilesWritten(m_value).contains(trail[2]))
        return false;
    if (trail.size() == 3)
        return true;
    return trail[2] == package::importedFolderName && holds(m_value.importedResources, 3);
}

void Document::keepApartFromOwnFiles(std::vector<PackagePlace::Entry> &others, const QString &standing,
                                     QStringList &notes)
{
    const QString assets = package::bundleName + u'/' + package::assetsFolderName + u'/';
    const auto written = [this](const QString &path) { return writesAt(path); };
    bool materialMoved = false;
    for (PackagePlace::Entry &entry : others) {
        if (!writesAt(entry.path))
            continue;
        const QString kept = freeNameBeside(entry.path, standing, others, written,
                                            [this](const QString &path) { return m_place.isOwn(path); });
        const bool material = entry.path.startsWith(assets) && !entry.path.mid(assets.size()).contains(u'/');
        if (material && entry.node.isSymbolicLink()) {
            // Whatever follows the link finds it by its name, and the save writes nothing through
            // it: the material, brought back by an Undo or added since the link came, moves.
            const QString name = entry.path.mid(assets.size());
            auto node = m_value.assetFiles.extract(name);
            node.key() = kept;
            node.mapped().setPreferredName(kept);
            m_value.assetFiles.insert(std::move(node));
            for (Attachment &record : m_value.attachments.items) {
                if (record.filename == name)
                    record.filename = kept;
            }
            materialMoved = true;
            notes << tr("“%1” is a link another program put in the package under the name of a material of the "
                        "document; the link is kept as it stands, and the material is saved beside it as “%2”.")
                         .arg(standing + u'/' + entry.path, kept);
            continue;
        }
        if (material) {
            notes << tr("“%1”, which another program put in the package, has the name of a material of the "
                        "document; it is kept beside that material as “%2”.")
                         .arg(standing + u'/' + entry.path, kept);
        } else {
            notes << tr("“%1”, which another program put in the package, has the name of a file Tolvex keeps "
                        "there for the document; it is kept beside it as “%2”.")
                         .arg(standing + u'/' + entry.path, kept);
        }
        entry.path = entry.path.left(entry.path.lastIndexOf(u'/') + 1) + kept;
    }
    if (materialMoved)
        announce(Other);
}

void Document::takeMaterialsRewritten(const QString &standing, std::vector<PackagePlace::Entry> &others,
                                      QStringList &notes)
{
    const QString assetsInPackage = package::bundleName + u'/' + package::assetsFolderName + u'/';
    const QString assets = standing + u'/' + assetsInPackage;
    const QString since = m_filesLookedAtBySave ? tr("after the document was last saved")
                                                : tr("after the document was opened");
    bool taken = false;
    for (const QString &name : m_place.materialsRewritten(standing)) {
        const auto looked = m_materialsAsLooked.constFind(name);
        const auto file = m_value.assetFiles.find(name);
        if (looked == m_materialsAsLooked.cend())
            continue;
        const QString path = assets + name;
        if (file == m_value.assetFiles.end()) {
            keepPutWhereRemoved(name, *looked, standing, others, notes);
            continue;
        }
        const QString extension = QFileInfo(name).suffix();
        const bool note = MaterialTextRendition::isEditableExtension(extension);
        struct stat info {};
        const bool stillAFile = ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
        // Brought back by an Undo with its bytes: in memory, or kept aside while it was removed.
        // One whose only copy was the file now replaced has nothing left to bring back.
        const DiskFile *disk = file->second.diskFile();
        const bool broughtBack = m_materialsLetGo.contains(name) && (!disk || disk->isHeld());
        if (stillAFile && file->second.isOnDisk() && sameAsLooked(file->second, *looked) && !broughtBack) {
            // A large file, left on disk, that is still one is taken as it stands by the look at
            // the files left on disk, which reads it through and tells of it: only a note's text
            // is followed here.
            if (note)
                taken |= followNoteText(m_value.attachments, name, path, extension);
            continue;
        }
        FileNode now;
        try {
            offThisThread([&] { now = PackagePlace::readAsAnOpenDoes(path, assetsInPackage + name); });
        } catch (const FileError &) {
            continue;   // unreadable now: what the document holds is saved, as before
        }
        if (!now.isFile() && !now.isSymbolicLink())
            continue;
        if (!sameAsLooked(file->second, *looked) || broughtBack) {
            // A file only touched holds what the writer changed: nothing of another program's.
            bool touched = false;
            offThisThread([&] { touched = now == *looked; });   // may read a large one through
            if (touched)
                continue;
            const QString kept = freeNameBeside(assetsInPackage + name, standing, others,
                                                [this](const QString &candidate) { return writesAt(candidate); });
            others.push_back({assetsInPackage + kept, now});
            if (broughtBack) {
                // Put there while the material was removed, in a place the document had left
                // free: the material an Undo brought back is the writer's, and keeps its bytes.
                notes << tr("“%1” was put in the package by another program %2, while the material of that name "
                            "was removed; the material brought back is saved under its name, and the other "
                            "program’s file is kept beside it as “%3”.")
                             .arg(path, since, kept);
                continue;
            }
            // Changed in Tolvex as well: the writer's change is what is saved under the name, and
            // the other program's file is kept beside it, as what another program puts in the
            // package is.
            notes << tr("“%1” was changed by another program %2, and in Tolvex too; Tolvex’s version is saved "
                        "under its name, and the other program’s is kept beside it as “%3”.")
                         .arg(path, since, kept);
            continue;
        }
        if (now.isFile() && !now.isOnDisk() && file->second.isFile() && !file->second.isOnDisk()
            && now.contents() == file->second.contents())
            continue;   // only touched
        if (now.isSymbolicLink()) {
            notes << tr("“%1” was replaced by a link to “%2” by another program %3; the link is kept as it stands.")
                         .arg(path, now.linkTarget(), since);
        } else if (file->second.isSymbolicLink()) {
            notes << tr("“%1”, a link to “%2”, was replaced by a file by another program %3 (%4); it is saved "
                        "as it now stands.")
                         .arg(path, file->second.linkTarget(), since, FileLimits::sizeText(now.size()));
        } else {
            const qint64 wasSize = file->second.size();
            const qint64 size = now.size();
            notes << tr("“%1” was changed by another program %2 (%3 then, %4 now); it is saved as it now stands.")
                         .arg(path, since, FileLimits::sizeText(wasSize, size), FileLimits::sizeText(size, wasSize));
        }
        file->second = now;
        taken = true;
        if (note && now.isFile())
            followNoteText(m_value.attachments, name, path, extension);
    }
    if (taken)
        announce(Other);
}

void Document::keepPutWhereRemoved(const QString &name, const FileNode &looked, const QString &standing,
                                   std::vector<PackagePlace::Entry> &others, QStringList &notes)
{
    const QString inPackage = package::bundleName + u'/' + package::assetsFolderName + u'/' + name;
    const QString path = standing + u'/' + inPackage;
    FileNode now;
    try {
        offThisThread([&] { now = PackagePlace::readAsAnOpenDoes(path, inPackage); });
    } catch (const FileError &) {
        return;   // unreadable now: nothing of it can be carried
    }
    if (!now.isFile() && !now.isSymbolicLink())
        return;
    bool removedFile = false;
    offThisThread([&] { removedFile = now == looked; });   // may read a large one through
    if (removedFile)
        return;   // the writer's removed file, only touched: it goes with the removal
    others.push_back({inPackage, now});
    notes << tr("“%1” was put in the package by another program %2, in the place of a material removed "
                "since; it is kept as it stands.")
                 .arg(path, m_filesLookedAtBySave ? tr("after the document was last saved")
                                                  : tr("after the document was opened"));
}

void Document::noteMaterialsLetGo()
{
    const QString assets =
        m_filePath + u'/' + package::bundleName + u'/' + package::assetsFolderName + u'/';
    for (auto looked = m_materialsAsLooked.cbegin(); looked != m_materialsAsLooked.cend(); ++looked) {
        if (const auto back = m_value.assetFiles.find(looked.key()); back != m_value.assetFiles.end()) {
            // Brought back while the package still holds it as it was: its bytes are there.
            DiskFile *file = back->second.sharedDiskFile();
            if (file && m_materialsLetGo.contains(looked.key()) && !m_filePath.isEmpty())
                HeldFiles::putBack(assets + looked.key(), *file);
            continue;
        }
        m_materialsLetGo.insert(looked.key());
        // A large one's bytes are in the package alone, under a name the document has let go
        // of: another program may save a file there before an Undo brings it back.
        if (DiskFile *file = looked->sharedDiskFile(); file && !m_filePath.isEmpty())
            HeldFiles::holdAside(m_filePath, *file, m_place.path() == m_filePath ? m_place.identity() : std::nullopt);
    }
}

void Document::rememberMaterialsAsLooked(const TolvexDocument &value)
{
    m_materialsLetGo.clear();
    m_materialsAsLooked.clear();
    for (const auto &[name, node] : value.assetFiles) {
        if (node.isFile() || node.isSymbolicLink())
            m_materialsAsLooked.insert(name, node);
    }
}

QStringList Document::saveTo(const QString &requestedPath)
{
    // Whatever another program did to a file the document left on disk, the writer's edits are
    // saved: with that file as it now stands, or without it when it is gone. Not an undo step:
    // it tells what is on disk.
    // One grown past the size an open takes is set aside beside the package, never a reason to
    // refuse the whole document.
    if (m_saving)
        throw FileError(QStringLiteral("\u201c%1\u201d is being saved.").arg(displayName()));
    followAwaitedScenes();
    m_saving = true;
    const auto saved = qScopeGuard([this] { m_saving = false; });
    QStringList placeNotes;
    QString movedAway;
    QString standing;
    const QString path = followPackage(requestedPath, placeNotes, movedAway, standing);
    FilesOnDisk::Outcome files =
        FilesOnDisk::takeAsTheyStand(m_value, &waitWithEventsRunning, movedAway,
                                     m_filesLookedAtBySave ? FilesOnDisk::LastLook::save : FilesOnDisk::LastLook::open);
    m_filesLookedAtBySave = true;
    files.notes = placeNotes + files.notes;
    // The package is made once, and written, on a thread of its own: a hundred thousand notes take
    // seconds to encode. That thread is handed a copy of the value (its script, notes and files
    // shared with the document's, not copied), so nothing done here meanwhile reaches what is saved.
    const QString name = QFileInfo(path).fileName();
    TolvexDocument value = m_value;
    int savedStep = m_undoStack->index();
    FileNode package;
    offThisThread([&] { package = value.fileNode(name); });
    if (FilesOnDisk::setAsideOversized(m_value, FileLimits::packageBytes(package), path, files)) {
        // Only past the size an open takes: made again without what was set aside.
        value = m_value;
        savedStep = m_undoStack->index();
        offThisThread([&] { package = value.fileNode(name); });
    }
    if (files.removedAny)
        announce(Other);
    QStringList leftAsTheyStand;
    offThisThread([&] { leftAsTheyStand = DocumentSave::save(value, package, path); });
    files.notes += leftAsTheyStand;
    // What an open would leave on disk is left there now too, as the copy just written: a large
    // material added since the open is held no longer, and another program's later change to it
    // is said at the next save instead of being written over with the bytes held before.
    FilesOnDisk::leaveSavedFilesOnDisk(m_value, value, path);
    m_place = PackagePlace::written(path, package, m_othersCarried);
    rememberMaterialsAsLooked(value);
    // One left on disk by the save is looked at as left there: as the same file, not a change.
    for (const auto &[name, node] : m_value.assetFiles) {
        const auto looked = m_materialsAsLooked.find(name);
        if (node.isOnDisk() && looked != m_materialsAsLooked.end() && !looked->isOnDisk())
            *looked = node;
    }
    setFilePath(path);
    // A step that came meanwhile without the writer (a report finished, a linked source read
    // again) is not in what was saved: the document stays edited for it.
    if (m_undoStack->index() != savedStep)
        return files.notes;
    const bool draftsWereUnsaved = m_draftsUnsaved;
    m_draftsUnsaved = false;
    if (m_undoStack->isClean() && draftsWereUnsaved)
        emit modifiedChanged(false);
    m_undoStack->setClean();
    return files.notes;
}

} // namespace tolvex
