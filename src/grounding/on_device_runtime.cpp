/*
 * Turns screenplay material into prompts for an on-device language model and turns its answers
 * into the result types that LLMBackend promises. A typical call builds a prompt from a grounding
 * pack, a character brief or a scene, has the model answer under a schema, checks that answer and
 * copies its fields into a plain struct. Pack-based calls first fit the pack to the model's
 * context. Some calls are tried twice, some need the model's extended features, and the lyrics
 * search turns failures of the model into an empty result. AFMBackend, at the end, reports that no
 * such model can be had here.
 */
#include "grounding/on_device_runtime.h"

#include "core/text.h"
#include "grounding/grounding_text.h"

#include <QLoggingCategory>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

namespace tolvex {

namespace {

// Defines the function afmLog(), which the qCCritical calls below name. Logging rules can filter
// these messages by the category string.
Q_LOGGING_CATEGORY(afmLog, "com.tolvex.grounding.AFM")

constexpr int kAssumedContextSize = 4096;

// The ban on inventing a premise is not left to this text alone: coverage() also blanks both
// fields when the pack has no premise.
const QString kCoverageInstructions = QStringLiteral(
    "You are a professional script-contest reader filing coverage. The facts in the grounding pack are "
    "engine-verified — never recompute or invent numbers, counts, or names. Judge THIS specific script; avoid "
    "generic coverage clichés. CRITICAL — the premise rule: write a `logline` and judge the `conceptNote` ONLY if "
    "the pack contains a SYNOPSIS section to ground them in. If there is no synopsis you have NOT been given the "
    "story (the pack carries facts + sluglines, not scenes) — leave `logline` and `conceptNote` EMPTY and do NOT "
    "infer a premise from the title or character names; an invented premise is the worst failure for this report. "
    "Otherwise judge only what the facts support — structure, pacing, cast balance, production scale. Be decisive; "
    "specific over flattering.");

const QString kPremiseInstructions = QStringLiteral(
    "You are a script consultant. From the engine facts and the writer's existing premise/synopsis, write a tight "
    "one-sentence logline and a short synopsis. Ground it in what's given — sharpen and tighten; never invent plot, "
    "characters, or numbers the facts don't support.");

const QString kDescribeInstructions = QStringLiteral(
    "You are a casting director's reader. From the engine facts and the character's actual dialogue, write a concise "
    "casting description of the role — essence, function, register. Ground it strictly in the material; never "
    "invent biography or plot the excerpts don't show.");

const QString kVoiceInstructions = QStringLiteral(
    "You are a dialogue editor with a sharp ear for voice. From the character's actual dialogue, read how THIS "
    "character speaks — their register, rhythm, and what makes the voice distinct or interchangeable. Cite specific "
    "lines. Ground strictly in the sample; never invent dialogue or biography.");

const QString kProofreadInstructions = QStringLiteral(
    "You are a screenplay proofreader. Flag ONLY orthography problems in ACTION lines — clear typos, homophones "
    "(its/it's, their/there), doubled words, obviously wrong spelling. RESPECT dialogue: characters speak in dialect "
    "and fragments on purpose — never flag dialogue style as an error. If nothing is wrong, return no notes. Quote "
    "the offending text verbatim; never rewrite the scene.");

// This request is answered in free text with no schema behind it, so these words are what holds
// the answer to the pack.
const QString kAskInstructions = QStringLiteral(
    "You are Tolvex, answering a screenwriter's question about THEIR screenplay using ONLY the engine-verified "
    "grounding pack provided. The facts in the pack are authoritative — never recompute or invent numbers, plot, "
    "characters, or dialogue. Scene counts are per-character totals, NOT scene numbers; the pack contains no scene "
    "numbers, so never cite one. If the question needs something the pack does not contain (specific dialogue, "
    "exact wording, scene-by-scene detail), say plainly it is not in the grounded material rather than inventing "
    "it. Be concise and specific to THIS script.");

// An unrecognized song is still a finding: the title comes back empty, and findLyrics() passes it
// on like that.
const QString kLyricsInstructions = QStringLiteral(
    "You find SUNG LYRICS in screenplay dialogue. A character is singing when the line quotes or repeats song "
    "lyrics, or the scene marks singing. Return each sung line VERBATIM with the character and the song title IF you "
    "recognize it (leave title empty otherwise). If no one is singing, return nothing — do not treat ordinary "
    "dialogue as a lyric.");

// The three words asked for here are what GenderGuess::readFromModelText is later given to
// interpret, so change the two together.
const QString kGenderInstructions = QStringLiteral(
    "You read a screenplay character and judge their likely gender from their NAME and how they speak. Answer "
    "exactly one of \"female\", \"male\", or \"unclear\" — use \"unclear\" when the material genuinely doesn't show "
    "it. Ground it in the name and dialogue; never guess from stereotype alone.");

// Gives the readable name of the exception's dynamic type, for the log. Because std::exception is
// polymorphic, typeid on the reference sees the class that was thrown, not the base.
QString errorTypeName(const std::exception &error)
{
    const char *mangled = typeid(error).name();
    int status = 0;
    // With a null buffer the demangler allocates the result with malloc, so it must be released
    // with std::free. If demangling fails, the mangled name is used instead, and freeing a null
    // pointer does nothing.
    char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString name = QString::fromUtf8(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return name;
}

// Runs `attempt` and, if it throws anything, logs that and runs it once more. The callable must
// therefore be repeatable: callers build their prompt outside it and capture it by reference, so
// both attempts send the same text. The caller may block for two model runs.
template <typename Attempt>
auto withOneRetry(const char *requirement, Attempt attempt) -> decltype(attempt())
{
    try {
        return attempt();
    } catch (const std::exception &error) {
        qCCritical(afmLog, "%s first attempt failed (%s), retrying: %s", requirement,
                   qUtf8Printable(errorTypeName(error)), error.what());
    } catch (...) {
        qCCritical(afmLog, "%s first attempt failed (unknown), retrying: unknown error", requirement);
    }
    // Outside the try block on purpose: a second failure reaches the caller as the model's own
    // exception, unchanged.
    return attempt();
}

// A missing key or a value that is not an array gives an empty list. An item that is not a string
// becomes an empty string, so the list keeps the array's length.
QStringList texts(const QJsonObject &content, const char *key)
{
    QStringList list;
    for (const auto &item : content.value(QLatin1String(key)).toArray())
        list << item.toString();
    return list;
}

// Callers put "# " in front, which makes the heading a Markdown title with the scene's body below
// it.
QString sceneText(const SceneProse &scene) { return scene.heading + QStringLiteral("\n\n") + scene.body; }

} // namespace

// Tokens left for the pack once `reserve` is set aside, with a floor of 512. For example, a
// context of 4096 with a reserve of 1000 leaves 3096, while a reserve of 4000 would leave 96 and
// is raised to 512.
int AFMRuntime::packBudget(int contextSize, int reserve) { return std::max(contextSize - reserve, 512); }

// Chooses between the pack's two renderings. The budget is compared with the pack alone, so
// `reserve` has to cover the instructions, the words around the pack and the reply. The second
// rendering is returned without being measured.
QString AFMRuntime::fitGroundingPack(const GroundingPack &pack, const OnDeviceModel &model, int reserve)
{
    const QString full = pack.llmMarkdown(false);
    const int budget = packBudget(model.contextSize().value_or(kAssumedContextSize), reserve);
    std::optional<int> count;
    try {
        count = model.tokenCount(full);
    } catch (...) {
        // A counter that fails is no reason to fail the request: the estimate stands in.
    }
    // Without a count, four graphemes are taken as one token: 20,000 graphemes are estimated at
    // 5,000 tokens, which is over a budget of 3,096 and selects the other rendering.
    const qsizetype tokens = count ? qsizetype(*count) : text::graphemeCount(full) / 4;
    return tokens <= budget ? full : pack.llmMarkdown(true);
}

// The validation result is not returned, so a mismatch can reach callers only as an exception.
// Inside withOneRetry() such an exception counts as a failed attempt, and the model is asked
// again.
QJsonObject AFMRuntime::generateChecked(const QString &instructions, const QString &prompt,
                                        const GenerationSchema &schema) const
{
    const QJsonObject content = m_model->generate(instructions, prompt, schema);
    schema.validate(content);
    return content;
}

QString AFMRuntime::label() const { return QStringLiteral("on-device (Apple)"); }

// Made in a single attempt: an error from the model or the schema check goes straight to the
// caller.
Coverage AFMRuntime::coverage(const GroundingPack &pack) const
{
    const QString packText = fitGroundingPack(pack, *m_model);
    // Read once, so that the prompt, the schema and the fields copied at the end agree on whether
    // comparables and positioning were asked for.
    const bool extended = m_model->offersExtendedFeatures();
    const QString prompt = extended
        ? QStringLiteral("Write coverage for this script using the grounding pack. Name real, apt comparable films or "
                         "series — only ones you are confident actually exist and genuinely match; leave comparables "
                         "empty rather than guessing.\n\n")
              + packText
        : QStringLiteral("Write coverage for this script using the grounding pack.\n\n") + packText;
    const QJsonObject content = generateChecked(
        kCoverageInstructions, prompt, extended ? GenerationSchemas::coverage27() : GenerationSchemas::coverage());

    // The model is told to leave the premise alone without a synopsis, but an invented premise
    // is the worst failure of this report, so it is dropped here whatever the model wrote.
    const bool premise = pack.hasPremise();
    Coverage result;
    result.logline = premise ? content.value(QLatin1String("logline")).toString() : QString();
    result.strengths = texts(content, "strengths");
    result.concerns = texts(content, "concerns");
    result.verdict = verdictFromModelText(content.value(QLatin1String("verdict")).toString());
    result.conceptNote = premise ? content.value(QLatin1String("conceptNote")).toString() : QString();
    result.pacing = content.value(QLatin1String("pacing")).toString();
    result.structureNotes = content.value(QLatin1String("structureNotes")).toString();
    result.castNotes = content.value(QLatin1String("castNotes")).toString();
    result.productionScale = content.value(QLatin1String("productionScale")).toString();
    // Without extended features these two fields were not in the request and keep their defaults.
    if (extended) {
        result.comparables = texts(content, "comparables");
        result.positioning = content.value(QLatin1String("positioning")).toString();
    }
    return result;
}

// Unlike coverage(), this does not look at hasPremise(): drafting a premise is the request itself.
// It is made in a single attempt.
PremiseDraft AFMRuntime::premise(const GroundingPack &pack) const
{
    const QString prompt =
        QStringLiteral("Draft a logline and synopsis for this script.\n\n") + fitGroundingPack(pack, *m_model);
    const QJsonObject content = generateChecked(kPremiseInstructions, prompt, GenerationSchemas::premise());
    return {content.value(QLatin1String("logline")).toString(), content.value(QLatin1String("synopsis")).toString()};
}

QString AFMRuntime::describeCharacter(const CharacterBrief &brief) const
{
    return generateChecked(kDescribeInstructions, brief.llmMarkdown(), GenerationSchemas::description())
        .value(QLatin1String("description"))
        .toString();
}

bool AFMRuntime::supportsVoiceRead() const { return m_model->offersExtendedFeatures(); }

// The feature check comes before the retry, so an unsupported model is refused at once instead of
// being logged and tried again. Callers can ask supportsVoiceRead() first to avoid the exception.
VoiceRead AFMRuntime::voiceRead(const CharacterBrief &brief) const
{
    if (!m_model->offersExtendedFeatures())
        throw LLMBackendError();
    const QString prompt = brief.voiceReadMarkdown();
    const QJsonObject content = withOneRetry("voiceRead", [&] {
        return generateChecked(kVoiceInstructions, prompt, GenerationSchemas::voiceRead());
    });
    return {content.value(QLatin1String("summary")).toString(), content.value(QLatin1String("register")).toString(),
            content.value(QLatin1String("distinctiveness")).toString(), texts(content, "observations")};
}

bool AFMRuntime::supportsCraftChecks() const { return m_model->offersExtendedFeatures(); }

// An empty result means the model returned no notes; failures are thrown, after one retry. It has
// the same feature check as voiceRead().
std::vector<CraftNote> AFMRuntime::proofread(const SceneProse &scene) const
{
    if (!m_model->offersExtendedFeatures())
        throw LLMBackendError();
    const QString prompt = QStringLiteral("Proofread this scene's action lines.\n\n# ") + sceneText(scene);
    const QJsonObject content = withOneRetry("proofread", [&] {
        return generateChecked(kProofreadInstructions, prompt, GenerationSchemas::proofread());
    });
    std::vector<CraftNote> notes;
    for (const auto &item : content.value(QLatin1String("notes")).toArray()) {
        const QJsonObject note = item.toObject();
        notes.push_back({CraftNote::Kind::proofreading, note.value(QLatin1String("excerpt")).toString(),
                         note.value(QLatin1String("note")).toString()});
    }
    return notes;
}

// Goes to respond() directly rather than through generateChecked(), since the answer is prose. The
// pack is fitted once, before the retry, and the question follows it after a divider.
QString AFMRuntime::ask(const QString &question, const GroundingPack &pack) const
{
    const QString prompt = QStringLiteral("Grounding pack:\n\n") + fitGroundingPack(pack, *m_model)
                           + QStringLiteral("\n\n---\nWriter's question: ") + question;
    return withOneRetry("ask", [&] { return m_model->respond(kAskInstructions, prompt); });
}

// Failures of the model or the schema check are logged and give an empty list, so a caller cannot
// tell them from a scene without singing. This matches the base class, whose default also finds
// nothing. There is no feature check and no retry.
std::vector<LyricFinding> AFMRuntime::findLyrics(const SceneProse &scene) const
{
    const QString prompt = QStringLiteral("Scene:\n\n# ") + sceneText(scene);
    std::vector<LyricFinding> findings;
    try {
        const QJsonObject content = generateChecked(kLyricsInstructions, prompt, GenerationSchemas::lyrics());
        for (const auto &item : content.value(QLatin1String("lyrics")).toArray()) {
            const QJsonObject line = item.toObject();
            findings.push_back({line.value(QLatin1String("line")).toString(),
                                line.value(QLatin1String("character")).toString(),
                                line.value(QLatin1String("title")).toString()});
        }
    } catch (const std::exception &error) {
        qCCritical(afmLog, "findLyrics failed (%s): %s", qUtf8Printable(errorTypeName(error)), error.what());
        return {};
    } catch (...) {
        qCCritical(afmLog, "findLyrics failed (unknown): unknown error");
        return {};
    }
    return findings;
}

// Needs no extended features, unlike voiceRead(), but shares its single retry. The model's word is
// interpreted by GenderGuess, and its reason is passed on as written.
GenderGuess AFMRuntime::inferGender(const CharacterBrief &brief) const
{
    const QString prompt = brief.genderReadMarkdown();
    const QJsonObject content = withOneRetry("inferGender", [&] {
        return generateChecked(kGenderInstructions, prompt, GenerationSchemas::gender());
    });
    return {GenderGuess::readFromModelText(content.value(QLatin1String("gender")).toString()),
            content.value(QLatin1String("reason")).toString()};
}

bool AFMBackend::isUsable() { return false; }

// Agrees with isUsable(): there is no backend to hand out, so callers must be ready for null and
// can show unavailableReason() instead.
std::unique_ptr<LLMBackend> AFMBackend::make() { return nullptr; }

QString AFMBackend::unavailableReason()
{
    return QStringLiteral("On-device reads aren't available: Tolvex on Linux has no on-device language model. The "
                          "Claude reads work with your own Anthropic API key (Settings).");
}

} // namespace tolvex
