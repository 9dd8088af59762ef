#include "app/kit/unmarked_speakers_note.h"

#include "app/kit/background_call.h"
#include "app/kit/script_read_pool.h"
#include "core/unmarked_speakers.h"

#include <utility>

namespace tolvex {

UnmarkedSpeakersNote::UnmarkedSpeakersNote(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("unmarkedSpeakersNote"));
    setTextFormat(Qt::PlainText);   // the example is the writer's own name, never markup
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    setFont(small);
    setVisible(false);
}

namespace {

/// Whether the elements of `parse` hold `chars` characters of text or more: told from as few of
/// them as it takes, not from every one of a long script's.
bool holdsAtLeast(const ParsedFountain &parse, qsizetype chars)
{
    qsizetype held = 0;
    for (const FountainElement &element : parse.elements) {
        held += element.text.size();
        if (held >= chars)
            return true;
    }
    return held >= chars;
}

/// The script read last on the pool, by any note, and its note: each visit to a tab makes a note
/// of its own, which shows the script's note at once rather than read it again.
struct LastRead
{
    std::weak_ptr<const ParsedFountain> script;
    QString note;
};

LastRead &lastRead()
{
    static LastRead last;   // touched on the interface thread only
    return last;
}

} // namespace

void UnmarkedSpeakersNote::setScript(std::shared_ptr<const ParsedFountain> script)
{
    if (!script || script == m_script)
        return;
    m_script = std::move(script);
    const quint64 generation = ++m_generation;
    m_pending = false;
    if (lastRead().script.lock() == m_script) {
        showNote(lastRead().note);
        return;
    }
    if (!holdsAtLeast(*m_script, m_poolScriptChars)) {
        showNote(noteFor(*m_script));
        return;
    }
    // A rebuild of a long script lands every pause in typing: the names over speech rarely
    // change with it, so the note stays as it was until the new reading replaces it.
    m_pending = true;
    runOnPool<QString>(
        scriptReadPool(), this, [script = m_script] { return noteFor(*script); },
        [this, generation, script = std::weak_ptr<const ParsedFountain>(m_script)](Outcome<QString> outcome) {
            if (generation != m_generation)
                return;
            m_pending = false;
            const QString note = outcome.ok() ? *outcome.value : QString();
            lastRead() = {script, note};
            showNote(note);
        });
}

QString UnmarkedSpeakersNote::noteFor(const ParsedFountain &script)
{
    const QStringList names = UnmarkedSpeakers::namesOf(script);
    return names.isEmpty() ? QString() : noteText(names, UnmarkedSpeakers::anyoneSpeaks(script));
}

void UnmarkedSpeakersNote::showNote(const QString &note)
{
    setText(note);
    setVisible(!note.isEmpty());
}

QString UnmarkedSpeakersNote::noteText(const QStringList &names, bool anyoneSpeaks)
{
    // A script may hold many; the note names the most frequent and counts the rest.
    constexpr qsizetype listed = 8;
    QString list = names.mid(0, listed).join(QStringLiteral(", "));
    if (names.size() > listed)
        list += QStringLiteral(" and %1 more").arg(names.size() - listed);
    const qsizetype count = names.size();
    const QString counted = count == 1 ? QStringLiteral("1 name over speech") : QStringLiteral("%1 names over speech").arg(count);
    const QString which = anyoneSpeaks
        ? (count == 1 ? QStringLiteral("%1 is not marked, so it is on no paper: %2.")
                      : QStringLiteral("%1 are not marked, so they are on no paper: %2."))
        : (count == 1 ? QStringLiteral("No speaker is marked, so %1 is on no paper: %2.")
                      : QStringLiteral("No speaker is marked, so %1 are on no paper: %2."));
    return which.arg(counted, list)
        // The example stands on a line of its own: wrapped inside a sentence, a name written without
        // spaces may be broken between any two of its letters, and the writer would copy half of it.
        + QStringLiteral(" In a script written without capitals, a name speaks only once it is marked: type @ before "
                         "it over one of its speeches, as in\n@%1\nand it joins the cast, the schedule and the call "
                         "sheets wherever it speaks.")
              .arg(names.first());
}

} // namespace tolvex
