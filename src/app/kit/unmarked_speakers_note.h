// The note the Breakdown, Cast and Schedule tabs show over a script written without capitals
// that leaves names over speech unmarked: which names are on no paper, how many, and how to mark
// one. The note reads the whole script: a long one is read on a pool thread, the note showing
// what it showed until the reading lands.
#pragma once

#include "core/fountain_element.h"

#include <QLabel>

#include <memory>

namespace tolvex {

class UnmarkedSpeakersNote : public QLabel
{
    Q_OBJECT

public:
    explicit UnmarkedSpeakersNote(QWidget *parent = nullptr);

    /// From this many characters of element text on, the script is read on the pool.
    static constexpr qsizetype defaultPoolScriptChars = 1'000'000;

    /// Shown only while the script holds unmarked names over speech (`UnmarkedSpeakers::namesOf`).
    /// A short script is read at once; a long one on the pool, and what lands of a script given
    /// before another is dropped. The same object given again is not read again.
    void setScript(std::shared_ptr<const ParsedFountain> script);
    /// Whether the script last given is still being read.
    [[nodiscard]] bool isPending() const { return m_pending; }
    /// For tests, which take the long script's way with a short one.
    void setPoolScriptChars(qsizetype chars) { m_poolScriptChars = chars; }

    /// The note naming `names`, unmarked, the first as the example of a marked name; it opens by
    /// saying that no speaker is marked when `anyoneSpeaks` is false.
    [[nodiscard]] static QString noteText(const QStringList &names, bool anyoneSpeaks);
    /// The note for `script`, empty when it has no unmarked names over speech.
    [[nodiscard]] static QString noteFor(const ParsedFountain &script);

private:
    void showNote(const QString &note);

    std::shared_ptr<const ParsedFountain> m_script;
    qsizetype m_poolScriptChars = defaultPoolScriptChars;
    /// Which script a reading on the pool was made for: one for an older script is dropped.
    quint64 m_generation = 0;
    bool m_pending = false;
};

} // namespace tolvex
