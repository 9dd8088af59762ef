#include "core/line_shapes/transition_shape.h"

#include "core/fountain_notes.h"
#include "core/fountain_patterns.h"
#include "core/text.h"

#include <algorithm>

namespace tolvex::line_shapes {

namespace {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

/// Whether the ASCII text, upper-cased, equals `capitals`.
bool equalsUppercased(QStringView ascii, QStringView capitals)
{
    if (ascii.size() != capitals.size())
        return false;
    for (qsizetype i = 0; i < ascii.size(); ++i) {
        const char16_t c = ascii[i].unicode();
        if (char16_t(c >= u'a' && c <= u'z' ? c - 32 : c) != capitals[i].unicode())
            return false;
    }
    return true;
}

} // namespace

const QStringList &knownTransitions()
{
    // "CUT TO BLACK." and "FADE TO BLACK." end a script or an act as writers and other Fountain
    // tools have them.
    static const QStringList list{
        QStringLiteral("CUT TO:"),       QStringLiteral("FADE IN:"),      QStringLiteral("FADE OUT."),
        QStringLiteral("FADE TO:"),      QStringLiteral("DISSOLVE TO:"),  QStringLiteral("SMASH CUT TO:"),
        QStringLiteral("MATCH CUT TO:"), QStringLiteral("JUMP CUT TO:"),  QStringLiteral("TIME CUT:"),
        QStringLiteral("BACK TO:"),      QStringLiteral("CUT TO BLACK."), QStringLiteral("FADE TO BLACK."),
    };
    return list;
}

namespace {

/// `t`, trimmed and free of notes, reads as a transition.
bool readsAsTransitionAlone(QStringView t)
{
    if (t.isEmpty())
        return false;
    if (t.startsWith(u'>') && !t.endsWith(u'<'))
        return true;
    // Every other transition ends in ":" or "." (both their own upper case), which spares the
    // upper-casing on nearly every line of a script.
    if (!t.endsWith(u':') && !t.endsWith(u'.'))
        return false;
    if (detail::endsWithLiteral(t, u"TO:") && detail::isUpperCase(t))
        return true;
    // A line far longer than every known transition is none of them, even in capitals (which
    // at most halve a text's length), and is spared the upper-casing: most action lines end in ".".
    static const qsizetype longestKnown = [] {
        qsizetype longest = 0;
        for (const QString &known : knownTransitions())
            longest = std::max(longest, known.size());
        return longest;
    }();
    if (t.size() > 2 * longestKnown)
        return false;
    if (isAscii(t)) {
        return std::any_of(knownTransitions().begin(), knownTransitions().end(),
                           [t](const QString &known) { return equalsUppercased(t, known); });
    }
    return knownTransitions().contains(text::uppercased(t.toString()));
}

} // namespace

bool readsAsTransition(QStringView line)
{
    const QStringView t = text::trimmedView(line);
    // A note beside a transition ("CUT TO: [[or DISSOLVE?]]") is the writer's, no part of the
    // line's shape: the line prints as the transition alone, and the Fountain file written
    // without notes holds the transition alone.
    if (t.contains(u"[[")) {
        const QString bare = FountainNotes::removed(t.toString());
        if (bare.size() != t.size())
            return readsAsTransitionAlone(text::trimmedView(bare));
    }
    return readsAsTransitionAlone(t);
}

} // namespace tolvex::line_shapes
