// A line at a shape's edge ("PRIYA -" over "Over here.") reads by whether its name speaks
// elsewhere in the script: the editor's styling, the cast list and the PDF agree on it, follow the
// one keystroke that makes the name speak elsewhere, and all go back with Undo.
#include "app/write/fountain_highlighter.h"
#include "core/fountain_line_classifier.h"
#include "core/page_geometry.h"
#include "output/pdf_exporter.h"

#include "export_test_support.h"
#include "wait_for.h"

#include <QTest>
#include <QTextBlock>
#include <QUndoStack>

#include <algorithm>

namespace tolvex {
namespace {

const QString script = QStringLiteral("EXT. GATE - NIGHT\n\nPRIYA -\nOver here.\n\nINT. HALL - NIGHT\n\n"
                                      "Priya\nHurry up.\n");

class BorderlineCueWindowTest : public testing::SampleWindowTest
{
protected:
    void SetUp() override
    {
        SampleWindowTest::SetUp();
        TolvexDocument value = TolvexDocument::fromText(QString());
        value.text = script;
        document->setValue(value);
        window->ensureDerivedCurrent();
    }

    /// How the editor styles the line that opens with `start`.
    std::optional<LineType> styled(const QString &start) const
    {
        for (QTextBlock block = window->editor()->document()->begin(); block.isValid(); block = block.next()) {
            if (block.text().startsWith(start))
                return FountainBlockHighlighter::lineType(block);
        }
        return std::nullopt;
    }

    bool castHolds(const QString &name) const
    {
        const auto &characters = window->derived().characters;
        return std::any_of(characters.begin(), characters.end(), [&](const NameCount &c) { return c.first == name; });
    }

    /// How far right of the speech under it the PDF prints the name: a cue stands well right of
    /// its dialogue, a line of action where the paragraph under it starts.
    double nameIndentOverSpeech()
    {
        const QString file = path(QStringLiteral("script.pdf"));
        EXPECT_TRUE(PDFExporter::export_(window->derived().paginatedPages(), file, PageGeometry::standard(),
                                         TitlePageLayout::standard(), HeaderFooterStyle::standard(), std::nullopt,
                                         std::nullopt, {}));
        const auto pdf = testing::loadPdf(file);
        if (!pdf)
            return -1;
        std::optional<QRectF> name;
        std::optional<QRectF> speech;
        for (int page = 0; page < pdf->numPages(); ++page) {
            for (const testing::PdfWord &word : testing::pageWords(*pdf, page)) {
                if (word.text == u"PRIYA" && !name)
                    name = word.box;
                if (word.text == u"Over" && !speech)
                    speech = word.box;
            }
        }
        return name && speech ? name->left() - speech->left() : -1;
    }
};

// Regression: the line alone decided, so "PRIYA -" spoke over any line, and a sound typed the same
// way ("CLANG -" over "the gate swings shut.") joined the cast.
TEST_F(BorderlineCueWindowTest, ALineAtAShapesEdgeFollowsItsNameSpeakingElsewhereAndUndo)
{
    // Nothing else names PRIYA as a speaker, and "Over here." reads as neither speech nor action:
    // the line is action on the page, in the editor and off the cast.
    EXPECT_EQ(styled(QStringLiteral("PRIYA -")), LineType::action);
    EXPECT_FALSE(castHolds(QStringLiteral("PRIYA")));
    EXPECT_NEAR(nameIndentOverSpeech(), 0, 2);

    // One "@" makes her speak in the hall: the gate's line is her cue everywhere at once.
    window->editor()->setFocus();
    testing::typeAt(window->editor(), script.indexOf(QStringLiteral("Priya")), QStringLiteral("@"));
    window->ensureDerivedCurrent();
    ASSERT_TRUE(document->value().text.contains(QStringLiteral("@Priya")));
    WAIT_FOR_EQ(styled(QStringLiteral("PRIYA -")), std::optional(LineType::character), 5000);
    EXPECT_EQ(styled(QStringLiteral("Over here.")), LineType::dialogue);
    EXPECT_TRUE(castHolds(QStringLiteral("PRIYA")));
    EXPECT_GT(nameIndentOverSpeech(), 36);

    // Undo takes the "@" back, and with it the cue.
    document->undoStack()->undo();
    window->ensureDerivedCurrent();
    ASSERT_EQ(document->value().text, script);
    WAIT_FOR_EQ(styled(QStringLiteral("PRIYA -")), std::optional(LineType::action), 5000);
    EXPECT_FALSE(castHolds(QStringLiteral("PRIYA")));
    EXPECT_NEAR(nameIndentOverSpeech(), 0, 2);
}

} // namespace
} // namespace tolvex
