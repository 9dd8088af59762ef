// The JSON form of the register links marked as of deleted scenes.
#include "document/marked_links.h"

#include "core/json_coding.h"
#include "core/json_object_reader.h"

#include <QJsonObject>

#include <algorithm>

namespace tolvex::SceneRekey {

QJsonArray markedLinksToJson(const QList<MarkedLinks> &marked)
{
    QJsonArray entries;
    for (const MarkedLinks &links : marked) {
        // Sorted, so that equal marks always write equal bytes.
        QStringList ids;
        // The set's order is not fixed, so the list takes its order from the sort that follows.
        for (const QUuid &id : links.records)
            ids << json::uuidText(id);
        std::sort(ids.begin(), ids.end());
        // The digest goes out as hexadecimal text, 255 as "ff", because a JSON number is a double
        // and cannot hold all 64-bit values exactly.
        entries.append(QJsonObject{{QStringLiteral("scene"), links.scene.key.toJson()},
                                   {QStringLiteral("registerRef"), links.scene.registerRef},
                                   {QStringLiteral("digest"), QString::number(links.scene.digest, 16)},
                                   {QStringLiteral("ref"), links.ref},
                                   {QStringLiteral("records"), json::fromStringList(ids)}});
    }
    return entries;
}

QList<MarkedLinks> markedLinksFromJson(const QJsonValue &value)
{
    QList<MarkedLinks> marked;
    // A value that is not an array reads as an empty one, so a document without marks gives an
    // empty list.
    for (const QJsonValue &entry : value.toArray()) {
        // The try stands inside the loop: an entry that throws is dropped alone, and those before
        // and after it are still read.
        try {
            const json::ObjectReader reader(entry, QStringLiteral("Marked register links"));
            MarkedLinks links;
            links.scene.key = SceneKey::fromJson(reader.requiredObject(QStringLiteral("scene")));
            links.scene.registerRef = reader.requiredString(QStringLiteral("registerRef"));
            bool read = false;
            links.scene.digest = reader.requiredString(QStringLiteral("digest")).toULongLong(&read, 16);
            links.ref = reader.requiredString(QStringLiteral("ref"));
            for (const QString &id : reader.requiredStringList(QStringLiteral("records"))) {
                const QUuid uuid(id);
                // Text that is no UUID parses to the null one; that id is dropped and the entry's
                // others are kept.
                if (!uuid.isNull())
                    links.records.insert(uuid);
            }
            // toULongLong reports bad hex through `read` instead of throwing, so it is checked
            // here. An entry left without records has no link to give back.
            if (read && !links.records.isEmpty())
                marked.append(std::move(links));
        } catch (const DecodingError &) {
            continue;
        }
    }
    return marked;
}

} // namespace tolvex::SceneRekey
