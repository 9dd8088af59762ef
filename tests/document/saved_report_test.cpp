// Saved reports: the Markdown form, the strict JSON list and removal by id.
#include "document/saved_report.h"

#include "core/json_coding.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Every call draws a new id, so two reports made from the same words still differ. Date and source
// label are fixed, which lets the tests spell out the expected Markdown and JSON.
SavedReport report(const char *title, const char *question = "What works?", const char *body = "Strong opening.")
{
    SavedReport r;
    r.id = QUuid::createUuid();
    r.title = QString::fromUtf8(title);
    r.question = QString::fromUtf8(question);
    r.body = QString::fromUtf8(body);
    r.createdAt = QDateTime(QDate(2025, 5, 2), QTime(18, 4, 5), Qt::UTC);
    r.sourceLabel = QStringLiteral("Reader \u00B7 Claude Opus");
    return r;
}

} // namespace

TEST(SavedReport, RendersMarkdownWithoutChangingTheFields)
{
    // The fields go in as they are: an empty question leaves "## " with its trailing space, and
    // the spaces around "  Q  " stay. One newline is added after the body whatever it ends in, so
    // "- item\n\n" ends in three.
    const struct
    {
        const char *name;
        SavedReport report;
        QString expected;
    } cases[] = {
        {"plain", report("Pilot notes"),
         QStringLiteral("# Pilot notes\n\n*Reader \u00B7 Claude Opus*\n\n## What works?\n\nStrong opening.\n")},
        {"empty question keeps its heading", report("T", "", "B"),
         QStringLiteral("# T\n\n*Reader \u00B7 Claude Opus*\n\n## \n\nB\n")},
        {"markup passes through unescaped", report("*Bold* # title", "  Q  ", "- item\n\n"),
         QStringLiteral("# *Bold* # title\n\n*Reader \u00B7 Claude Opus*\n\n##   Q  \n\n- item\n\n\n")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.report.markdown(), c.expected) << c.name;
}

TEST(SavedReport, ListRoundTripsInOrderAndOneBadElementFailsIt)
{
    const std::vector<SavedReport> reports = {report("A"), report("B"), report("C")};
    const QJsonArray encoded = savedReportsToJson(reports);
    ASSERT_EQ(encoded.size(), 3);
    const QJsonObject first = encoded[0].toObject();
    // QJsonObject gives its keys in sorted order, so this pins the exact set: a key added or
    // dropped fails here.
    EXPECT_EQ(first.keys(), (QStringList{"body", "createdAt", "id", "question", "sourceLabel", "title"}));
    EXPECT_EQ(first.value("createdAt"), QJsonValue("2025-05-02T18:04:05Z"));
    // Holds only if the id is written in capitals.
    EXPECT_EQ(first.value("id").toString(), first.value("id").toString().toUpper());
    // Goes through encoded bytes and back, so the parser is covered, and the comparison also
    // checks the order of the reports.
    EXPECT_EQ(savedReportsFromJson(json::parseArray(json::encode(encoded))), reports);

    // Spoils one field of a copy and puts it behind the intact element, so a reader that kept the
    // good elements and dropped the bad one would be caught. Undefined stands for taking the key
    // out, while Null keeps the key with a null value.
    const auto withChange = [&first](const char *key, const QJsonValue &value) {
        QJsonObject broken = first;
        if (value.isUndefined())
            broken.remove(QString::fromLatin1(key));
        else
            broken.insert(QString::fromLatin1(key), value);
        return QJsonArray{first, broken};
    };
    const struct
    {
        const char *name;
        QJsonValue json;
    } failures[] = {
        {"not a list", QJsonObject()},
        {"element without sourceLabel", withChange("sourceLabel", QJsonValue::Undefined)},
        {"date as a number", withChange("createdAt", 1746208445)},
        {"null body", withChange("body", QJsonValue::Null)},
        {"unreadable id", withChange("id", "report-1")},
        {"element not an object", QJsonArray{first, "text"}},
    };
    for (const auto &c : failures)
        EXPECT_THROW((void)savedReportsFromJson(c.json), DecodingError) << c.name;
}

TEST(SavedReport, EqualityAndRemoval)
{
    const SavedReport a = report("A");
    SavedReport sameButId = a;
    // Nothing but the id differs, so the id must take part in equality.
    sameButId.id = QUuid::createUuid();
    EXPECT_NE(a, sameButId);
    // The two bodies are five and four UTF-16 units for the same visible word. A plain QString
    // comparison calls them different, so equality of reports has to treat composed and decomposed
    // letters alike.
    SavedReport decomposed = a;
    decomposed.body = QStringLiteral("Cafe\u0301");
    SavedReport composed = a;
    composed.body = QStringLiteral("Caf\u00E9");
    EXPECT_EQ(decomposed, composed);

    const SavedReport b = report("B");
    const SavedReport c = report("C");
    // `b` is in the list twice: removing its id must take out both and keep the others in order,
    // while an unknown id changes nothing.
    std::vector<SavedReport> list = {a, b, c, b};
    removeSavedReports(list, QUuid::createUuid());
    EXPECT_EQ(list, (std::vector<SavedReport>{a, b, c, b}));
    removeSavedReports(list, b.id);
    EXPECT_EQ(list, (std::vector<SavedReport>{a, c}));
}
