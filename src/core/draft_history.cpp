#include "core/draft_history.h"

#include "core/json_coding.h"
#include "core/stored_value_support.h"

#include <QJsonArray>
#include <QStringDecoder>

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace tolvex {

namespace {

// zlib's window-bits value for a raw stream: no header, no Adler-32 trailer.
constexpr int kRawDeflateWindowBits = -15;

// A screenplay is well under a megabyte of text; a history entry that inflates past this is
// damaged or hostile, and reading it must not exhaust memory.
constexpr qsizetype kMaxInflatedSize = 64 * 1024 * 1024;

std::optional<QByteArray> deflateRaw(const QByteArray &input)
{
    if (quint64(input.size()) > UINT_MAX)
        return std::nullopt;
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kRawDeflateWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    QByteArray output(qsizetype(deflateBound(&stream, uLong(input.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef *>(output.data());
    stream.avail_out = uInt(output.size());
    const int result = deflate(&stream, Z_FINISH);
    const qsizetype written = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return std::nullopt;
    output.truncate(written);
    return output;
}

/// The whole input must be one complete raw stream; a truncated stream or trailing bytes mean
/// the entry was not stored compressed.
std::optional<QByteArray> inflateRaw(const QByteArray &input)
{
    if (input.isEmpty() || quint64(input.size()) > UINT_MAX)
        return std::nullopt;
    z_stream stream{};
    if (inflateInit2(&stream, kRawDeflateWindowBits) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
    stream.avail_in = uInt(input.size());

    QByteArray output;
    constexpr qsizetype chunk = 64 * 1024;
    int result = Z_OK;
    while (result == Z_OK) {
        if (output.size() + chunk > kMaxInflatedSize) {
            result = Z_MEM_ERROR;
            break;
        }
        const qsizetype before = output.size();
        if (output.capacity() < before + chunk)
            output.reserve(std::max<qsizetype>(2 * output.capacity(), before + chunk));   // amortised growth
        output.resize(before + chunk);
        stream.next_out = reinterpret_cast<Bytef *>(output.data() + before);
        stream.avail_out = uInt(chunk);
        result = inflate(&stream, Z_NO_FLUSH);
        output.truncate(before + chunk - qsizetype(stream.avail_out));
        // Z_BUF_ERROR with input left over cannot happen with fresh output room; with no input
        // left it means the stream ended early.
    }
    const bool complete = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (!complete)
        return std::nullopt;
    return output;
}

std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    // Keep a leading byte-order mark as a character: it was part of the text that was stored.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

bool isAutomatic(const DraftEntry &entry) { return !entry.isLandmark(); }

/// Drops the oldest automatic entries beyond the limit, keeping every landmark where it is.
std::vector<DraftEntry> trimmedToLimit(std::vector<DraftEntry> entries)
{
    const auto automatic = std::count_if(entries.cbegin(), entries.cend(), isAutomatic);
    auto excess = automatic - DraftStore::maxAutomaticEntries;
    if (excess <= 0)
        return entries;
    std::vector<DraftEntry> kept;
    kept.reserve(entries.size() - size_t(excess));
    for (DraftEntry &entry : entries) {
        if (excess > 0 && isAutomatic(entry)) {
            --excess;
            continue;
        }
        kept.push_back(std::move(entry));
    }
    return kept;
}

} // namespace

// DraftEntry

QString DraftEntry::text() const { return DraftStore::decompress(compressed); }

bool DraftEntry::isLandmark() const { return (name && !name->isEmpty()) || starred; }

QJsonObject DraftEntry::toJson() const
{
    QJsonObject object{
        {QStringLiteral("id"), json::uuidText(id)},
        {QStringLiteral("timestamp"), json::dateText(timestamp)},
        {QStringLiteral("starred"), starred},
        {QStringLiteral("pageCount"), double(pageCount)},
        {QStringLiteral("sceneCount"), double(sceneCount)},
        {QStringLiteral("runtimeBand"), runtimeBand},
        {QStringLiteral("compressed"), json::base64Text(compressed)},
    };
    if (name)
        object.insert(QStringLiteral("name"), *name);
    if (beforeRestore)
        object.insert(QStringLiteral("beforeRestore"), true);
    return object;
}

DraftEntry DraftEntry::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Draft entry"));
    DraftEntry entry;
    entry.id = reader.requiredUuid(QStringLiteral("id"));
    entry.timestamp = reader.requiredDate(QStringLiteral("timestamp"));
    entry.name = reader.optionalString(QStringLiteral("name"));
    entry.starred = reader.requiredBool(QStringLiteral("starred"));
    entry.pageCount = reader.requiredInt(QStringLiteral("pageCount"));
    entry.sceneCount = reader.requiredInt(QStringLiteral("sceneCount"));
    entry.runtimeBand = reader.requiredString(QStringLiteral("runtimeBand"));
    entry.compressed = reader.requiredData(QStringLiteral("compressed"));
    entry.beforeRestore = reader.optionalBool(QStringLiteral("beforeRestore")).value_or(false);
    return entry;
}

bool operator==(const DraftEntry &a, const DraftEntry &b)
{
    using detail::sameText;
    return a.id == b.id && a.timestamp == b.timestamp && sameText(a.name, b.name) && a.starred == b.starred
        && a.beforeRestore == b.beforeRestore && a.pageCount == b.pageCount && a.sceneCount == b.sceneCount && sameText(a.runtimeBand, b.runtimeBand)
        && (a.compressed.constData() == b.compressed.constData() ? a.compressed.size() == b.compressed.size()
                                                                  : a.compressed == b.compressed);
}

// DraftHistory

const DraftHistory &DraftHistory::empty()
{
    static const DraftHistory none;
    return none;
}

QJsonObject DraftHistory::toJson() const
{
    QJsonArray array;
    for (const DraftEntry &entry : entries)
        array.append(entry.toJson());
    return QJsonObject{{QStringLiteral("entries"), array}};
}

DraftHistory DraftHistory::fromJson(const QJsonValue &value)
{
    const json::ObjectReader reader(value, QStringLiteral("Draft history"));
    DraftHistory history;
    history.entries = reader.requiredList<std::vector<DraftEntry>>(QStringLiteral("entries"));
    return history;
}

// DraftStore

namespace DraftStore {

QByteArray compress(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    return deflateRaw(utf8).value_or(utf8);
}

QString decompress(const QByteArray &bytes)
{
    if (const auto inflated = inflateRaw(bytes)) {
        if (auto decoded = strictUtf8(*inflated))
            return *decoded;
    }
    return strictUtf8(bytes).value_or(QString());
}

std::vector<DraftEntry> snapshot(const std::vector<DraftEntry> &entries, const QString &text, const QDateTime &date,
                                 qint64 pageCount, qint64 sceneCount, double window, const QString &runtimeBand)
{
    if (!entries.empty() && text::canonicallyEqual(entries.back().text(), text))
        return entries;

    DraftEntry entry;
    entry.id = QUuid::createUuid();
    entry.timestamp = date;
    entry.pageCount = pageCount;
    entry.sceneCount = sceneCount;
    entry.runtimeBand = runtimeBand;
    entry.compressed = compress(text);

    std::vector<DraftEntry> result = entries;
    const bool refreshNewest = !result.empty() && isAutomatic(result.back()) && !result.back().beforeRestore
        && window >= double(result.back().timestamp.msecsTo(date)) / 1000.0;
    if (refreshNewest)
        result.back() = std::move(entry);
    else
        result.push_back(std::move(entry));
    return trimmedToLimit(std::move(result));
}

std::vector<DraftEntry> keepBeforeRestore(const std::vector<DraftEntry> &entries, const QString &text,
                                          const QDateTime &date, qint64 pageCount, qint64 sceneCount, double window,
                                          const QString &runtimeBand)
{
    std::vector<DraftEntry> result = snapshot(entries, text, date, pageCount, sceneCount, window, runtimeBand);
    // The newest entry holds the text now, whether just made or already there.
    if (!result.empty())
        result.back().beforeRestore = true;
    return result;
}

std::vector<DraftEntry> rename(const QUuid &id, const QString &name, const std::vector<DraftEntry> &entries)
{
    std::vector<DraftEntry> result = entries;
    const auto it = std::find_if(result.begin(), result.end(), [&id](const DraftEntry &e) { return e.id == id; });
    if (it == result.end())
        return result;
    // QString::trimmed strips exactly the separators (Zs, Zl, Zp), tab, U+000A..U+000D and U+0085.
    const QString trimmedName = name.trimmed();
    it->name = trimmedName.isEmpty() ? std::nullopt : std::optional<QString>(trimmedName);
    return result;
}

std::vector<DraftEntry> setStarred(const QUuid &id, bool starred, const std::vector<DraftEntry> &entries)
{
    std::vector<DraftEntry> result = entries;
    const auto it = std::find_if(result.begin(), result.end(), [&id](const DraftEntry &e) { return e.id == id; });
    if (it != result.end())
        it->starred = starred;
    return result;
}

} // namespace DraftStore

} // namespace tolvex
