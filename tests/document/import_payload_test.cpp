// The shared pieces of every import: suggested names and the strict decoding of script text.
#include "document/import_payload.h"

#include <gtest/gtest.h>

using namespace tolvex;

TEST(ImportNaming, SuggestedNameDropsTheLastExtension)
{
    // The cut is made at the last dot: "Act.One.fountain" keeps "Act.One". A dot at the very start
    // is no extension, while a trailing dot is dropped with nothing behind it. The suffix is
    // appended as given, its blank included.
    const struct { const char *file; const char *name; } cases[] = {
        {"Pilot.fountain", "Pilot (X)"}, {"Act.One.fountain", "Act.One (X)"}, {"Notes", "Notes (X)"},
        {".hidden", ".hidden (X)"}, {"Trailing.", "Trailing (X)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ImportNaming::suggestedName(QString::fromUtf8(c.file), QStringLiteral(" (X)")),
                  QString::fromUtf8(c.name)) << c.file;
}

TEST(ImportNaming, SourceFileNameIsOneSafeComponent)
{
    const QString fallback = QStringLiteral("Untitled.fdx");
    // The last path component is kept. Where none is usable, as with an empty name, ".." or a path
    // that ends in a slash, the fallback is returned.
    const struct { const char *preferred; const char *name; } cases[] = {
        {"Script.fdx", "Script.fdx"}, {"", "Untitled.fdx"}, {"dir/Script.fdx", "Script.fdx"},
        {"..", "Untitled.fdx"}, {"dir/", "Untitled.fdx"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ImportNaming::sourceFileName(FileNode::file({}, QString::fromUtf8(c.preferred)), fallback),
                  QString::fromUtf8(c.name)) << c.preferred;
}

TEST(ImportText, DecodesStrictUtf8WithoutByteOrderMark)
{
    // Empty input is valid text and gives an empty string, not std::nullopt, which is kept for
    // bytes that are not UTF-8.
    EXPECT_EQ(ImportText::decodeUtf8(""), QString());
    EXPECT_EQ(ImportText::decodeUtf8("JOS\xC3\x89"), QStringLiteral("JOS\u00C9"));
    // The three bytes of the mark are dropped; left in, they would stand before "Title:" as an
    // invisible character.
    EXPECT_EQ(ImportText::decodeUtf8("\xEF\xBB\xBFTitle: A"), QStringLiteral("Title: A"));
    // Latin-1, a cut sequence at the end, an overlong form, a lone surrogate, binary with NUL.
    for (const QByteArray &bad : {QByteArray("caf\xE9"), QByteArray("caf\xC3"), QByteArray("\xC0\xAF"),
                                  QByteArray("\xED\xA0\x80"), QByteArray("a\0b", 3)})
        EXPECT_EQ(ImportText::decodeUtf8(bad), std::nullopt) << bad.toHex().toStdString();
}
