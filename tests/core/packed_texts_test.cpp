// Texts packed into one shared block read, change and outlive each other as strings of their own.
#include "core/packed_texts.h"

#include "core/fountain_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tolvex;

namespace {

std::vector<FountainElement> elementsOf(std::initializer_list<const char16_t *> texts)
{
    std::vector<FountainElement> elements;
    for (const char16_t *text : texts)
        elements.emplace_back(FountainElementType::action, QString::fromUtf16(text));
    return elements;
}

} // namespace

TEST(PackedTexts, EachTextReadsAsBeforeEndedByANull)
{
    const QString name = QString::fromLatin1("BOB");   // allocated, so shared by the copy below
    auto elements = elementsOf({u"The door opens.", u"", u"Hello\nthere", u"x"});
    elements.emplace_back(FountainElementType::character, name);   // shared with `name`: left alone
    PackedTexts::pack(elements);
    const QStringList expected = {u"The door opens."_qs, u""_qs, u"Hello\nthere"_qs, u"x"_qs, u"BOB"_qs};
    for (size_t i = 0; i < elements.size(); ++i) {
        const QString &text = elements[i].text;
        EXPECT_EQ(text, expected[qsizetype(i)]);
        EXPECT_EQ(text.utf16()[text.size()], u'\0') << i;
    }
    EXPECT_TRUE(elements[4].text.isSharedWith(name));
    EXPECT_TRUE(elements[0].text.isSharedWith(elements[2].text));
}

TEST(PackedTexts, ATextChangedOrKeptAloneLeavesTheOthersAsTheyWere)
{
    auto elements = elementsOf({u"first", u"second", u"third"});
    PackedTexts::pack(elements);
    elements[0].text.append(u" and more");
    elements[1].text[0] = u'S';
    elements[2].text.prepend(u"the ");
    EXPECT_EQ(elements[0].text, u"first and more"_qs);
    EXPECT_EQ(elements[1].text, u"Second"_qs);
    EXPECT_EQ(elements[2].text, u"the third"_qs);

    // The last text of a block outlives the others and grows in place, as its block's sole owner.
    auto more = elementsOf({u"kept", u"dropped", u"also dropped"});
    PackedTexts::pack(more);
    QString kept = more[0].text;
    more.clear();
    EXPECT_EQ(kept, u"kept"_qs);
    kept.append(u" and grown well past the block it stood in"_qs);
    kept.squeeze();
    EXPECT_EQ(kept, u"kept and grown well past the block it stood in"_qs);

    // The last text of a block has only its null after it: grown by one, it keeps its null.
    auto last = elementsOf({u"one", u"two"});
    PackedTexts::pack(last);
    QString tail = last[1].text;
    last.clear();
    tail.append(u'!');
    EXPECT_EQ(tail, u"two!"_qs);
    EXPECT_EQ(tail.utf16()[tail.size()], u'\0');
}

TEST(PackedTexts, AParseReadsAsItsElementsWithTheirOwnTexts)
{
    const QString script = u"INT. HALL - NIGHT\n\nRain on the glass.\n\nBOB\n(quietly)\nWho's there?\n\nANNA\nOnly me.\n"_qs;
    const auto parsed = FountainParser::parse(script);
    auto copied = parsed.elements;
    for (FountainElement &element : copied)
        element.text = QString(element.text.constData(), element.text.size());   // a copy of its own
    EXPECT_EQ(parsed.elements, copied);
    for (const FountainElement &element : parsed.elements)
        EXPECT_EQ(element.text.utf16()[element.text.size()], u'\0');
}

TEST(PackedTexts, AWritersTextsReadAsWrittenPastItsFirstBlockAndOutliveIt)
{
    std::vector<QString> texts;
    const QStringList written = {u"INT. HALL - NIGHT"_qs, u""_qs, u"Rain on the glass,\nand more rain."_qs,
                                 u"A text longer than the room the writer was given at first."_qs, u"x"_qs};
    {
        // Room for the first text only: the others go on in blocks of their own.
        PackedTexts::Writer writer(written[0].size() + 1);
        for (const QString &text : written)
            texts.push_back(writer.copy(text));
        // Room asked for and not taken is handed out again to the next text.
        std::fill_n(writer.room(40), 40, u'?');
        const QString upper = u"ANNA"_qs;
        std::copy(upper.utf16(), upper.utf16() + upper.size(), writer.room(upper.size()));
        texts.push_back(writer.take(upper.size()));
        // A text of its own joins the writer's; one the writer wrote is left where it is.
        std::vector<FountainElement> elements;
        elements.emplace_back(FountainElementType::action, QString::fromLatin1("made on its own"));
        elements.emplace_back(FountainElementType::dialogue, texts[2]);
        PackedTexts::pack(elements, writer);
        EXPECT_TRUE(elements[0].text.isSharedWith(texts.back()));
        EXPECT_TRUE(elements[1].text.isSharedWith(texts[2]));
        texts.push_back(elements[0].text);
    }
    const QStringList expected = written + QStringList{u"ANNA"_qs, u"made on its own"_qs};
    ASSERT_EQ(texts.size(), size_t(expected.size()));
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i], expected[qsizetype(i)]) << i;
        EXPECT_EQ(texts[i].utf16()[texts[i].size()], u'\0') << i;
    }
    // The writer gone, a text changed copies itself out and leaves the others as they were.
    texts[3].append(u'!');
    EXPECT_EQ(texts[3], expected[3] + u'!');
    EXPECT_EQ(texts[4], u"x"_qs);
    // The last holder of a block frees it as any string does.
    QString last = texts[0];
    texts.clear();
    EXPECT_EQ(last, u"INT. HALL - NIGHT"_qs);
    EXPECT_TRUE(last.isDetached());
}
