// A script made up on the spot, for tests that need some script of a given size rather than a
// particular one: quicker to read than a real feature, and its shape is known.
#pragma once

#include <QString>

namespace tolvex::testsupport {

/// `scenes` scenes of varied length: scene n holds n % 7 + 1 exchanges between two speakers, so
/// some run over a page and some fill a few lines. Headings recur every nine scenes (a scene key
/// needs its occurrence), cues recur throughout, and every third scene ends on a transition;
/// every other line is written once.
inline QString generatedScript(int scenes)
{
    QString text;
    for (int n = 0; n < scenes; ++n) {
        text += QStringLiteral("%1. ROOM %2 - %3\n\n")
                    .arg(n % 2 ? QStringLiteral("EXT") : QStringLiteral("INT"))
                    .arg(n % 9)
                    .arg(n % 4 ? QStringLiteral("DAY") : QStringLiteral("NIGHT"));
        text += QStringLiteral("Scene %1 begins: someone crosses the room and stops.\n\n").arg(n);
        for (int exchange = 0; exchange <= n % 7; ++exchange) {
            text += QStringLiteral("ANNA\n");
            if (exchange % 3 == 1)
                text += QStringLiteral("(quietly)\n");
            text += QStringLiteral("This is the line %1 of scene %2, long enough to fill two lines of the "
                                   "dialogue column when it is printed.\n\n")
                        .arg(exchange)
                        .arg(n);
            text += QStringLiteral("BEN\nAnswer %1 in scene %2.\n\n").arg(exchange).arg(n);
        }
        if (n % 3 == 2)
            text += QStringLiteral("CUT TO:\n\n");
    }
    return text;
}

} // namespace tolvex::testsupport
