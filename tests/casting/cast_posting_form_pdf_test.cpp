// The posting form as a casting office receives it: drawn as report pages and read back, every
// field of a role printing what the writer typed in the Cast tab.
#include "casting/cast_posting_form_exporter.h"
#include "output/markdown_pdf_renderer.h"
#include "output/report_theme.h"

#include "casting_fixture.h"
#include "markdown_typed_lines.h"
#include "pdf_reading.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

// Casting notes "Needs *stunt* work" printed "Needs stunt work" in italics, "Ask [[the agent]]"
// lost the words in brackets, and a role named "DR. _NO_" lost its underscores.
TEST(CastPostingFormPdf, EveryFieldOfARolePrintsAsTyped)
{
    CastBreakdownRow role = testing::castRow("DR. _NO_", CastingTier::supporting, {});
    role.ageMin = QStringLiteral("*30");
    role.ageMax = QStringLiteral("40*");
    role.ethnicity = QStringLiteral("Any [[ask the agent]]");
    role.physical = QStringLiteral("/* scar */");
    role.characterDescription = QStringLiteral("~~ex~~ cop");
    role.speaks = QStringLiteral("C++ and _some_ Python");
    role.unionStatus = QStringLiteral("\\*Non-union\\*");
    QStringList notes;
    for (const testing::TypedCase &line : testing::typedMarkdownLines())
        notes << line.typed;
    role.castingNotes = notes.join(u'\n');

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("posting-form.pdf"));
    // The logline is read as the script reads its text: an escaped star is a star.
    const QString logline = QStringLiteral("A \\*starred\\* night");
    ASSERT_TRUE(MarkdownPDFRenderer::render(CastPostingFormExporter::markdown({role}, TitlePageInfo(), logline, {}), file,
                                            ReportTheme::report()));
    const auto document = testing::loadPdf(file);
    ASSERT_NE(document, nullptr);
    QStringList lines;
    for (int page = 0; page < document->numPages(); ++page)
        lines << testing::pageLines(*document, page);

    QStringList expected{QStringLiteral("A *starred* night"),
                         QStringLiteral("DR. _NO_"),
                         QStringLiteral("Age *30\u201340*"),
                         QStringLiteral("Ethnic Appearance Any [[ask the agent]]"),
                         QStringLiteral("Description /* scar */. ~~ex~~ cop \u2014 SUPPORTING"),
                         QStringLiteral("Speaks C++ and _some_ Python")};
    expected << QStringLiteral("Notes ") + notes.first().simplified();
    for (qsizetype i = 1; i < notes.size(); ++i)
        expected << notes.at(i).simplified();
    expected << QStringLiteral("Union \\*Non-union\\*");
    qsizetype previous = -1;
    for (const QString &line : expected) {
        qsizetype at = previous + 1;
        while (at < lines.size() && lines.at(at) != line)
            ++at;
        ASSERT_LT(at, lines.size()) << line.toStdString() << " not found in order in:\n"
                                    << lines.join(u'\n').toStdString();
        previous = at;
    }
}

} // namespace
} // namespace tolvex
