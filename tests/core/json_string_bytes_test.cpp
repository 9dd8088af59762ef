#include "core/json_coding.h"

#include <gtest/gtest.h>

#include <random>

using namespace tolvex;

namespace {

/// The bytes `text` takes in what the encoder writes, its quotes left out.
qint64 written(const QString &text)
{
    return json::encode(QJsonObject{{QStringLiteral("s"), text}}).size()
        - json::encode(QJsonObject{{QStringLiteral("s"), QString()}}).size();
}

QString units(std::initializer_list<char16_t> list)
{
    QString text;
    for (const char16_t unit : list)
        text += QChar(unit);
    return text;
}

} // namespace

// The counter is what the measure of a document's files trusts in place of writing them: a byte
// off either way lets a step past a limit or refuses one within it.
TEST(JsonStringBytes, CountsWhatTheEncoderWrites)
{
    QList<QString> texts{QString(), QStringLiteral(""), QStringLiteral("plain words"),
                         QStringLiteral("\"quoted\" \\ back / slash"), QStringLiteral("tab\tnew\nline\rfeed\fback\b"),
                         QStringLiteral("caf\u00e9 \u00ff \u07ff \u0800 \u20ac \uffff \ufffe \ufeff"),
                         QStringLiteral("\U0001F3AC clapper \U00010000 \U0010FFFF"), QString(200000, u'\u00e9')};
    for (char16_t unit = 0; unit < 0x20; ++unit)
        texts << units({u'a', unit, u'b'});
    texts << units({0x7f, 0x80}) << units({0xd83c}) << units({0xdfac}) << units({u'x', 0xd83c})
          << units({0xd83c, 0xd83c, 0xdfac}) << units({0xdfac, 0xd83c}) << units({0xd83c, u'a', 0xdfac})
          << units({0xdbff, 0xdfff}) << units({0xd800, 0xdc00, 0xdc00});
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toUtf8().toPercentEncoding().toStdString());
        EXPECT_EQ(json::encodedStringBytes(text), written(text));
    }

    // Seeded random texts drawn from every kind of unit: escapes, control characters, one to
    // three byte characters, surrogates paired and alone.
    std::mt19937 random(20261215);
    const std::vector<std::pair<char16_t, char16_t>> ranges{
        {0x00, 0x1f}, {0x20, 0x7f}, {u'"', u'"'}, {u'\\', u'\\'}, {0x80, 0x7ff}, {0x800, 0xd7ff},
        {0xd800, 0xdbff}, {0xdc00, 0xdfff}, {0xe000, 0xffff}};
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int length = int(random() % 24);
        for (int n = 0; n < length; ++n) {
            const auto &[low, high] = ranges[random() % ranges.size()];
            text += QChar(char16_t(low + random() % (high - low + 1)));
        }
        SCOPED_TRACE(text.toUtf8().toPercentEncoding().toStdString());
        ASSERT_EQ(json::encodedStringBytes(text), written(text));
    }
}

TEST(JsonStringBytes, CountsBase64WithoutEncoding)
{
    std::mt19937 random(7);
    for (qsizetype size : {0, 1, 2, 3, 4, 5, 6, 100, 1000001}) {
        QByteArray data(size, Qt::Uninitialized);
        for (char &byte : data)
            byte = char(random());
        EXPECT_EQ(json::encodedBase64Bytes(size), written(json::base64Text(data))) << size;
    }
}
