#include "app/document/document.h"

#include "document/scene_tracker.h"

#include <algorithm>
#include <memory>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QUndoCommand>
#include <QUndoStack>

namespace tolvex {

namespace {
constexpr int typingCommandId = 1;
constexpr qint64 typingPauseMilliseconds = 1500;
constexpr qint64 typingStepMilliseconds = 5000;
} // namespace

/// Swaps whole values: undo restores the old one, redo the new one. The parts the edit touched
/// are known when it is made, so neither direction compares the values again.
class DocumentEdit : public QUndoCommand
{
public:
    DocumentEdit(Document *document, TolvexDocument before, TolvexDocument after, unsigned parts,
                 const QString &name, bool typing)
        : QUndoCommand(name), m_document(document), m_before(std::move(before)), m_after(std::move(after)),
          m_parts(parts), m_typing(typing)
    {
    }

    // The draft history is not part of an edit: whatever it holds now stays.
    void undo() override { m_document->apply(withCurrentDrafts(m_before), m_parts); }
    void redo() override { m_document->apply(withCurrentDrafts(m_after), m_parts); }
    int id() const override { return m_typing ? typingCommandId : -1; }
    /// Set on a typing edit that continues the step before it.
    void setJoinsStep(bool joins) { m_joinsStep = joins; }

    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *edit = static_cast<const DocumentEdit *>(other);
        if (!m_typing || !edit->m_typing || !edit->m_joinsStep)
            return false;
        m_after = edit->m_after;
        m_parts |= edit->m_parts;
        return true;
    }

private:
    [[nodiscard]] TolvexDocument withCurrentDrafts(TolvexDocument value) const
    {
        value.draftHistory = m_document->m_value.draftHistory;
        return value;
    }

    Document *m_document;
    TolvexDocument m_before;
    TolvexDocument m_after;
    unsigned m_parts;
    bool m_typing;
    bool m_joinsStep = false;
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
    // Undo, redo and any other command end the step: typing after them starts a new one.
    connect(m_undoStack, &QUndoStack::indexChanged, this, [this] {
        if (!m_pushingTyping)
            endTypingStep();
    });
    connect(m_undoStack, &QUndoStack::cleanChanged, this,
            [this](bool clean) { emit modifiedChanged(!clean || m_draftsUnsaved); });
}

Document::~Document() = default;

void Document::setValue(const TolvexDocument &value, const QString &actionName)
{
    if (!(value.draftHistory == m_value.draftHistory))
        setDraftHistory(value.draftHistory);
    // The one comparison of this edit; fields it left alone share their data with the current
    // value and compare by identity, not byte by byte.
    const unsigned parts = changedParts(m_value, value);
    if (parts == 0)
        return;
    m_undoStack->push(new DocumentEdit(this, m_value, value, parts, actionName, false));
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
    const qint64 now = m_clock();
    const bool joins = m_typingStepStart && now - m_lastTyping <= typingPauseMilliseconds
                       && now - *m_typingStepStart <= typingStepMilliseconds;
    const SceneRekey::Span change = SceneRekey::spanBetween(m_value.text, text);
    const bool endsStep = QStringView(text).mid(change.from, change.inserted).contains(u'\n');
    if (!joins)
        m_typingBase.reset();
    unsigned parts = Text;
    TolvexDocument next;
    if ((!m_typingBase || !m_typingBase->recordsMoved) && SceneRekey::leavesHeadingsAlone(m_value.text, text, change)) {
        // A keystroke inside a line of dialogue or action: no scene can have moved.
        next = m_value;
        next.text = text;
    } else {
        next = typed(text, parts);
    }
    auto *edit = new DocumentEdit(this, m_value, std::move(next), parts, tr("Typing"), true);
    edit->setJoinsStep(joins);
    m_pushingTyping = true;
    m_undoStack->push(edit);
    m_pushingTyping = false;
    if (!joins)
        m_typingStepStart = now;
    m_lastTyping = now;
    if (endsStep)
        endTypingStep();
}

TolvexDocument Document::typed(const QString &text, unsigned &parts)
{
    if (!m_typingBase)
        m_typingBase = TypingBase{m_value, m_sceneTracker->scenesOf(m_value.text), false};
    const TolvexDocument &base = m_typingBase->value;
    const SceneRekey::Moves moves =
        SceneRekey::acrossEdit(m_typingBase->scenes, base.text, m_sceneTracker->scenesOf(text), text,
                               SceneRekey::spanBetween(base.text, text));
    TolvexDocument next = m_value;
    next.text = text;
    // Most keystrokes move no scene: the records stay as they are, unlooked at.
    if (moves.isEmpty() && !m_typingBase->recordsMoved)
        return next;
    TolvexDocument rekeyed = base;
    rekeyed.text = text;
    rekeyed.draftHistory = m_value.draftHistory;
    rekeyed = SceneRekey::moved(std::move(rekeyed), moves);
    m_typingBase->recordsMoved = !moves.isEmpty();
    parts = changedParts(m_value, rekeyed) | Text;
    return rekeyed;
}

void Document::endTypingStep()
{
    m_typingStepStart.reset();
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

void Document::apply(const TolvexDocument &value, unsigned parts)
{
    m_value = value;
    if (parts != 0)
        emit changed(parts);
}

void Document::setFilePath(const QString &path)
{
    if (path == m_filePath)
        return;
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

void Document::saveTo(const QString &path)
{
    m_value.save(path);
    setFilePath(path);
    const bool draftsWereUnsaved = m_draftsUnsaved;
    m_draftsUnsaved = false;
    if (m_undoStack->isClean() && draftsWereUnsaved)
        emit modifiedChanged(false);
    m_undoStack->setClean();
}

} // namespace tolvex
