// Side files come from disk and may be damaged or crafted. Each library lists its stored values
// as decoders (a good encoding and the reader of the file that holds it); these checks feed them
// damaged bytes and hostile values of known keys and expect a DecodingError every time, never a
// crash or a half-read value.
#pragma once

#include "core/json_coding.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace tolvex::testsupport {

/// One stored value: a good encoding of it and the decoder that reads it back from bytes.
struct SideFileDecoder
{
    const char *name;
    QJsonObject good;
    std::function<void(const QByteArray &)> decode;
};

/// A value no writer produces, set as raw JSON text under a key a decoder knows.
struct HostileValue
{
    const char *decoder;
    const char *key;
    QByteArray raw;
};

/// A string as long as a crafted file might carry: ten megabytes, quoted.
inline QByteArray tenMegabyteString(char filler = 'x')
{
    return "\"" + QByteArray(10 * 1024 * 1024, filler) + "\"";
}

/// Arrays nested deeper than the JSON parser accepts.
inline QByteArray nestedPastTheParserLimit()
{
    return QByteArray(100000, '[') + QByteArray(100000, ']');
}

/// Arrays nested deep, but not so deep that the parser refuses them: the decoder must.
inline QByteArray nestedJustUnderTheParserLimit()
{
    return QByteArray(1000, '[') + QByteArray(1000, ']');
}

/// The good object with `key` set to raw JSON text, written as it would sit in a file.
inline QByteArray withRawValue(const QJsonObject &good, const QString &key, const QByteArray &raw)
{
    const QString hole = QStringLiteral("@@hole@@");
    QJsonObject object = good;
    object.insert(key, hole);
    QByteArray bytes = json::encode(object);
    bytes.replace("\"" + hole.toUtf8() + "\"", raw);
    return bytes;
}

inline void expectGoodEncodingsDecode(const std::vector<SideFileDecoder> &decoders)
{
    for (const SideFileDecoder &d : decoders)
        EXPECT_NO_THROW(d.decode(json::encode(d.good))) << d.name;
}

/// Bytes that are not a stored value at all: empty, cut short, trailed by garbage, of another
/// JSON type, nested past the parser's limit or not UTF-8.
inline void expectDamagedBytesThrow(const std::vector<SideFileDecoder> &decoders)
{
    const QByteArray tenMegabytes = tenMegabyteString();
    const QByteArray deep = nestedPastTheParserLimit();
    for (const SideFileDecoder &d : decoders) {
        const QByteArray good = json::encode(d.good);
        const struct
        {
            const char *name;
            QByteArray bytes;
        } cases[] = {
            {"empty file", QByteArray()},
            {"cut short", good.left(good.size() / 2)},
            {"trailing garbage", good + "}"},
            {"a bare string", tenMegabytes},
            {"an array", "[" + good + "]"},
            {"deeply nested arrays", deep},
            {"invalid UTF-8", good + "\xff\xfe"},
        };
        for (const auto &c : cases)
            EXPECT_THROW(d.decode(c.bytes), DecodingError) << d.name << ": " << c.name;
    }
}

inline void expectHostileValuesThrow(const std::vector<SideFileDecoder> &decoders,
                                     const std::vector<HostileValue> &cases)
{
    for (const HostileValue &c : cases) {
        const auto decoder = std::find_if(decoders.begin(), decoders.end(), [&](const SideFileDecoder &d) {
            return qstrcmp(d.name, c.decoder) == 0;
        });
        ASSERT_NE(decoder, decoders.end()) << c.decoder;
        EXPECT_THROW(decoder->decode(withRawValue(decoder->good, QString::fromLatin1(c.key), c.raw)), DecodingError)
            << c.decoder << " \"" << c.key << "\": " << c.raw.left(40).constData();
    }
}

} // namespace tolvex::testsupport
