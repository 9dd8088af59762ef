// The strict reader of stored values: each reading of a member against a missing key, null, a
// wrong type, a stored default and a good value, with the message a damaged file gives.
#include "core/json_object_reader.h"

#include "core/json_coding.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace tolvex;

namespace {

enum class Shade { light, dark };

// Serves both directions: fromRaw looks a text up, rawOf gives the text of a value. The match is
// exact, so Dark is refused although dark is stored.
constexpr detail::RawEntry<Shade> kShades[] = {
    {Shade::light, u"light"},
    {Shade::dark, u"dark"},
};

// Has the shape of a type's own parser: an empty optional means the text is unknown, and the
// reader then throws with the complaint its caller passed.
std::optional<Shade> shadeFromRaw(const QString &raw) { return detail::fromRaw(kShades, raw); }

QString shown(Shade shade) { return detail::rawOf(kShades, shade); }

/// A record read by its own reader, so that lists of records have an element type.
struct Tag
{
    QString name;

    // Opens its own reader with the context Tag, so an error inside a list element begins with Tag
    // and not with the Poster of the enclosing record. The reader's constructor already refuses a
    // value that is no object.
    static Tag fromJson(const QJsonValue &value)
    {
        const json::ObjectReader reader(value, QStringLiteral("Tag"));
        return Tag{reader.requiredString(QStringLiteral("name"))};
    }
};

// The brackets keep an empty list, shown as [], apart from an absent one, which the callers show
// as none.
QString names(const std::vector<Tag> &tags)
{
    QStringList list;
    for (const Tag &tag : tags)
        list.append(tag.name);
    return QLatin1Char('[') + list.join(QLatin1Char(',')) + QLatin1Char(']');
}

/// Runs one reading and shows its value, or the message of the DecodingError it threw.
QString outcome(const QByteArray &json, const std::function<QString(const json::ObjectReader &)> &read)
{
    // Parsing and opening the reader lie inside the try together with the reading, so a
    // DecodingError from any of the three turns into text. An exception of another type escapes
    // and fails the test.
    try {
        const json::ObjectReader reader(json::parse(json), QStringLiteral("Poster"));
        return read(reader);
    } catch (const DecodingError &error) {
        return QStringLiteral("error: ") + error.message();
    }
}

// Callers have to name T explicitly: it can't be deduced from a lambda, which becomes a
// std::function only by conversion. The show function is called only when there is a value.
template <typename T>
QString optionalShown(const std::optional<T> &value, const std::function<QString(const T &)> &show)
{
    return value ? show(*value) : QStringLiteral("none");
}

} // namespace

// Each row runs one reading on one small JSON text and compares the shown value or the whole error
// message. The wording of the messages is therefore part of what is tested, and changing it in the
// reader means changing rows here.
TEST(JsonObjectReader, EachReadingAnswersMissingNullWrongTypeAndGoodValues)
{
    using Reader = const json::ObjectReader &;
    // The rows capture these two lambdas by reference, which works because the loop runs them
    // while both are still in scope.
    const auto text = [](const QString &s) { return s; };
    const auto shade = [](const Shade &s) { return shown(s); };
    // A list stops at its first bad element: given a good record, one whose name is 2 and an empty
    // one, the error is the wrong type in the second, not the missing name in the third. An
    // optional enumeration calls a value of another type "isn't a text", where a required one says
    // "has the wrong type", so the two messages are not interchangeable.
    const struct
    {
        const char *name;
        const char *json;
        // Yields a QString for every kind of reading. Rows that answer with a plain literal such
        // as yes rely on std::function converting the result.
        std::function<QString(Reader)> read;
        // Held as UTF-8, because the messages carry curly quotation marks, and decoded with
        // fromUtf8 before the comparison.
        const char *expected;
    } cases[] = {
        // Required members need the key, a value and the right type.
        {"required text", R"({"title": "Night"})",
         [](Reader r) { return r.requiredString(QStringLiteral("title")); }, "Night"},
        {"required text missing", R"({})",
         [](Reader r) { return r.requiredString(QStringLiteral("title")); },
         "error: Poster: \u201ctitle\u201d is missing."},
        {"required text null", R"({"title": null})",
         [](Reader r) { return r.requiredString(QStringLiteral("title")); },
         "error: Poster: \u201ctitle\u201d is null."},
        {"required text of the wrong type", R"({"title": 7})",
         [](Reader r) { return r.requiredString(QStringLiteral("title")); },
         "error: Poster: \u201ctitle\u201d has the wrong type."},
        {"required whole number with a fraction", R"({"count": 1.5})",
         [](Reader r) { return QString::number(r.requiredInt(QStringLiteral("count"))); },
         "error: Poster: \u201ccount\u201d isn't a whole number in range."},
        {"required whole number given as text", R"({"count": "3"})",
         [](Reader r) { return QString::number(r.requiredInt(QStringLiteral("count"))); },
         "error: Poster: \u201ccount\u201d isn't a number."},

        // Optional members and stored defaults: absent and null alike, another type still fails.
        {"optional text absent", R"({})",
         [&](Reader r) { return optionalShown<QString>(r.optionalString(QStringLiteral("note")), text); }, "none"},
        {"optional text null", R"({"note": null})",
         [&](Reader r) { return optionalShown<QString>(r.optionalString(QStringLiteral("note")), text); }, "none"},
        {"optional text of the wrong type", R"({"note": []})",
         [&](Reader r) { return optionalShown<QString>(r.optionalString(QStringLiteral("note")), text); },
         "error: Poster: \u201cnote\u201d has the wrong type."},
        {"text default when absent", R"({})",
         [](Reader r) { return r.string(QStringLiteral("genre"), QStringLiteral("Drama")); }, "Drama"},
        {"text default when null", R"({"genre": null})",
         [](Reader r) { return r.string(QStringLiteral("genre"), QStringLiteral("Drama")); }, "Drama"},
        {"text default gives way to a stored text", R"({"genre": ""})",
         [](Reader r) { return r.string(QStringLiteral("genre"), QStringLiteral("Drama")); }, ""},
        {"flag default when absent", R"({})",
         [](Reader r) { return r.optionalBool(QStringLiteral("starred")).value_or(false) ? "yes" : "no"; }, "no"},
        {"flag default refuses a number", R"({"starred": 1})",
         [](Reader r) { return r.optionalBool(QStringLiteral("starred")).value_or(false) ? "yes" : "no"; },
         "error: Poster: \u201cstarred\u201d has the wrong type."},

        // Lists of records: every element read by its own type, the first bad one named.
        {"list of records", R"({"tags": [{"name": "a"}, {"name": "b"}]})",
         [](Reader r) { return names(r.requiredList<std::vector<Tag>>(QStringLiteral("tags"))); }, "[a,b]"},
        {"empty list of records", R"({"tags": []})",
         [](Reader r) { return names(r.requiredList<std::vector<Tag>>(QStringLiteral("tags"))); }, "[]"},
        {"list of records missing", R"({})",
         [](Reader r) { return names(r.requiredList<std::vector<Tag>>(QStringLiteral("tags"))); },
         "error: Poster: \u201ctags\u201d is missing."},
        {"list of records that is an object", R"({"tags": {}})",
         [](Reader r) { return names(r.requiredList<std::vector<Tag>>(QStringLiteral("tags"))); },
         "error: Poster: \u201ctags\u201d has the wrong type."},
        {"list with a damaged record names the record", R"({"tags": [{"name": "a"}, {"name": 2}, {}]})",
         [](Reader r) { return names(r.requiredList<std::vector<Tag>>(QStringLiteral("tags"))); },
         "error: Tag: \u201cname\u201d has the wrong type."},
        {"list with an element that is no record", R"({"tags": ["a"]})",
         [](Reader r) { return names(r.requiredList<std::vector<Tag>>(QStringLiteral("tags"))); },
         "error: Tag: expected an object."},
        {"optional list absent", R"({"tags": null})",
         [](Reader r) {
             // Null counts as absent, so no list comes back and the row shows none.
             const auto tags = r.optionalList<std::vector<Tag>>(QStringLiteral("tags"));
             return tags ? names(*tags) : QStringLiteral("none");
         },
         "none"},
        {"optional list present and empty", R"({"tags": []})",
         [](Reader r) {
             // An empty stored list is still a list: the optional holds a value, and names gives
             // [] instead of none.
             const auto tags = r.optionalList<std::vector<Tag>>(QStringLiteral("tags"));
             return tags ? names(*tags) : QStringLiteral("none");
         },
         "[]"},
        {"optional list read by a function", R"({"tags": [{"name": "a"}, "b"]})",
         [](Reader r) {
             // The function takes the place of Tag::fromJson for the elements, so it must hand
             // objects on itself. The object named a and the bare text b both become tags; read
             // the usual way, the text would fail with "Tag: expected an object."
             const auto tags = r.optionalList<std::vector<Tag>>(QStringLiteral("tags"), [](const QJsonValue &v) {
                 return v.isString() ? Tag{v.toString()} : Tag::fromJson(v);
             });
             return tags ? names(*tags) : QStringLiteral("none");
         },
         "[a,b]"},
        {"list of texts", R"({"refs": ["1", "2A"]})",
         [](Reader r) { return r.requiredStringList(QStringLiteral("refs")).join(u','); }, "1,2A"},
        {"list of texts with a number", R"({"refs": ["1", 2]})",
         [](Reader r) { return r.requiredStringList(QStringLiteral("refs")).join(u','); },
         "error: Poster: \u201crefs\u201d isn't a text."},
        {"optional list of texts absent", R"({})",
         [](Reader r) { return r.optionalStringList(QStringLiteral("refs")) ? "some" : "none"; }, "none"},

        // Enumerations stored as raw texts, by table or by the type's own parser.
        {"enumeration by table", R"({"shade": "dark"})",
         [](Reader r) { return shown(r.requiredEnum(kShades, QStringLiteral("shade"))); }, "dark"},
        {"enumeration text is case-sensitive", R"({"shade": "Dark"})",
         [](Reader r) { return shown(r.requiredEnum(kShades, QStringLiteral("shade"))); },
         "error: Poster: \u201cshade\u201d: \u201cDark\u201d isn't one of the stored values."},
        {"required enumeration of the wrong type", R"({"shade": 1})",
         [](Reader r) { return shown(r.requiredEnum(kShades, QStringLiteral("shade"))); },
         "error: Poster: \u201cshade\u201d has the wrong type."},
        {"optional enumeration absent keeps the default", R"({})",
         [&](Reader r) { return optionalShown<Shade>(r.optionalEnum(kShades, QStringLiteral("shade")), shade); },
         "none"},
        {"optional enumeration null keeps the default", R"({"shade": null})",
         [&](Reader r) { return optionalShown<Shade>(r.optionalEnum(kShades, QStringLiteral("shade")), shade); },
         "none"},
        {"optional enumeration of the wrong type", R"({"shade": true})",
         [&](Reader r) { return optionalShown<Shade>(r.optionalEnum(kShades, QStringLiteral("shade")), shade); },
         "error: Poster: \u201cshade\u201d isn't a text."},
        {"optional enumeration unknown", R"({"shade": "grey"})",
         [&](Reader r) { return optionalShown<Shade>(r.optionalEnum(kShades, QStringLiteral("shade")), shade); },
         "error: Poster: \u201cshade\u201d: \u201cgrey\u201d isn't one of the stored values."},
        {"enumeration by parser", R"({"shade": "light"})",
         [](Reader r) {
             // This form takes the key first, then a parser and the words for a refusal, and needs
             // no table.
             return shown(r.requiredEnum(QStringLiteral("shade"), shadeFromRaw, QStringLiteral("isn't a shade")));
         },
         "light"},
        {"enumeration by parser refused", R"({"shade": "grey"})",
         [](Reader r) {
             // shadeFromRaw finds no grey and returns an empty optional, so the message ends in
             // the words given here. Unlike the table form, it does not quote the refused text.
             return shown(r.requiredEnum(QStringLiteral("shade"), shadeFromRaw, QStringLiteral("isn't a shade")));
         },
         "error: Poster: \u201cshade\u201d isn't a shade."},
        {"optional enumeration by parser absent", R"({})",
         [&](Reader r) {
             return optionalShown<Shade>(
                 r.optionalEnum(QStringLiteral("shade"), shadeFromRaw, QStringLiteral("isn't a shade")), shade);
         },
         "none"},
        {"optional enumeration by parser refused", R"({"shade": ""})",
         [&](Reader r) {
             // Being optional excuses a missing key, not a text the parser refuses: that is an
             // error just as for a required member.
             return optionalShown<Shade>(
                 r.optionalEnum(QStringLiteral("shade"), shadeFromRaw, QStringLiteral("isn't a shade")), shade);
         },
         "error: Poster: \u201cshade\u201d isn't a shade."},
    };
    // EXPECT_EQ lets the remaining rows run after a failure, and the name tells which row it was.
    for (const auto &c : cases)
        EXPECT_EQ(outcome(c.json, c.read), QString::fromUtf8(c.expected)) << c.name;
}

TEST(JsonObjectReader, AValueThatIsNoObjectOrNoListIsNamedByItsContext)
{
    // The constructor itself throws, before any member is asked for.
    EXPECT_THROW(json::ObjectReader(QJsonValue(QJsonArray{}), QStringLiteral("Schedule")), DecodingError);
    // EXPECT_THROW checks only the type, so the exception is caught by hand to compare its
    // message.
    try {
        (void)json::ObjectReader(QJsonValue(QStringLiteral("days")), QStringLiteral("Schedule"));
        // Reached only if nothing was thrown; without it the test would pass silently in that
        // case.
        FAIL() << "a text is no stored object";
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Schedule: expected an object."));
    }

    // listOf reads a list that stands on its own and is no member of an object, so its message
    // carries the context but no key.
    const QJsonValue tags = json::parse(R"([{"name": "a"}, {"name": "b"}])");
    EXPECT_EQ(names(json::listOf<std::vector<Tag>>(tags, QStringLiteral("Tags"))), QStringLiteral("[a,b]"));
    // Even an object without members is refused and not taken for an empty list.
    try {
        (void)json::listOf<std::vector<Tag>>(QJsonObject{}, QStringLiteral("Tags"));
        FAIL() << "an object is no stored list";
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Tags: expected a list."));
    }
}
