// ICU regular expressions over QString's UTF-16 data, with ICU's exact semantics.
#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace tolvex {

/// A compiled ICU pattern. Build each one once, as a function-local static:
///
///     static const Regex heading(u"^(INT|EXT)\\.");
///
/// Offsets are UTF-16 offsets into the subject. Without flags, matching is case-sensitive and
/// "^"/"$" anchor at the ends of the whole subject. Safe to use from several threads. Where ICU
/// runs out of memory a call throws std::bad_alloc, as an allocation would.
class Regex
{
public:
    enum Flag : unsigned {
        None = 0,
        CaseInsensitive = 1u << 0,
        MultiLine = 1u << 1,       ///< "^" and "$" also match at line ends
        DotMatchesAll = 1u << 2,
    };

    struct Match
    {
        qsizetype start = -1;
        qsizetype end = -1;
        /// Capture groups 1..n as [start, end); (-1, -1) for a group that took no part.
        std::vector<std::pair<qsizetype, qsizetype>> groups;

        [[nodiscard]] qsizetype length() const { return end - start; }
        [[nodiscard]] bool hasGroup(int group) const;
        /// Group 0 is the whole match. A group that took no part gives a null QString.
        [[nodiscard]] QString captured(QStringView subject, int group = 0) const;
    };

    /// Compiles the pattern; a malformed pattern is a programming error and aborts.
    explicit Regex(QStringView pattern, unsigned flags = None);
    ~Regex();
    Regex(const Regex &) = delete;
    Regex &operator=(const Regex &) = delete;

    /// True when the pattern matches somewhere in the subject.
    [[nodiscard]] bool contains(QStringView subject) const;
    /// True when the pattern matches the whole subject.
    [[nodiscard]] bool matchesWhole(QStringView subject) const;
    /// The first match at or after `from`.
    [[nodiscard]] std::optional<Match> firstMatch(QStringView subject, qsizetype from = 0) const;
    /// Every non-overlapping match, left to right.
    [[nodiscard]] std::vector<Match> allMatches(QStringView subject) const;
    /// Replaces every match by an ICU template ("$1" names a group, "\\$" a literal dollar).
    [[nodiscard]] QString replaceAll(QStringView subject, QStringView replacementTemplate) const;
    /// Number of matches.
    [[nodiscard]] qsizetype countMatches(QStringView subject) const;

    /// Escapes text so that it matches itself literally inside a pattern.
    [[nodiscard]] static QString escaped(QStringView literal);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tolvex
