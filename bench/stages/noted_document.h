// A document of a script with many review notes, as the stages that measure notes at scale make it.
#pragma once

#include "document/tolvex_document.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace tolvex::bench {

/// A document of `script` with `count` notes, every third on the whole script.
inline TolvexDocument withNotes(const QString &script, int count)
{
    TolvexDocument document = TolvexDocument::fromText(script);
    document.comments.items.reserve(count);
    for (int n = 0; n < count; ++n) {
        ReviewComment note;
        note.id = QUuid::createUuid();
        note.body = QStringLiteral("Note %1: the turn in this scene comes too early, slow it down.").arg(n);
        note.reviewer = QStringLiteral("Rae");
        note.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
        document.comments.items << note;
    }
    return document;
}

} // namespace tolvex::bench
