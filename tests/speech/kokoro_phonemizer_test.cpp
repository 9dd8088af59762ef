/*
 * Runs the one-shot phonemizer against throwaway Python environments, then against the shipped
 * one. In the first group the text passed to run() also selects what the scripted child does, so a
 * test provokes a given reply, exit or stall just by its input. Failures arrive as thrown
 * KokoroPhonemizerError values, which a helper turns into optionals that can be compared whole.
 * The last two tests check real phonemes against the model's vocabulary and against the language
 * chosen for a voice, and the final one also puts the same lines through a long-lived session,
 * which has to be started before it answers.
 */
#include "speech/kokoro_phonemizer.h"
#include "speech/kokoro_phoneme_vocab.h"
#include "speech/kokoro_phonemizer_session.h"
#include "speech/kokoro_voice_catalog.h"

#include "phonemizer_fixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

using namespace tolvex;
using tolvex::testing::FakeVenv;

namespace {

// The text picks the child's behaviour; otherwise it echoes its argument list as the phonemes.
const QByteArray scriptedChild = R"PY(
import json, sys, time
text = sys.argv[1]
if text == "reply":
    print(json.dumps({"phonemes": "həlˈoʊ", "n_tokens": 6, "extra": True}))
elif text == "no tokens":
    print('{"phonemes": "x"}')
elif text == "fractional tokens":
    print('{"phonemes": "x", "n_tokens": 2.5}')
elif text == "trailing junk":
    print('{"phonemes": "x", "n_tokens": 1} junk')
elif text == "valid then exit 1":
    print(json.dumps({"phonemes": "x", "n_tokens": 1}))
    sys.stderr.write("  \n broken pipe \n")
    sys.exit(1)
elif text == "silent":
    pass
elif text == "blank":
    sys.stdout.write("  \n ")
elif text == "sleep":
    time.sleep(30)
elif text == "crash":
    import os, signal
    os.kill(os.getpid(), signal.SIGKILL)
elif text == "empty phonemes":
    print(json.dumps({"phonemes": "", "n_tokens": 2}))
else:
    print(json.dumps({"phonemes": json.dumps(sys.argv[1:]), "n_tokens": len(sys.argv)}))
)PY";

// Returns the error run() threw, or nullopt if it succeeded, so a caller must assert that there is
// a value before reading it. Exceptions of another type are not caught here and fail the test by
// themselves.
std::optional<KokoroPhonemizerError> failureOf(const KokoroPhonemizer &phonemizer, const QString &text)
{
    try {
        (void)phonemizer.run(text);
    } catch (const KokoroPhonemizerError &error) {
        return error;
    }
    return std::nullopt;
}

} // namespace

TEST(KokoroPhonemizerTest, UnusableVenvFailsBeforeAnyChildStarts)
{
    SKIP_WITHOUT_PYTHON();
    struct Case
    {
        const char *name;
        // A plain function pointer is enough because the lambdas below capture nothing; each gets
        // the environment it has to damage as its argument.
        void (*spoil)(const FakeVenv &);
    };
    const Case cases[] = {
        {"no interpreter", [](const FakeVenv &v) { QFile::remove(v.location().pythonPath()); }},
        {"no script", [](const FakeVenv &v) { QFile::remove(v.location().scriptPath()); }},
        {"interpreter not executable",
         [](const FakeVenv &v) {
             // The old entry is removed before the path is written. If it were a link to a real
             // interpreter, opening it for writing would truncate the link's target. The new file
             // exists and can be read but has no execute bit, so a check for existence alone would
             // pass it.
             QFile::remove(v.location().pythonPath());
             QFile file(v.location().pythonPath());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("#!/bin/sh\n");
             file.close();
             file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
         }},
    };
    for (const Case &c : cases) {
        // The script would leave a marker file behind if it ever ran.
        FakeVenv venv("open(__file__ + '.ran', 'w').close()\n");
        // Each case damages an environment of its own, so a missing interpreter in one case cannot
        // be the reason that the next one fails.
        c.spoil(venv);
        EXPECT_FALSE(venv.location().isUsable()) << c.name;
        const auto error = failureOf(KokoroPhonemizer(venv.location(), 5), "hello");
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(*error, KokoroPhonemizerError::venvUnavailable(venv.location().root)) << c.name;
        // The child's __file__ is the script path, so this is the name its marker would have. Its
        // absence shows that the refusal came before a launch, not from a child that ran and
        // failed.
        EXPECT_FALSE(QFile::exists(venv.location().scriptPath() + ".ran")) << c.name;
    }
}

TEST(KokoroPhonemizerTest, ReadsTheReplyRecord)
{
    SKIP_WITHOUT_PYTHON();
    FakeVenv venv(scriptedChild);
    ASSERT_TRUE(venv.location().isUsable());
    const PhonemizationResult result = KokoroPhonemizer(venv.location(), 10).run("reply");
    // The child also sends an "extra" key, which must not make the reply malformed.
    EXPECT_EQ(result, (PhonemizationResult{QStringLiteral("həlˈoʊ"), 6}));
    // An empty phoneme string with a token count is a valid result here, whereas the session's
    // request() gives no value for an empty reply.
    EXPECT_EQ(KokoroPhonemizer(venv.location(), 10).run("empty phonemes"), (PhonemizationResult{"", 2}));
}

TEST(KokoroPhonemizerTest, TextReachesTheScriptUnalteredAsOneArgument)
{
    SKIP_WITHOUT_PYTHON();
    FakeVenv venv(scriptedChild);
    // None of these texts matches a branch of the scripted child, so each reaches the final else,
    // which echoes the arguments. They hold what a shell or an option parser would alter: a
    // leading dash, quotes, a line break, outer spaces and non-ASCII letters.
    const QString texts[] = {"-n --serve", "She said \"no\" and 'yes'", "line one\nline two", "  spaced  ", "ünïcødé ✓"};
    for (const QString &text : texts) {
        const PhonemizationResult result = KokoroPhonemizer(venv.location(), 10).run(text);
        // The reply is JSON twice over: run() has decoded the outer record, and its phonemes
        // string is itself the child's argument list as a JSON array.
        const QJsonArray arguments = QJsonDocument::fromJson(result.phonemes.toUtf8()).array();
        // One element means that the text was not split at its spaces and that no further argument
        // followed the script's name.
        ASSERT_EQ(arguments.size(), 1) << text.toStdString();
        EXPECT_EQ(arguments.at(0).toString(), text);
    }
}

TEST(KokoroPhonemizerTest, EachFailureIsReportedByItsCase)
{
    SKIP_WITHOUT_PYTHON();
    FakeVenv venv(scriptedChild);
    struct Case
    {
        const char *text;
        KokoroPhonemizerError expected;
    };
    // Output and error text are reported trimmed: the newline from print is gone, and "  \n broken
    // pipe \n" becomes "broken pipe". A bad exit code outranks a valid record on standard output.
    // "silent" and "blank" differ because blank did write bytes, so it counts as malformed with
    // nothing left after trimming, not as empty.
    const Case cases[] = {
        {"no tokens", KokoroPhonemizerError::malformedOutput(R"({"phonemes": "x"})")},
        {"fractional tokens", KokoroPhonemizerError::malformedOutput(R"({"phonemes": "x", "n_tokens": 2.5})")},
        {"trailing junk", KokoroPhonemizerError::malformedOutput(R"({"phonemes": "x", "n_tokens": 1} junk)")},
        {"valid then exit 1", KokoroPhonemizerError::nonZeroExit(1, "broken pipe")},
        {"silent", KokoroPhonemizerError::emptyOutput()},
        {"blank", KokoroPhonemizerError::malformedOutput("")},
    };
    for (const Case &c : cases) {
        const auto error = failureOf(KokoroPhonemizer(venv.location(), 10), c.text);
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(*error, c.expected) << c.text << ": got " << error->what() << " "
                                      << error->text().toStdString();
    }
}

TEST(KokoroPhonemizerTest, ChildKilledBySignalIsAFailureNotAnEmptySuccess)
{
    SKIP_WITHOUT_PYTHON();
    FakeVenv venv(scriptedChild);
    const auto error = failureOf(KokoroPhonemizer(venv.location(), 10), "crash");
    ASSERT_TRUE(error);
    // The exact code and message are left open, since how a death by signal is reported is up to
    // the process layer. What matters is that the code is not 0, which would read as success.
    EXPECT_EQ(error->kind(), KokoroPhonemizerError::Kind::nonZeroExit);
    EXPECT_NE(error->code(), 0);
}

TEST(KokoroPhonemizerTest, ChildPastTheTimeOutIsTerminated)
{
    SKIP_WITHOUT_PYTHON();
    FakeVenv venv(scriptedChild);
    // The child sleeps for 30 seconds against a limit of half a second. The error carries the
    // limit in seconds, so it has to equal the value passed in.
    const auto error = failureOf(KokoroPhonemizer(venv.location(), 0.5), "sleep");
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, KokoroPhonemizerError::timedOut(0.5));
}

TEST(KokoroPhonemizerTest, ShippedPhonemizerHandsTheVoicesTheirOwnSymbolsNotRawIpa)
{
    // This environment comes from the build, not from the fixture. The test does not skip without
    // it: an unusable location fails at the assertion below.
    const KokoroPhonemizer phonemizer({QStringLiteral(TOLVEX_PHONEMIZER_VENV)}, 30);
    ASSERT_TRUE(phonemizer.location().isUsable());
    // espeak-ng spells diphthongs and affricates with two letters, r-coloured vowels with ɚ and
    // ɜː, syllabic consonants with a combining mark; the voices know one symbol for each.
    struct Case { const char *text; QString phonemes; };
    const Case cases[] = {
        {"Hello, world.", QStringLiteral("həlˈO, wˈɜɹld.")},
        // A leading "-" is text, not an option; a line break is a space.
        {"-rf\nok!", QStringLiteral("ˌɑɹɹˈɛf ˌOkˈA!")},
        {"my boy found the day", QStringLiteral("mI bˈY fˈWnd ðə dˈA")},
        {"church judge", QStringLiteral("ʧˈɜɹʧ ʤˈʌʤ")},
        {"better water", QStringLiteral("bˈɛɾəɹ wˈɔɾəɹ")},
        {"button, little apple", QStringLiteral("bˈʌʔᵊn, lˈɪɾᵊl ˈæpᵊl")},
        {"see blue", QStringLiteral("sˈi blˈu")},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        const PhonemizationResult result = phonemizer.run(text);
        EXPECT_EQ(result.phonemes, c.phonemes) << c.text;
        // size() counts UTF-16 units, which equals the number of symbols here because each
        // expected symbol takes one unit. This count leaves out the two framing pads that the
        // encoder's tokenCount includes.
        EXPECT_EQ(result.tokenCount, c.phonemes.size());
    }

    // Every symbol of a line rich in those sounds is one the model has a token for: none is
    // dropped on the way in.
    const QString line = QStringLiteral("Here, there: the poor cure fires our rhythm; a bird, a button, "
                                        "the little kitchen garden. Judge the church tower, oh boy!");
    const QString phonemes = phonemizer.run(line).phonemes;
    // The vocabulary compares whole grapheme clusters, so the line is cut the same way. Going by
    // single characters would split a letter from its combining mark and could find both parts in
    // the table although the pair is unknown.
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, phonemes);
    QStringList missing;
    int count = 0;
    // toNextBoundary() returns -1 past the end, which stops the loop; until then each boundary
    // closes one cluster and opens the next.
    for (int from = 0, to = clusters.toNextBoundary(); to != -1; from = to, to = clusters.toNextBoundary()) {
        const QString symbol = phonemes.mid(from, to - from);
        ++count;
        if (!KokoroPhonemeVocab::vocab().contains(symbol.normalized(QString::NormalizationForm_C)))
            missing << symbol;
    }
    EXPECT_TRUE(missing.isEmpty()) << phonemes.toStdString() << " has " << missing.join(u' ').toStdString();
    const auto encoding = KokoroPhonemeVocab::encode(phonemes, 512);
    ASSERT_TRUE(encoding);
    // The encoder drops unknown symbols silently, so a successful result proves little. The count
    // does: all clusters plus the two pads must be there.
    EXPECT_EQ(encoding->tokenCount, count + 2);
    // These spellings are barred for a run without a language. The British results in the next
    // test do keep the length mark, as in "ðˈɛː".
    for (const char *raw : {"aɪ", "oʊ", "eɪ", "tʃ", "dʒ", "ɚ", "ː"})
        EXPECT_FALSE(phonemes.contains(QString::fromUtf8(raw))) << phonemes.toStdString() << " still holds " << raw;
}

TEST(KokoroPhonemizerTest, EachVoiceGetsItsOwnLanguagesPhonemes)
{
    // Regression: the British table was never chosen, so British voices spoke American vowels.
    const KokoroPhonemizer phonemizer({QStringLiteral(TOLVEX_PHONEMIZER_VENV)}, 30);
    ASSERT_TRUE(phonemizer.location().isUsable());
    KokoroPhonemizerSession session({QStringLiteral(TOLVEX_PHONEMIZER_VENV)});
    session.start();
    struct Case { const char *voice; const char *language; const char *text; QString phonemes; };
    // Repeated sentences isolate the language: "Go home, boat." has O in American and Q in British
    // phonemes. The empty voice name shows the fallback to en-us.
    const Case cases[] = {
        {"af_heart", "en-us", "Go home, boat.", QStringLiteral("ɡˌO hˈOm, bˈOt.")},
        {"bf_emma", "en-gb", "Go home, boat.", QStringLiteral("ɡˌQ hˈQm, bˈQt.")},
        {"bm_george", "en-gb", "The air is there.", QStringLiteral("ðɪ ˈɛːɹ ɪz ðˈɛː.")},
        {"am_adam", "en-us", "The air is there.", QStringLiteral("ðɪ ˈɛɹ ɪz ðˈɛɹ.")},
        {"pf_dora", "pt-br", "Olá, tudo bem?", QStringLiteral("olˈa, tˈudʊ bˈeɪŋ?")},
        {"", "en-us", "Go.", QStringLiteral("ɡˈO.")},
    };
    // Each line goes through both the one-shot child and the running session, so the two paths
    // must agree with the same expected text and both must pass the language on.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.voice);
        const QString language = KokoroVoiceCatalog::phonemeLanguage(QString::fromUtf8(c.voice));
        EXPECT_EQ(language, QString::fromUtf8(c.language));
        EXPECT_EQ(phonemizer.run(QString::fromUtf8(c.text), language).phonemes, c.phonemes);
        EXPECT_EQ(session.request(QString::fromUtf8(c.text), language), c.phonemes);
    }
    // The British symbols are all ones the model has tokens for.
    const QString british = phonemizer.run(QStringLiteral("Go home, the poor cure is near the air."), QStringLiteral("en-gb")).phonemes;
    EXPECT_TRUE(KokoroPhonemeVocab::encode(british, 512).has_value()) << british.toStdString();
    session.shutdown();
}
