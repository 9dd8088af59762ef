// Shots and shot lists: lookups, the stored texts and a "shots.json" that never depends on order.
#include "production/shot_list.h"

#include "json_fixture.h"

#include "enum_round_trip.h"

#include <gtest/gtest.h>

using namespace tolvex;
using tolvex::testing::jsonObject;

namespace {

// Description and must-have flag keep the defaults of Shot, as does the id, so two calls with
// equal arguments need not give equal shots.
Shot shot(const char *number, ShotSize size = ShotSize::wide, CameraMove move = CameraMove::unspecified)
{
    Shot s;
    s.number = QString::fromUtf8(number);
    s.size = size;
    s.cameraMove = move;
    return s;
}

// A complete, valid shot. Tests copy it and change one field, so that a failure to decode can be
// traced to that field.
const char *const kShot = "{'id': 'E621E1F8-C36C-495A-93FC-0C247A3E6E5F', 'number': '1', 'size': 'wide', "
                          "'description': '', 'cameraMove': 'static', 'isMustHave': false}";

// Wraps the shot in a file with one entry. The scene gives just a heading, which reads as no
// number and occurrence 0.
QJsonObject fileWithShot(const QJsonObject &shotObject)
{
    return QJsonObject{{QStringLiteral("entries"),
                        QJsonArray{QJsonObject{{QStringLiteral("scene"), jsonObject("{'heading': 'INT. A'}")},
                                               {QStringLiteral("shots"), QJsonArray{shotObject}}}}}};
}

} // namespace

TEST(ShotList, EnumerationTextsAndLabels)
{
    // Joining the texts into one string checks the order of the values along with their spelling.
    QStringList raws, labels;
    for (ShotSize size : allShotSizes()) {
        raws.append(rawValue(size));
        labels.append(label(size));
    }
    // These texts are what the file stores, and an unknown one makes loading fail. Renaming one
    // would therefore shut out files that hold the old text.
    EXPECT_EQ(raws.join(u','), QStringLiteral("wide,medium,closeUp,extremeCloseUp,overShoulder,insert,twoShot,pov,master"));
    EXPECT_EQ(labels.join(u','), QStringLiteral("WS,MS,CU,ECU,OTS,Insert,Two-Shot,POV,Master"));

    raws.clear();
    labels.clear();
    for (CameraMove move : allCameraMoves()) {
        raws.append(rawValue(move));
        labels.append(label(move));
    }
    // The enumerator is called staticShot because static is a C++ keyword; the stored text is
    // still "static".
    EXPECT_EQ(raws.join(u','), QStringLiteral("unspecified,static,pan,tilt,dolly,handheld"));
    EXPECT_EQ(labels.join(u','), QStringLiteral("\u2014,Static,Pan,Tilt,Dolly,Handheld"));
    // The last argument holds texts that are not raw values: an enumerator name here, and a wrong
    // capital in the next call.
    testsupport::expectRawValuesRoundTrip(allCameraMoves(), cameraMoveFromRaw, {"staticShot"});
    testsupport::expectRawValuesRoundTrip(allShotSizes(), shotSizeFromRaw, {"Wide"});
}

TEST(ShotList, EmptyListRoundTrips)
{
    // The entries key is written even with nothing in it, because a file without that key is
    // refused on reading.
    EXPECT_EQ(ShotList::empty().toJson(), jsonObject("{'entries': []}"));
    EXPECT_EQ(ShotList::fromJson(jsonObject("{'entries': []}")), ShotList::empty());
}

TEST(ShotList, FileBytesDoNotDependOnInsertionOrder)
{
    // Four of the five keys share a heading and differ in number or occurrence alone. An absent
    // number and an empty one make two different keys; treating them as one would lose an entry.
    const SceneKey unnumbered{QStringLiteral("INT. A"), std::nullopt, 0};
    const SceneKey numbered{QStringLiteral("INT. A"), QStringLiteral("1"), 0};
    const SceneKey emptyNumber{QStringLiteral("INT. A"), QString(), 0};
    const SceneKey second{QStringLiteral("INT. A"), std::nullopt, 1};
    const SceneKey other{QStringLiteral("EXT. B"), QStringLiteral("9"), 0};
    const QList<SceneKey> order{numbered, second, other, unnumbered, emptyNumber};

    QList<std::pair<SceneKey, QList<Shot>>> entries;
    // The shots are made once and then go into both lists. Building them separately would give
    // them different ids, and the lists could not be equal.
    for (const SceneKey &k : order)
        entries.append({k, {shot("1"), shot("2", ShotSize::closeUp, CameraMove::staticShot)}});

    // Same entries, opposite order of insertion; the results must match as values and as bytes.
    ShotList forward, backward;
    for (const auto &[k, shots] : entries)
        forward = forward.setShots(k, shots);
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        backward = backward.setShots(it->first, it->second);

    EXPECT_EQ(forward, backward);
    const QByteArray bytes = json::encode(forward.toJson());
    EXPECT_EQ(bytes, json::encode(backward.toJson()));

    QList<SceneKey> written;
    for (const QJsonValue &entry : forward.toJson().value(QStringLiteral("entries")).toArray())
        written.append(SceneKey::fromJson(entry.toObject().value(QStringLiteral("scene"))));
    // Sorted by heading, then number, then occurrence. "EXT. B" comes first; within "INT. A" the
    // absent and the empty number rank before "1", so even the second occurrence without a number
    // precedes the numbered scene. At equal occurrence, absent goes before empty.
    EXPECT_EQ(written, (QList<SceneKey>{other, unnumbered, emptyNumber, second, numbered}));
    EXPECT_TRUE(bytes.contains("\"cameraMove\": \"static\""));
    EXPECT_EQ(ShotList::fromJson(json::parseObject(bytes)), forward);
}

TEST(ShotList, LooksUpAndReplacesEntries)
{
    const SceneKey scene{QStringLiteral("INT. A"), std::nullopt, 0};
    const SceneKey later{QStringLiteral("INT. A"), std::nullopt, 1};
    const ShotList list = ShotList::empty().setShots(scene, {shot("1"), shot("2")});

    EXPECT_EQ(list.shotsForScene(scene).size(), 2);
    // The same heading with another occurrence is another scene, and asking for it gives an empty
    // list.
    EXPECT_TRUE(list.shotsForScene(later).isEmpty());
    EXPECT_EQ(list.totalShotCount(), 2);

    // Setting an empty list removes the entry instead of storing it empty.
    const ShotList cleared = list.setShots(scene, {});
    EXPECT_TRUE(cleared.sceneKeys().isEmpty());
    EXPECT_EQ(cleared.toJson(), jsonObject("{'entries': []}"));
    // For a scene that has no entry, an empty list adds none.
    EXPECT_EQ(ShotList::empty().setShots(later, {}), ShotList::empty());
}

TEST(ShotList, KeepsDecodedEmptyEntriesAndLetsLaterDuplicatesWin)
{
    // Reading is different from setShots: an empty entry in the file is kept, so loading and
    // saving does not drop it. The occurrence missing from the input is written out as 0.
    const ShotList withEmpty = ShotList::fromJson(
        jsonObject("{'entries': [{'scene': {'heading': 'INT. A'}, 'shots': []}]}"));
    ASSERT_EQ(withEmpty.sceneKeys().size(), 1);
    EXPECT_EQ(withEmpty.toJson(), jsonObject("{'entries': [{'scene': {'heading': 'INT. A', 'occurrence': 0}, 'shots': []}]}"));

    // The JSON values taken out here are copies. The changed entry must be appended to the array,
    // and the array inserted back, before the file object holds both.
    QJsonObject twice = fileWithShot(jsonObject(kShot));
    QJsonArray entries = twice.value(QStringLiteral("entries")).toArray();
    QJsonObject replacement = entries[0].toObject();
    QJsonObject secondShot = jsonObject(kShot);
    secondShot.insert(QStringLiteral("number"), QStringLiteral("7"));
    replacement.insert(QStringLiteral("shots"), QJsonArray{secondShot});
    entries.append(replacement);
    twice.insert(QStringLiteral("entries"), entries);

    const ShotList decoded = ShotList::fromJson(twice);
    ASSERT_EQ(decoded.sceneKeys().size(), 1);
    const QList<Shot> shots = decoded.shotsForScene(SceneKey{QStringLiteral("INT. A"), std::nullopt, 0});
    // The later entry replaces the earlier one whole. Merging the two would give two shots here.
    ASSERT_EQ(shots.size(), 1);
    EXPECT_EQ(shots[0].number, QStringLiteral("7"));
}

TEST(ShotList, RejectsMalformedShotsWhole)
{
    // An empty number is allowed. This also shows that the sample shot decodes, so the exceptions
    // below come from the changed field.
    QJsonObject emptyNumber = jsonObject(kShot);
    emptyNumber.insert(QStringLiteral("number"), QString());
    EXPECT_NO_THROW((void)ShotList::fromJson(fileWithShot(emptyNumber)));

    // The id without dashes is refused although its digits are right. A null description is
    // refused too, unlike the null notes of a shoot day, since a shot's description must be a
    // string.
    const struct
    {
        const char *key;
        QJsonValue value;   // undefined removes the key
    } cases[] = {
        {"number", QJsonValue(QJsonValue::Undefined)},
        {"id", QJsonValue(QJsonValue::Undefined)},
        {"isMustHave", QJsonValue(QJsonValue::Undefined)},
        {"id", QStringLiteral("E621E1F8C36C495A93FC0C247A3E6E5F")},
        {"size", QStringLiteral("Wide")},
        {"cameraMove", QStringLiteral("staticShot")},
        {"isMustHave", QStringLiteral("yes")},
        {"number", 1},
        {"description", QJsonValue(QJsonValue::Null)},
    };
    for (const auto &c : cases) {
        // Starts from the valid shot each time, so just one field is wrong per case.
        QJsonObject broken = jsonObject(kShot);
        if (c.value.isUndefined())
            broken.remove(QString::fromLatin1(c.key));
        else
            broken.insert(QString::fromLatin1(c.key), c.value);
        EXPECT_THROW((void)ShotList::fromJson(fileWithShot(broken)), DecodingError) << c.key;
    }
    // The outer structure is as strict: the entries list, the scene and its shots must all be
    // there.
    EXPECT_THROW((void)ShotList::fromJson(jsonObject("{}")), DecodingError);
    EXPECT_THROW((void)ShotList::fromJson(jsonObject("{'entries': [{'shots': []}]}")), DecodingError);
    EXPECT_THROW((void)ShotList::fromJson(jsonObject("{'entries': [{'scene': {'heading': 'A'}}]}")), DecodingError);
}
