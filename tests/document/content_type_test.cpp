// File kinds by name, and the desktop MIME description that declares them.
#include "document/content_type.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tolvex;

TEST(ContentType, KindFromPath)
{
    QTemporaryDir scratch;
    QDir(scratch.path()).mkdir(QStringLiteral("Old Project"));
    QDir(scratch.path()).mkdir(QStringLiteral("Script.QNDL"));
    QFile plain(scratch.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    struct Case { QString path; QString identifier; };
    const Case cases[] = {
        {scratch.filePath(QStringLiteral("Script.QNDL")), QStringLiteral("com.quendrel.document")},
        {scratch.filePath(QStringLiteral("a.fountain")), QStringLiteral("com.quendrel.fountain")},
        {scratch.filePath(QStringLiteral("a.FDX")), QStringLiteral("com.finaldraft.fdx")},
        {scratch.filePath(QStringLiteral("a.highland")), QStringLiteral("com.quoteunquoteapps.highland")},
        {scratch.filePath(QStringLiteral("Old Project")), ContentType::genericPackage().identifier},
        {scratch.filePath(QStringLiteral("notes.txt")), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(ContentType::forPath(c.path).identifier, c.identifier);
    }
}

TEST(ContentType, DesktopMimeDescriptionMatchesEveryExtension)
{
    // Qt reads the XML packages of a MIME folder that has no compiled cache, so pointing the
    // user data folder at a copy of our description checks it the way a desktop would read it.
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("mime/packages")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TOLVEX_TEST_DATA_DIR "/../../data/tolvex-mime.xml"),
                            home.filePath(QStringLiteral("mime/packages/tolvex-mime.xml"))));
    qputenv("XDG_DATA_HOME", home.path().toUtf8());

    const QMimeDatabase database;
    for (const ContentType *type : {&ContentType::nativeDocument(), &ContentType::fountain(),
                                    &ContentType::fdx(), &ContentType::highland()}) {
        SCOPED_TRACE(type->identifier.toStdString());
        const QString name = QStringLiteral("Script.") + type->extensions.first();
        EXPECT_EQ(database.mimeTypeForFile(name, QMimeDatabase::MatchExtension).name(), type->mimeType);
    }
    EXPECT_TRUE(database.mimeTypeForName(ContentType::fountain().mimeType).inherits(QStringLiteral("text/plain")));
}
