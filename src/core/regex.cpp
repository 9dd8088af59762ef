#include "core/regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

namespace tolvex {

namespace {

icu::UnicodeString alias(QStringView s)
{
    // A read-only alias: ICU reads the QString's UTF-16 buffer without copying it.
    return icu::UnicodeString(false, reinterpret_cast<const UChar *>(s.utf16()), int32_t(s.size()));
}

Regex::Match matchFrom(const icu::RegexMatcher &m)
{
    UErrorCode status = U_ZERO_ERROR;
    Regex::Match match;
    match.start = m.start(status);
    match.end = m.end(status);
    const int32_t count = m.groupCount();
    match.groups.reserve(size_t(count));
    for (int32_t g = 1; g <= count; ++g) {
        status = U_ZERO_ERROR;
        const int32_t s = m.start(g, status);
        const int32_t e = m.end(g, status);
        match.groups.emplace_back(s, e);
    }
    return match;
}

} // namespace

struct Regex::Impl
{
    /// Matchers kept for the next calls: as many as threads commonly match at once.
    static constexpr size_t kPooled = 8;

    std::unique_ptr<icu::RegexPattern> pattern;
    /// What a matcher in the pool is set to: a matcher keeps the address of its subject, which
    /// must outlive it, and this goes only after every matcher in the pool has gone.
    const icu::UnicodeString idleSubject;
    std::mutex poolMutex;
    /// Its room is made with the pattern: a matcher handed back never allocates, for it is handed
    /// back as a call ends, also one a helper thread ends as its memory runs out, where a failed
    /// allocation would end the program rather than leave the piece to its caller.
    std::vector<std::unique_ptr<icu::RegexMatcher>> pool;

    // Matchers are costly to make, so each call borrows one from a small pool.
    struct Lease
    {
        Impl &impl;
        /// Before the matcher, which keeps its address: the matcher goes first.
        icu::UnicodeString subject;
        std::unique_ptr<icu::RegexMatcher> matcher;
        bool broken = false;

        Lease(Impl &owner, QStringView text) : impl(owner), subject(alias(text))
        {
            {
                std::lock_guard lock(impl.poolMutex);
                if (!impl.pool.empty()) {
                    matcher = std::move(impl.pool.back());
                    impl.pool.pop_back();
                }
            }
            if (!matcher) {
                UErrorCode status = U_ZERO_ERROR;
                matcher.reset(impl.pattern->matcher(status));
                // Out of memory, ICU gives no matcher at all, which nothing may call into.
                if (!matcher)
                    throw std::bad_alloc();
            }
            matcher->reset(subject);
        }
        ~Lease()
        {
            if (broken)
                return;
            matcher->reset(impl.idleSubject);
            std::lock_guard lock(impl.poolMutex);
            if (impl.pool.size() < kPooled)
                impl.pool.push_back(std::move(matcher));
        }

        /// Throws what ICU reports as memory running out, as an allocation would: read as no
        /// match, it would change what the text is taken to be. A matcher ICU could not finish
        /// making reports it at every call after, so it is not kept.
        void throwIfOutOfMemory(UErrorCode status)
        {
            if (status != U_MEMORY_ALLOCATION_ERROR)
                return;
            broken = true;
            throw std::bad_alloc();
        }
    };
};

bool Regex::Match::hasGroup(int group) const
{
    if (group == 0)
        return start >= 0;
    return group > 0 && size_t(group) <= groups.size() && groups[size_t(group) - 1].first >= 0;
}

QString Regex::Match::captured(QStringView subject, int group) const
{
    if (!hasGroup(group))
        return {};
    const auto [s, e] = group == 0 ? std::pair(start, end) : groups[size_t(group) - 1];
    return subject.mid(s, e - s).toString();
}

Regex::Regex(QStringView pattern, unsigned flags) : m_impl(std::make_unique<Impl>())
{
    m_impl->pool.reserve(Impl::kPooled);
    uint32_t icuFlags = 0;
    if (flags & CaseInsensitive)
        icuFlags |= UREGEX_CASE_INSENSITIVE;
    if (flags & MultiLine)
        icuFlags |= UREGEX_MULTILINE;
    if (flags & DotMatchesAll)
        icuFlags |= UREGEX_DOTALL;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    m_impl->pattern.reset(icu::RegexPattern::compile(alias(pattern), icuFlags, parseError, status));
    if (U_FAILURE(status) || !m_impl->pattern) {
        std::fprintf(stderr, "Invalid regular expression: %s (%s)\n",
                     pattern.toString().toUtf8().constData(), u_errorName(status));
        std::abort();
    }
}

Regex::~Regex() = default;

bool Regex::contains(QStringView subject) const
{
    Impl::Lease lease(*m_impl, subject);
    UErrorCode status = U_ZERO_ERROR;
    const bool found = lease.matcher->find(0, status);
    lease.throwIfOutOfMemory(status);
    return found && U_SUCCESS(status);
}

bool Regex::matchesWhole(QStringView subject) const
{
    Impl::Lease lease(*m_impl, subject);
    UErrorCode status = U_ZERO_ERROR;
    const bool whole = lease.matcher->matches(status);
    lease.throwIfOutOfMemory(status);
    return whole && U_SUCCESS(status);
}

std::optional<Regex::Match> Regex::firstMatch(QStringView subject, qsizetype from) const
{
    if (from < 0 || from > subject.size())
        return std::nullopt;
    Impl::Lease lease(*m_impl, subject);
    UErrorCode status = U_ZERO_ERROR;
    const bool found = lease.matcher->find(int64_t(from), status);
    lease.throwIfOutOfMemory(status);
    if (!found || U_FAILURE(status))
        return std::nullopt;
    return matchFrom(*lease.matcher);
}

std::vector<Regex::Match> Regex::allMatches(QStringView subject) const
{
    std::vector<Match> matches;
    Impl::Lease lease(*m_impl, subject);
    UErrorCode status = U_ZERO_ERROR;
    while (lease.matcher->find(status))
        matches.push_back(matchFrom(*lease.matcher));
    lease.throwIfOutOfMemory(status);
    return matches;
}

qsizetype Regex::countMatches(QStringView subject) const
{
    qsizetype count = 0;
    Impl::Lease lease(*m_impl, subject);
    UErrorCode status = U_ZERO_ERROR;
    while (lease.matcher->find(status))
        ++count;
    lease.throwIfOutOfMemory(status);
    return count;
}

QString Regex::replaceAll(QStringView subject, QStringView replacementTemplate) const
{
    Impl::Lease lease(*m_impl, subject);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString result = lease.matcher->replaceAll(alias(replacementTemplate), status);
    lease.throwIfOutOfMemory(status);
    // Where ICU could not grow the result it leaves it bogus, and says nothing: read, it was empty.
    if (result.isBogus())
        throw std::bad_alloc();
    if (U_FAILURE(status))
        return subject.toString();
    return QString(reinterpret_cast<const QChar *>(result.getBuffer()), result.length());
}

QString Regex::escaped(QStringView literal)
{
    QString out;
    out.reserve(literal.size() + 2);
    out += QStringLiteral("\\Q");
    // "\E" inside the literal would end the quote early; split it out.
    out += literal.toString().replace(QStringLiteral("\\E"), QStringLiteral("\\E\\\\E\\Q"));
    out += QStringLiteral("\\E");
    return out;
}

} // namespace tolvex
