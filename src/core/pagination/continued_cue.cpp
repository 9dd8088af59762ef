#include "core/pagination/continued_cue.h"

#include "core/text.h"

#include <QStringLiteral>

namespace tolvex::pagination {

FountainElement continuationCue(const FountainElement &cue)
{
    const QStringView text = text::trimmedView(cue.text);
    static const QString marks[] = {QStringLiteral("(CONT'D)"), QStringLiteral("(CONT\u2019D)"),
                                    QStringLiteral("(CONTD)"),  QStringLiteral("(CONT)"),
                                    QStringLiteral("(CONT.)"),  QStringLiteral("(CONTINUED)")};
    for (const QString &mark : marks) {
        if (text.endsWith(mark, Qt::CaseInsensitive))
            return FountainElement(FountainElementType::character, cue.text);
    }
    return FountainElement(FountainElementType::character, cue.text + QStringLiteral(" (CONT'D)"));
}

} // namespace tolvex::pagination
