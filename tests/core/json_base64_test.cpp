#include "core/json_coding.h"

#include <gtest/gtest.h>

using namespace tolvex;

// Stored data (bookmarks, draft snapshots) must decode exactly as the platform's strict decoder
// decodes it, whichever path the text takes.
TEST(JsonBase64, AcceptsAndRejectsLikeThePlatformDecoder)
{
    QByteArray every(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        every[i] = char(i);
    const QList<QString> texts{
        QString(),
        json::base64Text(QByteArray("a")),
        json::base64Text(QByteArray("ab")),
        json::base64Text(QByteArray("abc")),
        json::base64Text(every),
        QStringLiteral("YQ"),          // padding left out
        QStringLiteral("YWI"),
        QStringLiteral("YQ==YQ=="),    // padding inside
        QStringLiteral("Y=Q="),
        QStringLiteral("YW*j"),
        QStringLiteral("YW j"),
        QStringLiteral("YWJj\n"),
        QStringLiteral("YWJ\u00e9"),
        QStringLiteral("===="),
        QStringLiteral("YR=="),        // stray bits in the last character
        QStringLiteral("-_-_"),        // the URL alphabet
    };
    for (const QString &text : texts) {
        const auto expected = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (expected) {
            EXPECT_EQ(json::parseBase64(text), expected.decoded) << text.toStdString();
        } else {
            EXPECT_THROW((void)json::parseBase64(text), DecodingError) << text.toStdString();
        }
    }
}
