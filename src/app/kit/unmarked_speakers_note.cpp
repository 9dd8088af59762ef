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
    const std::optional<QString> name = UnmarkedSpeakers::exampleName(script);
    setText(name ? noteText(*name) : QString());
    setVisible(bool(name));
}

QString UnmarkedSpeakersNote::noteText(const QString &name)
{
    return QStringLiteral("No speaker is marked. In a script written without capitals, a name speaks only once "
                          "it is marked: type @ before it over one of its speeches, as in @%1, and it joins the "
                          "cast, the schedule and the call sheets wherever it speaks.")
        .arg(name);
}

} // namespace tolvex
