// What a whole script tells about its speakers, for the lines whose shape alone cannot say
// whether they name one ("REPORTER:", "PRIYA -", "MRS. OR", "PAN - AS A BOY", "\"LITTLE BEAR\"").
// A name the script backs speaks elsewhere in plain form ("REPORTER" over speech, with nothing at
// its edge), is marked once by the writer ("@MRS. OR", "MRS. OR (O.S.)", a direction under it),
// or stands over speech twice in a borderline shape; and a shape the script sets off most of its
// speakers with (a transcript's "HOST:" / "GUEST:") is that script's plain form. A time card, a
// sound or a sign typed once in a speaker's shape is backed by nothing, and the line under it
// decides (`readsAsCueOver`).
#pragma once

#include "core/line_shapes/cue_shape.h"

#include <QHash>
#include <QList>
#include <QStringView>

namespace tolvex {

class SpeakerEvidence
{
public:
    /// The evidence of lines [from, to) of `lines`. Nothing stands before line `from` but a blank
    /// line or the start of the body, and nothing follows line `to - 1` that a speech runs on to.
    [[nodiscard]] static SpeakerEvidence of(const QList<QStringView> &lines, qsizetype from, qsizetype to);

    /// Counts what `other` holds in with this evidence, or takes it out again.
    void add(const SpeakerEvidence &other);
    void remove(const SpeakerEvidence &other);

    /// Whether the script backs the name (without extension, quotes or the marks that set it off).
    [[nodiscard]] bool backs(QStringView name) const;
    /// Whether the script backs the line's name, or for a shot's word before a dash, that word.
    [[nodiscard]] bool backs(const line_shapes::CueStanding &standing) const;
    /// Whether the script sets most of its speakers off in this shape (a colon or a dash).
    [[nodiscard]] bool setsSpeakersOffWith(line_shapes::CueShape shape) const;
    /// Whether this evidence and `other` read every borderline line of either script alike.
    [[nodiscard]] bool readsAlike(const SpeakerEvidence &other) const;

private:
    using Counts = QHash<size_t, int>;
    static size_t keyOf(QStringView name);
    static void addCounts(Counts &to, const Counts &from, int sign);
    [[nodiscard]] bool backsKey(size_t key) const;

    /// How often each name speaks in plain form or is marked.
    Counts m_plain;
    /// How often each name stands in a borderline shape over a line of speech or a sentence.
    Counts m_spoken;
    /// How often each name stands in a borderline shape at all: the names whose reading the
    /// evidence decides.
    Counts m_borderline;
    int m_plainCues = 0;
    int m_colonCues = 0;
    int m_dashCues = 0;
};

} // namespace tolvex

namespace tolvex::line_shapes {

/// The line reads as a cue with the line `below` it in a script whose speakers `speakers` holds:
/// every borderline line of a name the script backs is its cue (a shot's word before a dash with
/// the thing it sees after it aside), and so is every line in the shape the script sets its
/// speakers off with; any other line reads as `readsAsCueOver(line, below)` has it.
[[nodiscard]] bool readsAsCueOver(QStringView line, QStringView below, const SpeakerEvidence &speakers);

} // namespace tolvex::line_shapes
