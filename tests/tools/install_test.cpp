// Tolvex installed into a staging folder as a package would be, checked the way the desktop reads
// it (launcher entry, MIME package, icons) and started from there; and two launches of the
// program, the second handing its file to the first.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

const QString kAppId = QStringLiteral("com.tolvex.Tolvex");
const QString kPrefix = QStringLiteral("/usr");

struct ProcessResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ProcessResult run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment = {})
{
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        process.kill();
    process.waitForFinished();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

/// A home, settings, runtime and temporary folder of its own, so a test's Tolvex neither meets
/// the person's running one nor reads their settings; the launch log switched on.
QProcessEnvironment isolatedEnvironment(const QTemporaryDir &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *folder : {"home", "config", "data", "run", "tmp"})
        QDir(home.path()).mkpath(QString::fromLatin1(folder));
    QFile::setPermissions(home.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert("HOME", home.filePath("home"));
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_RUNTIME_DIR", home.filePath("run"));
    environment.insert("TMPDIR", home.filePath("tmp"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QT_LOGGING_RULES", "tolvex.launch.info=true");
    return environment;
}

/// A Tolvex process whose launch log can be waited on; ended when the test ends.
class Tolvex
{
public:
    Tolvex(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program, arguments);
    }
    ~Tolvex()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    /// Waits until the log holds `text`; false when the process ends or time runs out first.
    bool waitForLog(const QString &text, int timeoutMilliseconds = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!log().contains(text)) {
            if (m_process.state() == QProcess::NotRunning || timer.elapsed() > timeoutMilliseconds)
                return false;
            m_process.waitForReadyRead(200);
        }
        return true;
    }
    [[nodiscard]] qint64 processId() const { return m_process.processId(); }
    QString log()
    {
        m_log += QString::fromUtf8(m_process.readAll());
        return m_log;
    }

private:
    QProcess m_process;
    QString m_log;
};

QString writeScript(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("Title: Night Ferry\n\nINT. FERRY DECK - NIGHT\n\nRain hammers the deck.\n");
    return path;
}

/// `cmake --install` of this build with the prefix /usr, staged under `root` through DESTDIR.
ProcessResult installInto(const QString &root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DESTDIR", root);
    return run(QStringLiteral(TOLVEX_CMAKE_COMMAND),
               {"--install", QStringLiteral(TOLVEX_BUILD_DIR), "--prefix", kPrefix}, environment);
}

/// The "Key=value" lines of the desktop entry's main group.
QMap<QString, QString> desktopEntry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QString> entry;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && !line.startsWith(u'#'))
            entry.insert(line.left(equals), line.mid(equals + 1));
    }
    return entry;
}

/// MIME type -> its glob patterns, as the package declares them.
QMap<QString, QStringList> declaredTypes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QStringList> types;
    QXmlStreamReader xml(&file);
    QString current;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"mime-type")
            current = xml.attributes().value("type").toString();
        else if (xml.name() == u"glob")
            types[current] << xml.attributes().value("pattern").toString();
    }
    return types;
}

class InstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(stage.isValid());
        const ProcessResult install = installInto(stage.path());
        ASSERT_EQ(install.exitCode, 0) << install.out.toStdString() << install.err.toStdString();
    }

    [[nodiscard]] QString installed(const QString &relative) const
    {
        return stage.path() + kPrefix + u'/' + relative;
    }

    QTemporaryDir stage;
};

TEST_F(InstallTest, TheDesktopKnowsTheProgramItsFileKindsAndItsIcon)
{
    EXPECT_TRUE(QFileInfo(installed("bin/tolvex")).isExecutable());
    const QString desktopFile = installed("share/applications/" + kAppId + ".desktop");
    const QString mimeFile = installed("share/mime/packages/" + kAppId + ".xml");
    ASSERT_TRUE(QFileInfo::exists(desktopFile));
    ASSERT_TRUE(QFileInfo::exists(mimeFile));

    const ProcessResult validate = run("desktop-file-validate", {desktopFile});
    EXPECT_EQ(validate.exitCode, 0);
    EXPECT_EQ((validate.out + validate.err).toStdString(), "") << "warnings count as faults";
    const ProcessResult lint = run("xmllint", {"--noout", mimeFile});
    EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();

    // The launcher runs the program where it will live, hands it every chosen file, and claims
    // exactly the kinds the MIME package declares.
    const QMap<QString, QString> entry = desktopEntry(desktopFile);
    EXPECT_EQ(entry.value("Exec"), kPrefix + "/bin/tolvex %F");
    EXPECT_EQ(entry.value("Icon"), kAppId);
    const QMap<QString, QStringList> declared = declaredTypes(mimeFile);
    const QStringList claimed = entry.value("MimeType").split(u';', Qt::SkipEmptyParts);
    EXPECT_EQ(QSet<QString>(claimed.begin(), claimed.end()),
              QSet<QString>(declared.keyBegin(), declared.keyEnd()));
    const QMap<QString, QStringList> expected{{"application/x-quendrel-document", {"*.qndl"}},
                                              {"text/x-fountain", {"*.fountain"}},
                                              {"application/x-fdx", {"*.fdx"}},
                                              {"application/x-highland", {"*.highland"}}};
    EXPECT_EQ(declared, expected);

    // The desktop's own compiler accepts the package without a complaint and matches each name
    // to its kind. (The staged folder is named a data folder, else it notes that it is none.)
    QProcessEnvironment searchPath = QProcessEnvironment::systemEnvironment();
    searchPath.insert("XDG_DATA_DIRS", installed("share"));
    const ProcessResult compile = run("update-mime-database", {installed("share/mime")}, searchPath);
    EXPECT_EQ(compile.exitCode, 0);
    EXPECT_EQ(compile.err.toStdString(), "");
    QFile globs(installed("share/mime/globs2"));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    const QString globLines = QString::fromUtf8(globs.readAll());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_TRUE(globLines.contains(it.key() + u':' + it.value().first())) << it.key().toStdString();

    const QString scalable = installed("share/icons/hicolor/scalable/apps/" + kAppId + ".svg");
    const QString bitmap = installed("share/icons/hicolor/256x256/apps/" + kAppId + ".png");
    EXPECT_EQ(run("xmllint", {"--noout", scalable}).exitCode, 0);
    QImageReader png(bitmap);
    EXPECT_EQ(png.format(), QByteArray("png"));
    EXPECT_EQ(png.size(), QSize(256, 256));
}

// The libraries only some features need are modules the program opens on first use by their bare
// names, which the loader looks up in the folders the program's run path names.
TEST_F(InstallTest, TheModulesOpenedOnFirstUseAreInstalledWhereTheProgramLooks)
{
    const QString program = installed("bin/tolvex");
    const ProcessResult dynamic = run("readelf", {"-d", program});
    ASSERT_EQ(dynamic.exitCode, 0) << dynamic.err.toStdString();
    static const QRegularExpression runPathEntry(QStringLiteral(R"(\((?:RUNPATH|RPATH)\)[^\[]*\[([^\]]*)\])"));
    const QRegularExpressionMatch runPath = runPathEntry.match(QString::fromUtf8(dynamic.out));
    ASSERT_TRUE(runPath.hasMatch()) << dynamic.out.toStdString();
    QStringList folders;
    for (QString folder : runPath.captured(1).split(u':', Qt::SkipEmptyParts))
        folders << folder.replace(QStringLiteral("$ORIGIN"), QFileInfo(program).path());
    for (const char *module : {"libtolvex_media.so", "libtolvex_pdf.so", "libtolvex_keychain.so"}) {
        const bool found = std::any_of(folders.begin(), folders.end(), [module](const QString &folder) {
            return QFileInfo(QDir(folder).filePath(QString::fromLatin1(module))).isFile();
        });
        EXPECT_TRUE(found) << module << " in " << folders.join(u':').toStdString();
    }
}

TEST_F(InstallTest, TheInstalledProgramImportsAFountainFileNamedOnItsCommandLine)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString script = writeScript(home, "Night Ferry.fountain");
    Tolvex tolvex(installed("bin/tolvex"), {script}, isolatedEnvironment(home));
    EXPECT_TRUE(tolvex.waitForLog("imported \"" + script + "\" as \"Night Ferry (Fountain Imported)\""))
        << tolvex.log().toStdString();
}

// The libraries only some features need are opened when those features are first used: a script's
// window, shown and left alone for a moment, has mapped none of them.
TEST(Launch, AScriptsWindowMapsNoLibraryOpenedOnFirstUse)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString script = writeScript(home, "Night Ferry.fountain");
    Tolvex tolvex(QStringLiteral(TOLVEX_APP_PATH), {script}, isolatedEnvironment(home));
    ASSERT_TRUE(tolvex.waitForLog("first paint of DocumentWindow")) << tolvex.log().toStdString();
    // Work the window leaves for after its first paint has its turn too.
    (void)tolvex.waitForLog("no such line", 1500);
    QFile maps(QStringLiteral("/proc/%1/maps").arg(tolvex.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QString mapped = QString::fromUtf8(maps.readAll());
    for (const char *library : {"libtolvex_pdf", "libpoppler", "libqpdf", "libespeak-ng", "libtolvex_keychain",
                                "libqt6keychain", "libtolvex_media", "libonnxruntime"})
        EXPECT_FALSE(mapped.contains(QLatin1String(library))) << library;
}

TEST(SecondLaunch, HandsItsFilesToTheRunningInstanceAndExits)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QProcessEnvironment environment = isolatedEnvironment(home);
    const QString program = QStringLiteral(TOLVEX_APP_PATH);

    Tolvex first(program, {}, environment);
    ASSERT_TRUE(first.waitForLog("listening on")) << first.log().toStdString();

    // No file and no document window: the running one shows its Start window.
    QProcess bare;
    bare.setProcessEnvironment(environment);
    bare.start(program, {});
    ASSERT_TRUE(bare.waitForFinished(30000));
    EXPECT_EQ(bare.exitCode(), 0) << bare.readAll().toStdString();
    EXPECT_TRUE(first.waitForLog("showing the Start window")) << first.log().toStdString();

    // A relative file name is resolved in the later launch's own working folder.
    const QString script = writeScript(home, "Harbour.fountain");
    QProcess second;
    second.setProcessEnvironment(environment);
    second.setWorkingDirectory(home.path());
    second.start(program, {"Harbour.fountain"});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("handed 1 files to the running instance"));
    EXPECT_TRUE(first.waitForLog("imported \"" + script + "\" as \"Harbour (Fountain Imported)\""))
        << first.log().toStdString();
}

} // namespace
