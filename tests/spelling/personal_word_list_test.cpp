// The writer's word list on disk: read back as written, a word added once, and a failed write
// that leaves the old list in place.
#include "spelling/personal_word_list.h"

#include "spelling/spelling_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

TEST(PersonalWordListTest, WritesAndReadsBackTheWordsMakingTheFolder)
{
    QTemporaryDir home;
    const QString path = home.filePath(u"spelling/words.txt"_qs);
    EXPECT_TRUE(PersonalWordList::read(path).isEmpty()) << "no list yet is an empty list";

    QStringList words = PersonalWordList::withWord({}, u"Zarek"_qs);
    words = PersonalWordList::withWord(words, u"  Anouk "_qs);
    words = PersonalWordList::withWord(words, u"Zarek"_qs);
    words = PersonalWordList::withWord(words, u"   "_qs);
    EXPECT_EQ(words, (QStringList{u"Anouk"_qs, u"Zarek"_qs}));
    PersonalWordList::write(path, words);
    EXPECT_EQ(PersonalWordList::read(path), words);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xC3\x89lodie\n\n  Quill \nQuill\n");
    file.close();
    EXPECT_EQ(PersonalWordList::read(path), (QStringList{u"\u00C9lodie"_qs, u"Quill"_qs}));
}

TEST(PersonalWordListTest, AFailedWriteNamesTheFile)
{
    QTemporaryDir home;
    // A folder where the list should be cannot be replaced by a file, whoever runs the test.
    const QString path = home.filePath(u"words.txt"_qs);
    ASSERT_TRUE(QDir(home.path()).mkdir(u"words.txt"_qs));
    try {
        PersonalWordList::write(path, {u"Anouk"_qs});
        ADD_FAILURE() << "the list replaced a folder";
    } catch (const SpellingError &error) {
        EXPECT_TRUE(error.message().contains(path)) << error.message().toStdString();
    }
    EXPECT_TRUE(QFileInfo(path).isDir());
}

} // namespace
} // namespace tolvex
