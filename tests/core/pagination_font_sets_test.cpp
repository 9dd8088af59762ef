// Pages must not depend on the fonts a machine has: the same script, paginated in two processes
// whose font systems see different font sets, breaks into the same pages. Fonts are read once per
// process, so each font set is tried in a child run of this test program.
#include "core/fountain_parser.h"
#include "core/page_geometry.h"
#include "core/pagination_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace tolvex {
namespace {

constexpr const char *kOutputVariable = "TOLVEX_PAGES_UNDER_FONT_SET";

QString fixturePath()
{
    return QDir(QStringLiteral(TOLVEX_TEST_DATA_DIR)).filePath(QStringLiteral("screenplay/mixed_scripts.fountain"));
}

/// Every page as lines of "kind: text", items in order, pages separated by a rule.
QString pagesAsText(const std::vector<PaginatedPage> &pages)
{
    QString text;
    const auto add = [&](const FountainElement &element) {
        text += rawValue(element.type) + QStringLiteral(": ") + element.text + u'\n';
    };
    for (const PaginatedPage &page : pages) {
        text += QStringLiteral("---- page\n");
        for (const PaginatedItem &item : page.items) {
            add(item.element);
            for (const auto *column : {&item.element.left, &item.element.right}) {
                for (const FountainElement &part : column->value_or(std::vector<FountainElement>{}))
                    add(part);
            }
        }
    }
    return text;
}

/// A font configuration holding only the font folders given (and the project's rules for Courier
/// Prime's faces), with a cache of its own.
QString writeFontConfig(const QTemporaryDir &scratch, const QString &name, const QStringList &folders)
{
    QString config = QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                    "<fontconfig>\n");
    for (const QString &folder : folders)
        config += QStringLiteral("  <dir>%1</dir>\n").arg(folder);
    config += QStringLiteral("  <cachedir>%1</cachedir>\n").arg(scratch.filePath(name + QStringLiteral("-cache")));
    config += QStringLiteral("  <include ignore_missing=\"yes\">%1</include>\n")
                  .arg(QDir(QStringLiteral(TOLVEX_TEST_DATA_DIR))
                           .absoluteFilePath(QStringLiteral("../../scripts/fontconfig/60-tolvex-courier-prime.conf")));
    config += QStringLiteral("</fontconfig>\n");
    const QString path = scratch.filePath(name + QStringLiteral(".conf"));
    QSaveFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(config.toUtf8());
    EXPECT_TRUE(file.commit());
    return path;
}

/// The pages of the fixture as a child run of this program paginates them under `fontConfig`.
QString pagesUnder(const QString &fontConfig, const QString &output)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), fontConfig);
    environment.insert(QString::fromLatin1(kOutputVariable), output);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PaginationFontSets.ChildRunWritesThePagesItSees")});
    EXPECT_TRUE(child.waitForFinished(120000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
    QFile file(output);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(output);
    return QString::fromUtf8(file.readAll());
}

TEST(PaginationFontSets, ChildRunWritesThePagesItSees)
{
    const QString output = qEnvironmentVariable(kOutputVariable);
    if (output.isEmpty())
        GTEST_SKIP() << "run by PaginationFontSets.MixedScriptBreaksIntoTheSamePagesWhateverFontsAreInstalled";
    QFile source(fixturePath());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const ParsedFountain parsed = FountainParser::parse(QString::fromUtf8(source.readAll()));
    const std::vector<PaginatedPage> pages =
        PaginationEngine::paginate(parsed.elements, parsed.titlePage, PageGeometry::standard(), false);
    QSaveFile file(output);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pagesAsText(pages).toUtf8());
    ASSERT_TRUE(file.commit());
}

TEST(PaginationFontSets, MixedScriptBreaksIntoTheSamePagesWhateverFontsAreInstalled)
{
    const QString courierPrime = QStringLiteral("/usr/share/fonts/opentype/courier-prime");
    if (!QDir(courierPrime).exists())
        GTEST_SKIP() << "Courier Prime is not installed where Debian puts it";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // Courier Prime alone draws none of the Cyrillic, Greek, East Asian or symbol characters; the
    // whole system set draws them in faces of many widths.
    const QString few = writeFontConfig(scratch, QStringLiteral("few"), {courierPrime});
    const QString many = writeFontConfig(scratch, QStringLiteral("many"), {QStringLiteral("/usr/share/fonts")});

    const QString underFew = pagesUnder(few, scratch.filePath(QStringLiteral("few.txt")));
    const QString underMany = pagesUnder(many, scratch.filePath(QStringLiteral("many.txt")));
    const QStringList fewPages = underFew.split(QStringLiteral("---- page\n"), Qt::SkipEmptyParts);
    const QStringList manyPages = underMany.split(QStringLiteral("---- page\n"), Qt::SkipEmptyParts);
    ASSERT_GT(fewPages.size(), 5);
    EXPECT_EQ(fewPages.size(), manyPages.size());
    int differing = 0;
    qsizetype first = -1;
    for (qsizetype n = 0; n < std::min(fewPages.size(), manyPages.size()); ++n) {
        if (fewPages[n] == manyPages[n])
            continue;
        ++differing;
        if (first < 0)
            first = n;
    }
    EXPECT_EQ(differing, 0) << "first at page " << first + 1 << "; with Courier Prime alone it holds:\n"
                            << qPrintable(fewPages.value(first)) << "\nwith every font:\n"
                            << qPrintable(manyPages.value(first));
}

} // namespace
} // namespace tolvex
