// Where the program looks for the modules it opens on first use: beside itself as installed, and
// inside its build tree only when it runs from there; always by full path.
#include "core/loadable_module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>

namespace tolvex {
namespace {

const QByteArray kFile = QByteArrayLiteral("libtolvex_pdf.so");

bool holds(const std::vector<QByteArray> &candidates, const QByteArray &candidate)
{
    return std::find(candidates.begin(), candidates.end(), candidate) != candidates.end();
}

/// Makes `path` (and its folders) as an empty file.
QString touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

TEST(LoadableModule, OnlyAProgramRunFromInsideItsBuildTreeLooksThere)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString buildRoot = root.filePath("build");
    const QByteArray built = QFile::encodeName(touch(buildRoot + "/src/output/" + QString::fromLatin1(kFile)));
    QDir().mkpath(root.filePath("linked"));
    QFile::link(buildRoot, root.filePath("linked/build"));
    const struct Case
    {
        const char *name;
        QString executable;
        QString buildRoot;
        bool looksInBuildTree;
    } cases[] = {
        {"the program in the build tree", touch(buildRoot + "/src/app/tolvex"), buildRoot, true},
        {"a test program in the build tree", touch(buildRoot + "/tests/output/output_tests"), buildRoot, true},
        {"the build tree reached through a link", root.filePath("linked/build/src/app/tolvex"), buildRoot, true},
        {"an installed program", touch(root.filePath("stage/usr/bin/tolvex")), buildRoot, false},
        {"a program in a sibling folder sharing the tree's name",
         touch(root.filePath("build-install/bin/tolvex")), buildRoot, false},
        {"the build tree moved away", touch(root.filePath("stage/usr/bin/tolvex")), root.filePath("gone"), false},
        {"no program path known", QString(), buildRoot, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QByteArray> candidates = LoadableModule::candidatesFor(kFile, built, c.executable, c.buildRoot);
        // A bare name is looked up along the run path, where an empty entry is the folder the
        // program was started from.
        for (const QByteArray &candidate : candidates)
            EXPECT_TRUE(candidate.startsWith('/')) << candidate.toStdString();
        EXPECT_EQ(holds(candidates, built), c.looksInBuildTree);
        if (c.looksInBuildTree) {
            EXPECT_EQ(candidates.back(), built) << "the build's module is the last resort";
        }
    }
}

// An installed copy whose build tree is gone still opens its module from the folder beside it,
// with no run path or library search to help.
TEST(LoadableModule, AnInstalledProgramOpensTheModuleInstalledBesideIt)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString program = touch(root.filePath("stage/usr/bin/tolvex"));
    const std::vector<QByteArray> candidates = LoadableModule::candidatesFor(
        kFile, QByteArrayLiteral("/nonexistent/build/libtolvex_pdf.so"), program, root.filePath("gone"));
    ASSERT_FALSE(candidates.empty());
    const QString installed = QFile::decodeName(candidates.front());
    EXPECT_TRUE(installed.startsWith(root.filePath("stage/usr/"))) << installed.toStdString();
    EXPECT_TRUE(installed.endsWith("/tolvex/" + QString::fromLatin1(kFile))) << installed.toStdString();

    // Any loadable library stands in for the module: where it is looked for is what counts here.
    void *zlib = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(zlib, nullptr);
    Dl_info info{};
    ASSERT_NE(dladdr(dlsym(zlib, "zlibVersion"), &info), 0);
    QDir().mkpath(QFileInfo(installed).path());
    ASSERT_TRUE(QFile::copy(QFile::decodeName(info.dli_fname), installed));
    QString failure;
    EXPECT_NE(LoadableModule::openLibrary(candidates, &failure), nullptr) << failure.toStdString();
}

// A library of the module's name in the folder the program was started from is never opened.
TEST(LoadableModule, AModulePlantedInTheWorkingFolderIsNotOpened)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    void *zlib = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(zlib, nullptr);
    Dl_info info{};
    ASSERT_NE(dladdr(dlsym(zlib, "zlibVersion"), &info), 0);
    const QByteArray planted = QByteArrayLiteral("libtolvex_planted.so");
    ASSERT_TRUE(QFile::copy(QFile::decodeName(info.dli_fname), root.filePath(QString::fromLatin1(planted))));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    const std::vector<QByteArray> candidates = LoadableModule::candidates(planted, QByteArrayLiteral("/nonexistent/libtolvex_planted.so"));
    QString failure;
    void *opened = LoadableModule::openLibrary(candidates, &failure);
    QDir::setCurrent(previous);
    EXPECT_EQ(opened, nullptr);
    EXPECT_FALSE(holds(candidates, planted));
}

TEST(LoadableModule, TheseTestsRunFromTheBuildTreeAndSoLookThere)
{
    const QByteArray built = QByteArrayLiteral("/anywhere/libtolvex_pdf.so");
    EXPECT_TRUE(holds(LoadableModule::candidates(kFile, built), built));
}

} // namespace
} // namespace tolvex
