/*
 * Gathers the material about one character and puts it to a language model backend for a
 * description, a voice read or a gender guess. The three request methods differ only in the
 * backend call they pass to runRead, which obtains its own backend, runs the call through
 * runInBackground and turns a failure into an empty answer. The brief is built separately by
 * characterBrief, a static method that needs no backend, and is then handed to a request by the
 * caller.
 */
#include "app/cast/character_reads.h"

#include "app/kit/background_call.h"
#include "grounding/backend_resolver.h"

#include <QLoggingCategory>

#include <typeinfo>

namespace tolvex {

namespace {

Q_LOGGING_CATEGORY(afmLog, "com.tolvex.grounding.AFM")

QString trimSpacesAndTabs(const QString &text)
{
    // The second loop stops at start, so a text made only of blanks gives length 0 and an empty
    // result. Other white space, such as a line break, is kept.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

// Rethrowing is how the type behind an exception_ptr is found, so the pointer must not be null.
// The specific handler stands before the general one, which could otherwise take the error first.
// Only a type name is returned, never the exception's message.
QString errorTypeName(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const LLMBackendError &) {
        return QStringLiteral("LLMBackendError");
    } catch (const std::exception &caught) {
        return QString::fromLatin1(typeid(caught).name());
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

/// Runs `request` on the backend off the interface thread; a failure is logged under
/// `what(name)` and answered with none.
template <typename T>
void runRead(const CharacterReads::BackendFactory &factory, QObject *guard, const QString &what,
             const CharacterBrief &brief, std::function<T(const LLMBackend &, const CharacterBrief &)> request,
             std::function<void(std::optional<T>)> done, bool needsVoiceRead = false)
{
    // Shared ownership lets the job's lambda be copied and keeps the backend alive until the
    // request has finished with it.
    std::shared_ptr<LLMBackend> backend = factory();
    // On this path done runs before runRead returns, so callers must be ready for their callback
    // during the call itself.
    if (!backend || (needsVoiceRead && !backend->supportsVoiceRead())) {
        done(std::nullopt);
        return;
    }
    // The job captures its own copy of the brief, so the caller's may go away while the request
    // runs.
    runInBackground<T>(
        guard, [backend, brief, request] { return request(*backend, brief); },
        [done, what, name = brief.name](Outcome<T> outcome) {
            if (outcome.ok()) {
                done(outcome.value);
                return;
            }
            // The three values are filled in by one arg call, so a character name that happens to
            // contain a marker such as %3 is not substituted again.
            qCCritical(afmLog).noquote() << QStringLiteral("%1(%2) failed: %3").arg(what, name, errorTypeName(outcome.error));
            done(std::nullopt);
        });
}

} // namespace

CharacterReads::CharacterReads() : CharacterReads([] { return BackendResolver::resolve(false, false); })
{
}

CharacterReads::CharacterReads(BackendFactory factory) : m_factory(std::move(factory))
{
}

bool CharacterReads::canDraftDescription() const
{
    // Creates a backend merely to see whether there is one, and discards it at once.
    return m_factory && m_factory() != nullptr;
}

bool CharacterReads::canReadVoice() const
{
    if (!m_factory)
        return false;
    // A backend alone is not enough here: it must also report that it supports voice reads, the
    // same condition runRead checks before a request.
    const std::unique_ptr<LLMBackend> backend = m_factory();
    return backend && backend->supportsVoiceRead();
}

void CharacterReads::draftDescription(QObject *guard, const CharacterBrief &brief,
                                      std::function<void(std::optional<CastingDescription>)> done) const
{
    runRead<CastingDescription>(
        m_factory, guard, QStringLiteral("describeCharacter"), brief,
        [](const LLMBackend &backend, const CharacterBrief &b) { return CastingDescription{backend.describeCharacter(b)}; },
        std::move(done));
}

void CharacterReads::readVoice(QObject *guard, const CharacterBrief &brief,
                               std::function<void(std::optional<VoiceRead>)> done) const
{
    // The final true makes runRead answer none straight away when the backend has no voice read,
    // instead of starting a request.
    runRead<VoiceRead>(
        m_factory, guard, QStringLiteral("voiceRead"), brief,
        [](const LLMBackend &backend, const CharacterBrief &b) { return backend.voiceRead(b); }, std::move(done),
        true);
}

void CharacterReads::inferGender(QObject *guard, const CharacterBrief &brief,
                                 std::function<void(std::optional<GenderGuess>)> done) const
{
    runRead<GenderGuess>(
        m_factory, guard, QStringLiteral("inferGender"), brief,
        [](const LLMBackend &backend, const CharacterBrief &b) { return backend.inferGender(b); }, std::move(done));
}

std::optional<QString> CharacterReads::ageRangeText(const std::optional<CastProfile> &profile)
{
    if (!profile)
        return std::nullopt;
    const QString minimum = trimSpacesAndTabs(profile->ageMin);
    const QString maximum = trimSpacesAndTabs(profile->ageMax);
    // "30" with "40" gives both joined by a dash; "25" with "25" or with a blank gives "25"; a
    // blank with "40" gives "40". The ages are compared as text and not put in order, so "40" with
    // "30" comes out as 40 to 30.
    if (minimum.isEmpty())
        return maximum.isEmpty() ? std::nullopt : std::optional<QString>(maximum);
    if (!maximum.isEmpty() && maximum != minimum)
        return minimum + u'\u2013' + maximum;
    return minimum;
}

CharacterBrief CharacterReads::characterBrief(const QString &name, const CastProfiles &storedProfiles,
                                              const QMap<QString, std::vector<CharacterSceneRef>> &sceneIndex,
                                              const ParsedFountain &parsed)
{
    CharacterBrief brief;
    brief.name = name;
    const auto stored = storedProfiles.constFind(name);
    if (stored != storedProfiles.cend()) {
        // An unassigned tier, like an unspecified gender below, leaves its field unset instead of
        // sending the placeholder's display name as if it were a fact.
        if (stored->tier != CastingTier::unassigned)
            brief.tier = displayName(stored->tier);
        brief.age = ageRangeText(*stored);
        if (stored->gender != GenderOption::unspecified)
            brief.gender = displayName(stored->gender);
    }
    const auto scenes = sceneIndex.constFind(name);
    if (scenes != sceneIndex.cend()) {
        // The count covers all scenes although the headings stop at 12: a character with 30 scenes
        // gets a count of 30 and the first 12 headings in index order.
        brief.sceneCount = static_cast<int>(scenes->size());
        for (const CharacterSceneRef &scene : *scenes) {
            if (brief.sceneHeadings.size() == 12)
                break;
            brief.sceneHeadings << scene.heading;
        }
    }
    brief.dialogueSample = CharacterBrief::dialogueSampleFor(parsed.elements, name);
    return brief;
}

} // namespace tolvex
