// The characters of a text that inline markup leaves as they are: what a backslash escapes, and
// underscores inside words.
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace tolvex {

/// How a text's characters take part in inline markup before any pair is matched, read once
/// from the characters around them (never from the pairs):
///
/// - A backslash right before a marker character ("*", "_", "~", "+", "[") escapes it: the
///   backslash prints nothing and the character prints as itself, never opening or closing a
///   pair ("\*no\*" prints "*no*"). A run of backslashes before a marker character is read in
///   twos, each two printing one backslash, so "\\*" prints a backslash and keeps the "*" a
///   marker. A backslash before anything else prints as typed ("C:\new", "\\server").
/// - An underscore between two letters or digits is part of the word ("snake_case_name.txt"),
///   not an underline marker; "_word_" and "_two words_" still underline. Letters of scripts
///   written without spaces do not count: "他说_非常_重要" may underline.
class InlineLiterals
{
public:
    /// Reads `text`; indexes below are UTF-16 offsets into it.
    explicit InlineLiterals(QStringView text);

    /// Whether nothing in the text is escaped or in-word: every marker character is a marker.
    [[nodiscard]] bool isEmpty() const { return m_roles.empty(); }
    /// A backslash that escapes the character after it and prints nothing itself.
    [[nodiscard]] bool isEscape(qsizetype index) const { return role(index) == Role::escape; }
    /// A marker character that prints as itself and takes no part in any pair.
    [[nodiscard]] bool isLiteral(qsizetype index) const { return role(index) == Role::literal; }

    /// The characters a backslash escapes.
    [[nodiscard]] static bool isEscapable(QChar c);

    /// `text` written so that inline markup prints it character for character, except the
    /// characters `markers` flags (same length as `text`, or empty for none), which stay
    /// markers. Only what would otherwise be read as markup is escaped: every "*" and "+", an
    /// underscore not inside a word, a "~" beside another, a "[" after another (so no note
    /// opens), and a run of backslashes before a marker character is doubled.
    [[nodiscard]] static QString escaped(QStringView text, const std::vector<bool> &markers = {});

private:
    enum class Role : quint8 { plain, escape, literal };

    [[nodiscard]] Role role(qsizetype index) const
    {
        return index >= 0 && size_t(index) < m_roles.size() ? m_roles[size_t(index)] : Role::plain;
    }

    std::vector<Role> m_roles;   ///< empty when every character is plain
};

} // namespace tolvex
