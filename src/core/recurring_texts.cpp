#include "core/recurring_texts.h"

namespace tolvex {

QString RecurringTexts::shared(QStringView text)
{
    // A short FNV-1a hash: names are a few characters long, and the full string hash costs more
    // than the allocation it would spare.
    quint32 hash = 2166136261u;
    for (const QChar c : text)
        hash = (hash ^ c.unicode()) * 16777619u;
    QString &kept = m_kept[(hash ^ (hash >> 16)) % m_kept.size()];
    if (kept.size() != text.size() || QStringView(kept) != text)
        kept = text.toString();
    return kept;
}

} // namespace tolvex
