// Every corpus script parses and paginates exactly as it did when the digest table was written:
// work on the engines' speed must leave each element, page and break where it was.
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(CorpusDumpDigestTest, EveryCorpusScriptParsesAndPaginatesAsBefore)
{
    QFile table(QStringLiteral(TOLVEX_TEST_DATA_DIR "/dump/corpus-digests.txt"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly | QIODevice::Text));
    int checked = 0;
    while (!table.atEnd()) {
        const QString line = QString::fromUtf8(table.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u' ');
        ASSERT_EQ(fields.size(), 3) << line.toStdString();
        const QString &script = fields[0];
        const QString &command = fields[1];
        QProcess dump;
        dump.start(QStringLiteral(TOLVEX_DUMP_PATH), {command, QStringLiteral(TOLVEX_CORPUS_DIR "/") + script});
        ASSERT_TRUE(dump.waitForFinished(120000)) << script.toStdString();
        ASSERT_EQ(dump.exitCode(), 0) << script.toStdString();
        const QByteArray digest =
            QCryptographicHash::hash(dump.readAllStandardOutput(), QCryptographicHash::Sha256).toHex();
        EXPECT_EQ(digest.toStdString(), fields[2].toStdString()) << command.toStdString() << ' ' << script.toStdString();
        ++checked;
    }
    EXPECT_GE(checked, 4);
}

} // namespace
