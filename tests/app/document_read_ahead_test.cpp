// A script put in whole takes the scenes read ahead for it on the pool, and only those: the
// records follow their scenes into it as when it was read at the write.
#include "app/document/document.h"

#include "scene_records.h"
#include "wait_for.h"

#include <QStringList>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <optional>

namespace tolvex {
namespace {

using testing::keysOf;

const QString script = QStringLiteral("INT. KITCHEN - DAY\n\nTea.\n\nEXT. YARD - NIGHT\n\nRain.\n");
// The yard's heading renamed: its correction follows it to the new name.
const QString written = QStringLiteral("INT. KITCHEN - DAY\n\nTea.\n\nEXT. GARDEN - NIGHT\n\nRain.\n");

TEST(DocumentReadAheadTest, AScriptPutInWholeTakesOnlyTheScenesReadAheadForIt)
{
    const struct
    {
        const char *name;
        std::optional<QString> readAhead;
    } cases[] = {
        {"read ahead for the script written", written},
        {"read ahead for another script", QStringLiteral("EXT. ROOF - DAY\n\nWind.\n\nINT. CELLAR - NIGHT\n\nDrip.\n")},
        {"read ahead for the script that stands", script},
        {"nothing read ahead", std::nullopt},
    };
    for (const auto &c : cases) {
        TolvexDocument value = TolvexDocument::fromText(QString());
        value.text = script;
        BreakdownOverrideData yard;
        yard.cast = QStringList{QStringLiteral("GARDENER")};
        value.breakdownOverrides.insert(keysOf(script).at(1), yard);
        Document document(value);
        if (c.readAhead)
            document.readAhead(*c.readAhead);
        TolvexDocument next = document.value();
        next.text = written;
        document.setValue(next, QStringLiteral("Replace All"));

        ASSERT_EQ(document.value().text, written) << c.name;
        const QList<SceneKey> keys = keysOf(written);
        EXPECT_FALSE(document.value().breakdownOverrides.contains(keys.at(0))) << c.name;
        EXPECT_EQ(document.value().breakdownOverrides.value(keys.at(1)).cast, yard.cast) << c.name;
    }
}

// A replacement that left the script as it stood (Replace All of a name by itself) was read
// ahead and asked of the limits, then never written: both kept the scripts, shared with the
// document's and the editor's, and the next key copied the whole script to change it.
TEST(DocumentReadAheadTest, ReadingsNeverWrittenHoldNoShareOfTheScripts)
{
    Document document([] {
        TolvexDocument value = TolvexDocument::fromText(QString());
        value.text = QString(script.constData(), script.size());
        return value;
    }());
    // The editor's script after the replacement: the same text, its own memory.
    QString replaced(script.constData(), script.size());
    ASSERT_FALSE(document.scriptProblem(replaced));
    document.readAhead(replaced);
    TolvexDocument next = document.value();
    next.text = replaced;
    document.setValue(next, QStringLiteral("Replace All"));

    EXPECT_EQ(document.undoStack()->count(), 0) << "nothing changed";
    next = TolvexDocument();
    WAIT_FOR_TRUE(replaced.isDetached(), 3000);
    // The measure of the package started with the document shares its script until the thread
    // for copies hands it a copy of its own; no reading keeps a share past that.
    WAIT_FOR_TRUE(document.value().text.isDetached(), 3000);
}

} // namespace
} // namespace tolvex
