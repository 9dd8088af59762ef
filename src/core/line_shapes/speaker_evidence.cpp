#include "core/line_shapes/speaker_evidence.h"

#include "core/fountain_patterns.h"
#include "core/line_shapes/cue_place_shape.h"
#include "core/line_shapes/under_name_shape.h"
#include "core/text.h"

#include <algorithm>

namespace tolvex {

namespace {

/// A shape is the script's plain form once it sets off this many speeches and more than the
/// plain names do.
constexpr int speechesOfAForm = 3;

} // namespace

size_t SpeakerEvidence::keyOf(QStringView name)
{
    return qHash(name.trimmed(), 0);
}

SpeakerEvidence SpeakerEvidence::of(const QList<QStringView> &lines, qsizetype from, qsizetype to)
{
    SpeakerEvidence evidence;
    for (qsizetype i = from; i + 1 < to; ++i) {
        const QStringView line = lines[i];
        if (line.isEmpty() || detail::isBlankLine(lines[i + 1]) || !line_shapes::cueMayStand(lines, from, i))
            continue;
        const QStringView t = text::trimmedView(line);
        if (t.isEmpty())
            continue;
        if (t.startsWith(u'@')) {
            // "@" makes any line a speaker's: the writer's own mark, whatever the name's case.
            const line_shapes::CueName parts = line_shapes::cueName(t.mid(1));
            QStringView name = line_shapes::withoutOuterSpaces(parts.name);
            if (name.endsWith(u'^'))
                name = line_shapes::withoutOuterSpaces(name.chopped(1));
            ++evidence.m_plain[keyOf(name.toString().toUpper())];
            continue;
        }
        const QStringView below = lines[line_shapes::lineUnderCue(lines, i, to)];
        const line_shapes::CueStanding standing = line_shapes::cueStanding(t, below);
        using line_shapes::CueShape;
        if (standing.shape == CueShape::plain) {
            ++evidence.m_plain[keyOf(standing.name)];
            ++evidence.m_plainCues;
            continue;
        }
        if (!line_shapes::isBorderline(standing.shape))
            continue;
        ++evidence.m_borderline[keyOf(standing.name)];
        if (!standing.firstName.isEmpty())
            ++evidence.m_borderline[keyOf(standing.firstName)];
        const line_shapes::UnderName under = line_shapes::readUnderName(below);
        if (under != line_shapes::UnderName::speech && under != line_shapes::UnderName::sentence)
            continue;
        ++evidence.m_spoken[keyOf(standing.name)];
        if (standing.shape == CueShape::colon)
            ++evidence.m_colonCues;
        else if (standing.shape == CueShape::dash)
            ++evidence.m_dashCues;
    }
    return evidence;
}

void SpeakerEvidence::addCounts(Counts &to, const Counts &from, int sign)
{
    for (auto it = from.begin(); it != from.end(); ++it) {
        int &count = to[it.key()];
        count += sign * it.value();
        if (count <= 0)
            to.remove(it.key());
    }
}

void SpeakerEvidence::add(const SpeakerEvidence &other)
{
    addCounts(m_plain, other.m_plain, 1);
    addCounts(m_spoken, other.m_spoken, 1);
    addCounts(m_borderline, other.m_borderline, 1);
    m_plainCues += other.m_plainCues;
    m_colonCues += other.m_colonCues;
    m_dashCues += other.m_dashCues;
}

void SpeakerEvidence::remove(const SpeakerEvidence &other)
{
    addCounts(m_plain, other.m_plain, -1);
    addCounts(m_spoken, other.m_spoken, -1);
    addCounts(m_borderline, other.m_borderline, -1);
    m_plainCues = std::max(0, m_plainCues - other.m_plainCues);
    m_colonCues = std::max(0, m_colonCues - other.m_colonCues);
    m_dashCues = std::max(0, m_dashCues - other.m_dashCues);
}

bool SpeakerEvidence::backsKey(size_t key) const
{
    // Speaking twice in a borderline shape backs a name as speaking once plainly does: a sign or
    // a sound is seldom typed over speech twice.
    return m_plain.contains(key) || m_spoken.value(key) >= 2;
}

bool SpeakerEvidence::backs(QStringView name) const
{
    return !name.isEmpty() && backsKey(keyOf(name));
}

bool SpeakerEvidence::backs(const line_shapes::CueStanding &standing) const
{
    return backs(standing.name) || backs(standing.firstName);
}

bool SpeakerEvidence::setsSpeakersOffWith(line_shapes::CueShape shape) const
{
    const int count = shape == line_shapes::CueShape::colon ? m_colonCues
        : shape == line_shapes::CueShape::dash              ? m_dashCues
                                                            : 0;
    return count >= speechesOfAForm && count > m_plainCues;
}

bool SpeakerEvidence::readsAlike(const SpeakerEvidence &other) const
{
    using line_shapes::CueShape;
    if (setsSpeakersOffWith(CueShape::colon) != other.setsSpeakersOffWith(CueShape::colon)
        || setsSpeakersOffWith(CueShape::dash) != other.setsSpeakersOffWith(CueShape::dash))
        return false;
    const auto alikeFor = [&](const Counts &names) {
        for (auto it = names.begin(); it != names.end(); ++it) {
            if (backsKey(it.key()) != other.backsKey(it.key()))
                return false;
        }
        return true;
    };
    return alikeFor(m_borderline) && alikeFor(other.m_borderline);
}

} // namespace tolvex

namespace tolvex::line_shapes {

bool readsAsCueOver(QStringView line, QStringView below, const SpeakerEvidence &speakers)
{
    const CueStanding standing = cueStanding(line, below);
    if (isBorderline(standing.shape)) {
        if (standing.shape == CueShape::shotBeforeDash && standing.namesShotsObject)
            return false;
        if (speakers.backs(standing) || speakers.setsSpeakersOffWith(standing.shape))
            return true;
    }
    return standsAsCue(standing, below);
}

} // namespace tolvex::line_shapes
