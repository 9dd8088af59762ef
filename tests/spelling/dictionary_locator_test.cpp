// Which dictionary a locale reads with, and finding the files of the system's dictionaries.
#include "spelling/dictionary_locator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

TEST(DictionaryLocatorTest, PicksTheLocalesDictionaryThenItsLanguageThenAmericanEnglish)
{
    // Swiss German stands before German on purpose: taking the first entry of the language would
    // give de_CH for de_AT, not de_DE.
    const QStringList installed{u"de_CH"_qs, u"de_DE"_qs, u"en_GB"_qs, u"en_US"_qs, u"fr_FR"_qs, u"pt_BR"_qs};
    struct Case
    {
        const char *name;
        QString locale;
        QStringList available;
        QString expected;
    };
    // The choice narrows step by step. de_AT is not installed, so the country named like the
    // language wins, de_DE. pt_PT has no such entry either, so any Portuguese one will do, pt_BR.
    // nl_NL finds nothing and gets en_US, or an empty name where that is missing too.
    const std::vector<Case> cases{
        {"language and country", u"en_GB"_qs, installed, u"en_GB"_qs},
        {"encoding and modifier", u"fr_FR.UTF-8@euro"_qs, installed, u"fr_FR"_qs},
        {"written with a hyphen", u"pt-BR"_qs, installed, u"pt_BR"_qs},
        {"the language's own country", u"de_AT"_qs, installed, u"de_DE"_qs},
        {"the language anywhere", u"pt_PT"_qs, installed, u"pt_BR"_qs},
        {"a language without a dictionary", u"nl_NL"_qs, installed, u"en_US"_qs},
        {"the C locale", u"C"_qs, installed, u"en_US"_qs},
        {"POSIX", u"POSIX"_qs, installed, u"en_US"_qs},
        {"nothing to fall back on", u"nl_NL"_qs, {u"fr_FR"_qs}, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DictionaryLocator::pick(c.available, c.locale), c.expected) << c.name;
}

TEST(DictionaryLocatorTest, FindsOnlyDictionariesWithBothFilesTheFirstFolderWinning)
{
    QTemporaryDir first;
    QTemporaryDir second;
    // A failed ASSERT in here leaves just the lambda, not the test that calls it.
    const auto touch = [](const QTemporaryDir &dir, const QString &name) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    touch(first, u"en_US.aff"_qs);
    touch(first, u"en_US.dic"_qs);
    touch(first, u"de_DE.dic"_qs);   // no affix file
    touch(second, u"en_US.aff"_qs);
    touch(second, u"en_US.dic"_qs);
    touch(second, u"fr_FR.aff"_qs);
    touch(second, u"fr_FR.dic"_qs);
    const QStringList folders{first.path(), second.path()};

    // en_US lies in both folders but is listed once, and de_DE is left out for want of its affix
    // file.
    EXPECT_EQ(DictionaryLocator::available(folders), (QStringList{u"en_US"_qs, u"fr_FR"_qs}));
    const auto english = DictionaryLocator::find(u"en_US"_qs, folders);
    ASSERT_TRUE(english);
    EXPECT_EQ(english->wordsPath, first.filePath(u"en_US.dic"_qs));
    EXPECT_EQ(english->affixPath, first.filePath(u"en_US.aff"_qs));
    // Absent from the first folder, so the search goes on to the second.
    EXPECT_EQ(DictionaryLocator::find(u"fr_FR"_qs, folders)->affixPath, second.filePath(u"fr_FR.aff"_qs));
    EXPECT_FALSE(DictionaryLocator::find(u"de_DE"_qs, folders));
    // pick() can return an empty name, and looking it up must find nothing.
    EXPECT_FALSE(DictionaryLocator::find(QString(), folders));
}

} // namespace
} // namespace tolvex
