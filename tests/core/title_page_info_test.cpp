// Title page: mapping of Fountain keys to fields, emptiness and the tolerant JSON form.
#include "core/json_coding.h"
#include "core/title_page_info.h"
#include "core/title_page_keys.h"

#include "test_printers.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

using Entries = std::vector<std::pair<QString, QString>>;

TitlePageInfo fromJsonText(const char *jsonText)
{
    return TitlePageInfo::fromJson(json::parse(QByteArray(jsonText)));
}

} // namespace

TEST(TitlePageInfo, MapsKeysCaseAndSpacingInsensitivelyToNamedFields)
{
    struct Case
    {
        const char *key;
        QString TitlePageInfo::*field;
    };
    const Case cases[] = {
        {"TITLE", &TitlePageInfo::title},
        {"Authors", &TitlePageInfo::author},
        {"Author(s)", &TitlePageInfo::author},
        {"AUTHOR(S)", &TitlePageInfo::author},
        {"Contact Info", &TitlePageInfo::contact},
        {"Contact  info", &TitlePageInfo::contact},
        {"Contact\tinfo ", &TitlePageInfo::contact},
        {"Draft date", &TitlePageInfo::draftDate},
        {"Draft\xC2\xA0" "date", &TitlePageInfo::draftDate},   // a no-break space
        {"Draft \xE2\x80\x83 date", &TitlePageInfo::draftDate},   // an em space among spaces
        {"DraftDate", &TitlePageInfo::draftDate},
        {"Episode", &TitlePageInfo::episode},
        {"Revision", &TitlePageInfo::revision},
        {"copyright", &TitlePageInfo::copyright},
        {"Notes", &TitlePageInfo::notes},
        {"Source", &TitlePageInfo::source},
        {"Credit", &TitlePageInfo::credit},
        // CHARADE (real-world scripttool-sample-07) dates its page with a bare "Date:".
        {"Date", &TitlePageInfo::draftDate},
        // The keys writers type in their own languages.
        {"Titel", &TitlePageInfo::title},
        {"Autor", &TitlePageInfo::author},
        {"Drehbuch", &TitlePageInfo::author},
        {"Fassung", &TitlePageInfo::revision},
        {"Titre ", &TitlePageInfo::title},
        {"Auteur", &TitlePageInfo::author},
        {"D'après", &TitlePageInfo::source},
        {"Título", &TitlePageInfo::title},
        {"TITULO", &TitlePageInfo::title},
        {"Guion", &TitlePageInfo::author},
        {"Fecha", &TitlePageInfo::draftDate},
        {"Roteiro", &TitlePageInfo::author},
        {"Contato", &TitlePageInfo::contact},
        {"Titolo", &TitlePageInfo::title},
        {"Sceneggiatura", &TitlePageInfo::author},
        {"Aflevering", &TitlePageInfo::episode},
        {"Название", &TitlePageInfo::title},
        {"Автор", &TitlePageInfo::author},
        {"タイトル", &TitlePageInfo::title},
        {"脚本", &TitlePageInfo::author},
        {"标题", &TitlePageInfo::title},
        {"编剧", &TitlePageInfo::author},
        {"제목", &TitlePageInfo::title},
        {"작가", &TitlePageInfo::author},
    };
    for (const auto &c : cases) {
        const auto page = TitlePageInfo::fromEntries({{QString::fromUtf8(c.key), QStringLiteral("x")}});
        EXPECT_EQ(page.*c.field, QStringLiteral("x")) << c.key;
        EXPECT_TRUE(page.customFields.empty()) << c.key;
    }
}

// Keys of plain letters are put in normal form in place; any other goes through the general
// form. Both must name the same fields.
TEST(TitlePageInfo, KeysInPlainLettersAreNamedAsInTheGeneralForm)
{
    const QString longKey = QString(70, u'a') + u" title"_qs;
    for (const QString &key : {u"  Title"_qs, u"DRAFT   DATE "_qs, u"draft date"_qs, u"Prod. No"_qs, u"O'Brien"_qs,
                               u"Contact_Info"_qs, u"draft-date"_qs, u"Titre"_qs, u"D'après"_qs, u"Draft\tdate"_qs,
                               u"Title:"_qs, u""_qs, u"   "_qs, longKey, u"TITLE"_qs + QString(60, u' ')}) {
        const bool named = TitlePageKeys::fieldFor(TitlePageInfo::normalizedKey(key)) != nullptr;
        EXPECT_EQ(TitlePageInfo::isNamedKey(key), named) << key.toStdString();
        EXPECT_EQ(TitlePageInfo::fromEntries({{key, u"x"_qs}}).customFields.empty(), named) << key.toStdString();
    }
    EXPECT_TRUE(TitlePageInfo::isNamedKey(u"  DRAFT   DATE "_qs));
    EXPECT_FALSE(TitlePageInfo::isNamedKey(longKey));
}

TEST(TitlePageInfo, KeepsUnknownKeysAsWrittenAndInOrder)
{
    for (const char *key : {"Contact_Info", "note", "draft-date", "Written by", "contact information", "Super",
                            "Setting", "Time", "Warning", "Subtitle", "Scenario", "Note"}) {
        const auto page = TitlePageInfo::fromEntries({{QString::fromUtf8(key), QStringLiteral("x")}});
        ASSERT_EQ(page.customFields.size(), 1u) << key;
        EXPECT_EQ(page.customFields[0].key, QString::fromUtf8(key));
    }
    const auto page = TitlePageInfo::fromEntries(
        {{"Format", "Feature"}, {"Format", "Pilot"}, {"Network", ""}});
    const std::vector<TitlePageField> expected{{"Format", "Feature"}, {"Format", "Pilot"}, {"Network", ""}};
    EXPECT_EQ(page.customFields, expected);
}

TEST(TitlePageInfo, RepeatedKeysKeepEveryValueOnItsOwnLine)
{
    const auto page = TitlePageInfo::fromEntries(
        {{"TITLE", "Night Ferry"}, {"Authors", "A"}, {"author", "B"}, {"Notes", "kept"}, {"notes", ""}});
    EXPECT_EQ(page.title, QStringLiteral("Night Ferry"));
    EXPECT_EQ(page.author, QStringLiteral("A\nB"));
    EXPECT_EQ(page.notes, QStringLiteral("kept\n"));
}

TEST(TitlePageInfo, EmptinessCountsEveryCharacterAndCustomField)
{
    EXPECT_TRUE(TitlePageInfo().isEmpty());
    EXPECT_EQ(TitlePageInfo::fromEntries({}), TitlePageInfo());
    TitlePageInfo spaces;
    spaces.revision = QStringLiteral(" ");
    EXPECT_FALSE(spaces.isEmpty());
    const auto custom = TitlePageInfo::fromEntries({{"Format", ""}});
    EXPECT_FALSE(custom.isEmpty());
}

TEST(TitlePageInfo, FromValuesTakesOnlyExactJsonNames)
{
    const auto page = TitlePageInfo::fromValues(
        {{"title", "T"}, {"draftDate", "1/1"}, {"draft date", "2/2"}, {"Title", "ignored"}});
    EXPECT_EQ(page.title, QStringLiteral("T"));
    EXPECT_EQ(page.draftDate, QStringLiteral("1/1"));
    EXPECT_TRUE(page.customFields.empty());
}

TEST(TitlePageInfo, EqualityIsCanonical)
{
    TitlePageInfo a;
    a.title = QStringLiteral("Caf\u00E9");
    TitlePageInfo b;
    b.title = QStringLiteral("Cafe\u0301");
    EXPECT_EQ(a, b);
    b.customFields.push_back({"Format", "Feature"});
    EXPECT_NE(a, b);
}

TEST(TitlePageInfo, EncodesEveryKeyAndReadsItBack)
{
    const QJsonObject empty = TitlePageInfo().toJson();
    EXPECT_EQ(empty.keys().size(), 11);
    for (const char *key : {"title", "author", "credit", "source", "contact", "draftDate", "copyright",
                            "notes", "episode", "revision"})
        EXPECT_EQ(empty.value(QString::fromUtf8(key)), QJsonValue(QString())) << key;
    EXPECT_EQ(empty.value(QStringLiteral("customFields")), QJsonValue(QJsonArray()));
    EXPECT_EQ(TitlePageInfo::fromJson(empty), TitlePageInfo());

    TitlePageInfo full = TitlePageInfo::fromEntries(
        {{"Title", "Night\nFerry"}, {"Draft date", "1/1"}, {"Episode", "2"}, {"Format", "Pilot"}});
    EXPECT_EQ(TitlePageInfo::fromJson(json::parse(json::encode(full.toJson()))), full);
}

TEST(TitlePageInfo, DecodingIsTolerantPerKeyAndStrictPerType)
{
    const auto partial = fromJsonText(R"({"title": "X", "unknown": 4})");
    TitlePageInfo expected;
    expected.title = QStringLiteral("X");
    EXPECT_EQ(partial, expected);
    EXPECT_EQ(fromJsonText(R"({"title": null, "customFields": null})"), TitlePageInfo());

    for (const char *bad : {R"({"title": 3})", R"({"notes": ["a"]})", R"({"customFields": {}})",
                            R"({"customFields": [{"key": "Format"}]})",
                            R"({"customFields": [{"key": "Format", "value": null}]})",
                            R"({"customFields": ["Format"]})", R"([])"})
        EXPECT_THROW(fromJsonText(bad), DecodingError) << bad;
}
