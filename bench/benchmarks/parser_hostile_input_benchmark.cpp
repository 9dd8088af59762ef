// Parse cost of malformed and extreme texts as they grow: every shape must stay linear in the
// length of the text (Google Benchmark fits the complexity; look for "O(N)" in the report).
#include "core/fountain_parser.h"
#include "core/title_page_writer.h"

#include <QString>

#include <benchmark/benchmark.h>

namespace {

using Maker = QString (*)(qsizetype length);

// Whole copies only, and at least one: for "Key:\n\n" (6 characters) and length 16384 that is 2730
// copies, 16380 characters. An empty unit would divide by zero.
QString repeatedTo(const QString &unit, qsizetype length)
{
    return unit.repeated(std::max<qsizetype>(1, length / unit.size()));
}

QString oneLongLine(qsizetype length) { return QString(length, u'x'); }
// The empty line ends the title page, leaving "x" as the body.
QString oneLongKeyLine(qsizetype length) { return QString(length, u'A') + QStringLiteral(":\n\nx"); }
QString oneLongSpaceLine(qsizetype length) { return QString(length, u' ') + u'x'; }
// Fountain reads an upper-case line as a cue only after an empty line and with text directly
// below, hence the leading newline and "Hi.".
QString oneLongCue(qsizetype length) { return QStringLiteral("\n") + QString(length, u'B') + QStringLiteral("\nHi."); }
QString oneLongHeading(qsizetype length) { return QStringLiteral("INT. ") + QString(length, u'H'); }
QString oneLongParentheses(qsizetype length) { return QStringLiteral("\nBOB ") + QString(length, u'(') + u')'; }
QString emptyLines(qsizetype length) { return QString(length, u'\n'); }
QString windowsEmptyLines(qsizetype length) { return repeatedTo(QStringLiteral("\r\n"), length); }
QString nuls(qsizetype length) { return QString(length, QChar(0)); }
// The newline parts high from low surrogate, and where copies meet the low one comes first, so no
// valid pair forms.
QString loneSurrogates(qsizetype length) { return repeatedTo(QString(QChar(0xD800)) + u'\n' + QChar(0xDC00), length); }
// No opener is ever closed, so a parser that searched to the end of the text from each one would
// turn quadratic.
QString openBoneyards(qsizetype length) { return repeatedTo(QStringLiteral("/*\n"), length); }
QString dualCues(qsizetype length) { return repeatedTo(QStringLiteral("\nBOB ^\nHi.\n"), length); }
QString keysWithoutValues(qsizetype length) { return repeatedTo(QStringLiteral("Key:\n\n"), length); }
QString continuationLines(qsizetype length) { return QStringLiteral("Title:\n") + repeatedTo(QStringLiteral("    more\n"), length); }
QString unbrokenAction(qsizetype length) { return repeatedTo(QStringLiteral("Action goes on.\n"), length); }

// The text is built before the loop, so only the three calls are timed, and the fitted curve is
// that of their sum. N is the requested length, which the built text may miss by a few characters.
void parse(benchmark::State &state, Maker make)
{
    const QString text = make(qsizetype(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(tolvex::FountainParser::parse(text));
        benchmark::DoNotOptimize(tolvex::FountainParser::normalizedTitlePage(text));
        benchmark::DoNotOptimize(tolvex::TitlePageSerializer::replaceTitlePage(text, tolvex::TitlePageInfo()));
    }
    state.SetComplexityN(state.range(0));
}

// Runs each shape at 16384, 65536, 262144 and 1048576 characters. Per step a linear cost grows
// about 4 times, a quadratic one 16 times; Complexity() without an argument reports whichever
// curve fits best.
#define TOLVEX_HOSTILE(name)                                                                       \
    BENCHMARK_CAPTURE(parse, name, name)->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Complexity() \
        ->Unit(benchmark::kMillisecond)

TOLVEX_HOSTILE(oneLongLine);
TOLVEX_HOSTILE(oneLongKeyLine);
TOLVEX_HOSTILE(oneLongSpaceLine);
TOLVEX_HOSTILE(oneLongCue);
TOLVEX_HOSTILE(oneLongHeading);
TOLVEX_HOSTILE(oneLongParentheses);
TOLVEX_HOSTILE(emptyLines);
TOLVEX_HOSTILE(windowsEmptyLines);
TOLVEX_HOSTILE(nuls);
TOLVEX_HOSTILE(loneSurrogates);
TOLVEX_HOSTILE(openBoneyards);
TOLVEX_HOSTILE(dualCues);
TOLVEX_HOSTILE(keysWithoutValues);
TOLVEX_HOSTILE(continuationLines);
TOLVEX_HOSTILE(unbrokenAction);

} // namespace
