#include "app/kit/unmarked_speakers_note.h"

#include "core/unmarked_speakers.h"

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

void UnmarkedSpeakersNote::setScript(const ParsedFountain &script)
{
    const QStringList names = UnmarkedSpeakers::namesOf(script);
    setText(names.isEmpty() ? QString() : noteText(names, UnmarkedSpeakers::anyoneSpeaks(script)));
    setVisible(!names.isEmpty());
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
