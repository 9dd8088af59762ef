// Findings as values: identity, equality, the stored form and the order they are shown in.
#include "scriptci/consistency_finding.h"
#include "scriptci/consistency_report.h"

#include "core/decoding_error.h"
#include "core/json_coding.h"

#include "test_printers.h"

#include <QJsonArray>

#include "enum_round_trip.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tolvex;

using Check = ConsistencyFinding::Check;
using Severity = ConsistencyFinding::Severity;

namespace {

// Decodes as UTF-8, which the dashes, curly quotes and é in the expected texts rely on. The name
// is an ordinary identifier: u8("x") calls this function, while u8"x" without the parenthesis
// would be a C++ literal prefix.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Check and detail are fixed, so findings built here differ only in the severity and title that
// the sort tests vary.
ConsistencyFinding finding(Severity severity, const char *title)
{
    return ConsistencyFinding(Check::sluglineVariant, severity, u8(title), u8("detail"));
}

// Each call builds a new value, so two results can be compared without sharing anything. The tests
// below rely on its shape: sourceRange must be set and there must be two children, because the
// equality test dereferences the range and indexes children[1].
ConsistencyFinding everyFieldSet()
{
    ConsistencyFinding parent(Check::cueWithoutCastProfile, Severity::info, u8("2 speaking characters"),
                              u8("Expand — “quoted” …"), u8("INT. KITCHEN – DAY"), SourceRange{12, 31}, u8("BOB"),
                              u8("schedule"));
    // The arguments are positional, so the absent heading and range have to be spelled out to
    // reach the character. This child mixes set and unset optionals, which the round trip then
    // covers below the top level too.
    parent.children.push_back(ConsistencyFinding(Check::cueWithoutCastProfile, Severity::info, u8("BOB"),
                                                 u8("Has dialogue but no cast profile."), std::nullopt, std::nullopt,
                                                 u8("BOB")));
    // Check and severity differ from the parent's, so a reader that copied them down to the
    // children would be noticed. The null detail may come back from JSON as an empty string; Qt
    // compares the two as equal.
    parent.children.push_back(ConsistencyFinding(Check::craftProofreading, Severity::error, u8("é"), QString()));
    return parent;
}

QStringList titlesOf(const std::vector<ConsistencyFinding> &findings)
{
    QStringList titles;
    for (const auto &f : findings)
        titles << f.title;
    return titles;
}

} // namespace

TEST(ConsistencyFinding, IdJoinsKindHeadingCharacterAndTitle)
{
    const ConsistencyFinding orphan(Check::orphanCastProfile, Severity::warning,
                                    u8("Cast profile not in script: MAVIS"), u8("…"));
    // Absent heading and character still keep their separators, hence three bars in a row.
    // Severity and detail leave no trace in the id.
    EXPECT_EQ(orphan.id(), u8("orphanCastProfile|||Cast profile not in script: MAVIS"));
    // The range 12 to 31, the tab and the children are all set here and do not show up in the id
    // either.
    EXPECT_EQ(everyFieldSet().id(), u8("cueWithoutCastProfile|INT. KITCHEN – DAY|BOB|2 speaking characters"));
    // Assigning QString() leaves the optional engaged with an empty string, which is a different
    // state from nullopt.
    ConsistencyFinding emptyParts = orphan;
    emptyParts.sceneHeading = QString();
    emptyParts.castCharacter = QString();
    EXPECT_EQ(emptyParts.id(), orphan.id()) << "an empty part reads like an absent one";
}

TEST(ConsistencyFinding, OnlyProofreadingIsCraft)
{
    // Both sides are bools, so this pins the one craft check and also that every other listed
    // check is not craft.
    for (const Check check : allConsistencyChecks())
        EXPECT_EQ(ConsistencyFinding(check, Severity::info, {}, {}).isCraft(), check == Check::craftProofreading)
                << rawValue(check).toStdString();
}

TEST(ConsistencyFinding, EqualityLooksAtEveryFieldAndChild)
{
    const ConsistencyFinding base = everyFieldSet();
    EXPECT_EQ(base, everyFieldSet());
    // One row per kind of difference. A field added to ConsistencyFinding needs a row here, or an
    // equality that forgets it would go unnoticed. std::function lets lambdas of different types
    // share the vector.
    const std::vector<std::pair<const char *, std::function<void(ConsistencyFinding &)>>> changes{
        {"check", [](ConsistencyFinding &f) { f.check = Check::timeOfDayTypo; }},
        {"severity", [](ConsistencyFinding &f) { f.severity = Severity::warning; }},
        {"title", [](ConsistencyFinding &f) { f.title += u'.'; }},
        {"detail", [](ConsistencyFinding &f) { f.detail.clear(); }},
        {"heading absent", [](ConsistencyFinding &f) { f.sceneHeading.reset(); }},
        {"range upper bound", [](ConsistencyFinding &f) { f.sourceRange->end += 1; }},
        {"character empty", [](ConsistencyFinding &f) { f.castCharacter = QString(); }},
        {"tab", [](ConsistencyFinding &f) { f.navTab = u8("cast"); }},
        {"grandchild field", [](ConsistencyFinding &f) { f.children[1].detail = u8("x"); }},
        {"child order", [](ConsistencyFinding &f) { std::swap(f.children[0], f.children[1]); }},
    };
    for (const auto &[name, change] : changes) {
        // Each change starts from a new copy; if changes piled up, one detected difference would
        // hide those that equality misses.
        ConsistencyFinding changed = base;
        change(changed);
        EXPECT_NE(changed, base) << name;
    }
}

TEST(ConsistencyFinding, RawValuesAndRanks)
{
    // Pins the count, so adding or dropping a check fails here until the number is updated.
    EXPECT_EQ(allConsistencyChecks().size(), 10u);
    testsupport::expectRawValuesRoundTrip(allConsistencyChecks(), consistencyCheckFromRaw, {"SluglineVariant"});
    // A round trip passes with any consistent spelling, so one raw value is written out. Ids and
    // stored findings contain this text, and changing it would orphan what was saved.
    EXPECT_EQ(rawValue(Check::scheduleOrphanScene), u8("scheduleOrphanScene"));

    EXPECT_EQ(allConsistencySeverities(), (std::vector<Severity>{Severity::info, Severity::warning, Severity::error}));
    // Ranks grow with severity while the sorted list begins with errors, so sorting has to put the
    // higher rank first.
    EXPECT_EQ(rank(Severity::info), 0);
    EXPECT_EQ(rank(Severity::warning), 1);
    EXPECT_EQ(rank(Severity::error), 2);
    EXPECT_EQ(consistencySeverityFromRaw(u8("error")), Severity::error);
    testsupport::expectRawValuesRoundTrip(allConsistencySeverities(), consistencySeverityFromRaw, {"fatal"});
}

TEST(ConsistencyFinding, JsonRoundTripKeepsEveryField)
{
    const ConsistencyFinding original = everyFieldSet();
    const QJsonObject object = original.toJson();
    EXPECT_EQ(object.value(u8("check")).toString(), u8("cueWithoutCastProfile"));
    EXPECT_EQ(object.value(u8("severity")).toString(), u8("info"));
    // A range is stored as a bare array of its two bounds, here [12, 31], without key names.
    EXPECT_EQ(object.value(u8("sourceRange")).toArray(), (QJsonArray{12, 31}));
    // Going through encoded text instead of the object in memory also tests that quotes, dashes
    // and é survive the encoding.
    EXPECT_EQ(ConsistencyFinding::fromJson(json::parseObject(json::encode(object))), original);
}

TEST(ConsistencyFinding, AbsentOptionalsAreNotWritten)
{
    const QJsonObject object = ConsistencyFinding(Check::orphanCastProfile, Severity::warning, u8("t"), u8("d")).toJson();
    // QJsonObject returns its keys sorted, so this list is alphabetical and says nothing about the
    // order of writing. The children key is there even with no children, because the reader
    // requires it.
    EXPECT_EQ(object.keys(), (QStringList{u8("check"), u8("children"), u8("detail"), u8("severity"), u8("title")}));
    EXPECT_EQ(object.value(u8("children")).toArray(), QJsonArray());
}

TEST(ConsistencyFinding, ReadingRejectsIncompleteOrUnknownValues)
{
    const QJsonObject valid = everyFieldSet().toJson();
    // Every row spoils one thing in an object that otherwise reads back. A range must be two whole
    // numbers in order, so [9, 2] and [1.5, 2] both fail. The bad child has only a title, which
    // shows that children are held to the same required keys. An optional of the wrong type, such
    // as a heading of true, is an error and not an absent value.
    const std::vector<std::pair<const char *, std::function<void(QJsonObject &)>>> breakages{
        {"no check", [](QJsonObject &o) { o.remove(u8("check")); }},
        {"no severity", [](QJsonObject &o) { o.remove(u8("severity")); }},
        {"no title", [](QJsonObject &o) { o.remove(u8("title")); }},
        {"no detail", [](QJsonObject &o) { o.remove(u8("detail")); }},
        {"no children", [](QJsonObject &o) { o.remove(u8("children")); }},
        {"unknown check", [](QJsonObject &o) { o.insert(u8("check"), u8("spellcheck")); }},
        {"unknown severity", [](QJsonObject &o) { o.insert(u8("severity"), u8("Warning")); }},
        {"title not text", [](QJsonObject &o) { o.insert(u8("title"), 3); }},
        {"range of one", [](QJsonObject &o) { o.insert(u8("sourceRange"), QJsonArray{4}); }},
        {"range of three", [](QJsonObject &o) { o.insert(u8("sourceRange"), QJsonArray{1, 2, 3}); }},
        {"range reversed", [](QJsonObject &o) { o.insert(u8("sourceRange"), QJsonArray{9, 2}); }},
        {"range fractional", [](QJsonObject &o) { o.insert(u8("sourceRange"), QJsonArray{1.5, 2}); }},
        {"range as object", [](QJsonObject &o) { o.insert(u8("sourceRange"), QJsonObject{{u8("lower"), 1}}); }},
        {"bad child", [](QJsonObject &o) { o.insert(u8("children"), QJsonArray{QJsonObject{{u8("title"), u8("x")}}}); }},
        {"heading not text", [](QJsonObject &o) { o.insert(u8("sceneHeading"), true); }},
    };
    for (const auto &[name, breakage] : breakages) {
        QJsonObject broken = valid;
        breakage(broken);
        EXPECT_THROW((void)ConsistencyFinding::fromJson(broken), DecodingError) << name;
    }
    // The reader accepts any QJsonValue, so a value that is no object at all has to be rejected
    // too.
    EXPECT_THROW((void)ConsistencyFinding::fromJson(QJsonValue(u8("finding"))), DecodingError);
}

TEST(ConsistencyFinding, MissingOrNullOptionalsReadAsAbsent)
{
    QJsonObject object = ConsistencyFinding(Check::timeOfDayTypo, Severity::warning, u8("t"), u8("d")).toJson();
    // Covers both forms at once: navTab is an explicit null, while the heading, range and
    // character keys are missing.
    object.insert(u8("navTab"), QJsonValue::Null);
    const ConsistencyFinding read = ConsistencyFinding::fromJson(object);
    EXPECT_EQ(read, ConsistencyFinding(Check::timeOfDayTypo, Severity::warning, u8("t"), u8("d")));
}

TEST(ConsistencySort, SeverityFirstThenTitleByCodePoint)
{
    std::vector<ConsistencyFinding> findings{
        finding(Severity::info, "2 speaking characters without a cast profile"),
        finding(Severity::warning, "Slugline variant: int. hall"),
        finding(Severity::warning, "Scene number out of order: 4"),
        finding(Severity::error, "Duplicate scene number: 3"),
        finding(Severity::warning, "Possible time-of-day typo: NIGTH"),
        finding(Severity::warning, "Cast profile not in script: zoe"),
        finding(Severity::warning, "Cast profile not in script: Zed"),
        finding(Severity::warning, "12 scenes not on the shoot schedule"),
        finding(Severity::warning, "1 scheduled scene no longer in the script"),
    };
    sortFindings(findings);
    // Severity outranks title, so the info finding comes last although "2" sorts before the
    // letters. Among the warnings, "1 scheduled" precedes "12 scenes" because a space is below
    // "2", and "Zed" precedes "zoe" because capitals are below small letters.
    EXPECT_EQ(titlesOf(findings),
              (QStringList{u8("Duplicate scene number: 3"), u8("1 scheduled scene no longer in the script"),
                           u8("12 scenes not on the shoot schedule"), u8("Cast profile not in script: Zed"),
                           u8("Cast profile not in script: zoe"), u8("Possible time-of-day typo: NIGTH"),
                           u8("Scene number out of order: 4"), u8("Slugline variant: int. hall"),
                           u8("2 speaking characters without a cast profile")}));
}

TEST(ConsistencySort, EqualKeysKeepTheirOrderAndChildrenStayPut)
{
    ConsistencyFinding first = finding(Severity::warning, "Slugline variant: X");
    first.sourceRange = SourceRange{50, 51};
    ConsistencyFinding second = first;
    // The second finding lies earlier in the script, at 10 against 50, yet must stay second: the
    // range is no sort key.
    second.sourceRange = SourceRange{10, 11};
    ConsistencyFinding parent = finding(Severity::info, "parent");
    // Both severity and title would put "a" first, so finding "b" still in front proves that the
    // children were not sorted.
    parent.children = {finding(Severity::info, "b"), finding(Severity::error, "a")};
    // Canonically equal titles are equal keys too: "é" precomposed and decomposed.
    ConsistencyFinding composed = finding(Severity::warning, "caf\u00E9");
    // The detail is what tells the two café findings apart after sorting, since it takes no part
    // in the order.
    composed.detail = u8("composed");
    ConsistencyFinding decomposed = finding(Severity::warning, "cafe\u0301");

    std::vector<ConsistencyFinding> findings{parent, decomposed, first, composed, second};
    sortFindings(findings);
    ASSERT_EQ(findings.size(), 5u);
    EXPECT_EQ(findings[0].sourceRange, first.sourceRange);
    EXPECT_EQ(findings[1].sourceRange, second.sourceRange);
    EXPECT_EQ(findings[2], decomposed);
    EXPECT_EQ(findings[3], composed);
    EXPECT_EQ(titlesOf(findings[4].children), (QStringList{u8("b"), u8("a")}));
}

TEST(ConsistencyReport, JsonRoundTripAndRequiredKeys)
{
    ConsistencyReport report;
    // Filled by position. The four integers all differ, so a reader or writer that swaps two of
    // them breaks the round trip.
    report.metrics = {3, 4, true, 12, u8("3–4 min"), 5};
    report.findings = {everyFieldSet(), finding(Severity::warning, "w")};
    const QJsonObject object = report.toJson();
    EXPECT_EQ(object.value(u8("metrics")).toObject().keys(),
              (QStringList{u8("bodyPages"), u8("hasTitlePage"), u8("runtimeEstimate"), u8("sceneCount"),
                           u8("speakingCharacters"), u8("totalPages")}));
    EXPECT_EQ(ConsistencyReport::fromJson(json::parseObject(json::encode(object))), report);

    // The keys come from the written object, so a metric added later is automatically tested as
    // required.
    for (const QString &key : object.value(u8("metrics")).toObject().keys()) {
        QJsonObject metrics = object.value(u8("metrics")).toObject();
        metrics.remove(key);
        EXPECT_THROW((void)ConsistencyMetrics::fromJson(metrics), DecodingError) << key.toStdString();
    }
    QJsonObject hugePages = object.value(u8("metrics")).toObject();
    // The number is whole but far beyond a 32-bit int; it must be refused, not wrapped or clamped
    // into a page count.
    hugePages.insert(u8("totalPages"), 1e12);
    EXPECT_THROW((void)ConsistencyMetrics::fromJson(hugePages), DecodingError);
    for (const char *key : {"metrics", "findings"}) {
        QJsonObject broken = object;
        broken.remove(u8(key));
        EXPECT_THROW((void)ConsistencyReport::fromJson(broken), DecodingError) << key;
    }
}
