/*
 * Answers gender suggestion lookups from a cache and works out missing ones, directly or on a
 * thread pool depending on script size. Both lookUp and setScript go through start, which either
 * fills m_known before it returns or keeps the name in m_pending until the pool's callback
 * arrives.
 */
#include "app/cast/gender_suggestions.h"

#include "app/kit/background_call.h"
#include "app/kit/script_read_pool.h"

#include <utility>

namespace tolvex {

namespace {

qsizetype elementChars(const ParsedFountain &parse)
{
    qsizetype chars = 0;
    for (const FountainElement &element : parse.elements)
        chars += element.text.size();
    return chars;
}

} // namespace

GenderSuggestions::GenderSuggestions(QObject *parent, Suggest suggest) : QObject(parent), m_suggest(std::move(suggest))
{
}

void GenderSuggestions::setScript(std::shared_ptr<const ParsedFountain> parse)
{
    // A null parse is ignored, so m_parse stays valid for start to dereference.
    if (!parse || parse == m_parse)
        return;
    m_parse = std::move(parse);
    m_scriptChars = elementChars(*m_parse);
    ++m_generation;
    m_known.clear();
    // The set is emptied first because start adds names to m_pending while this loop runs over the
    // old ones.
    const QSet<QString> waiting = std::exchange(m_pending, {});
    for (const QString &name : waiting) {
        start(name);
        // A short script answers at once, and the form waiting for it hears nothing else.
        if (const auto known = m_known.constFind(name); known != m_known.cend())
            emit landed(name, *known);
    }
}

GenderSuggestionLookup GenderSuggestions::lookUp(const QString &name)
{
    if (const auto known = m_known.constFind(name); known != m_known.cend())
        return {false, *known};
    if (!m_pending.contains(name))
        start(name);
    // Looked up again because start fills the cache directly on a short script.
    if (const auto known = m_known.constFind(name); known != m_known.cend())
        return {false, *known};
    return {true, std::nullopt};
}

void GenderSuggestions::start(const QString &name)
{
    if (m_scriptChars < m_poolScriptChars) {
        m_known.insert(name, m_suggest(name, *m_parse));
        return;
    }
    m_pending.insert(name);
    using Result = std::optional<GenderInference::Suggestion>;
    // The job holds the parse it reads: the window may take up a newer one meanwhile.
    runOnPool<Result>(
        scriptReadPool(), this, [suggest = m_suggest, parse = m_parse, name] { return suggest(name, *parse); },
        [this, generation = m_generation, name](Outcome<Result> outcome) {
            // An outdated result must leave m_pending alone too, since the same name may be
            // waiting there again for the newer parse.
            if (generation != m_generation)
                return;
            m_pending.remove(name);
            // A failed job is cached as no suggestion, so it is not retried until another parse is
            // set.
            const Result suggestion = outcome.ok() ? *outcome.value : std::nullopt;
            m_known.insert(name, suggestion);
            emit landed(name, suggestion);
        });
}

} // namespace tolvex
