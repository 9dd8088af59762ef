// Inline markup inside an element's text: emphasis markers and notes to self.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tolvex {

/// The look of one run of inline text.
enum class InlineStyle { Plain, BoldItalic, Bold, Italic, Underline, Strikethrough, Highlight };

/// A piece of text with one style; the content of a marked pair is taken literally.
struct InlineRun
{
    InlineStyle style = InlineStyle::Plain;
    QString text;

    friend bool operator==(const InlineRun &, const InlineRun &) = default;
};

/// Interprets emphasis markers ("***", "**", "*", "_", "~~", "+") and notes ("[[…]]").
///
/// Markers pair from left to right: at each position the markers are tried in that order, each
/// pairing with the next occurrence of the same marker, and a marker without a partner stays as a
/// visible character. Styled runs are flat (a pair inside a pair keeps its markers as text), but
/// the plain text drops the markers of pairs inside pairs too. Positions count user-perceived
/// characters, so a marker with a combining mark on it is a different character. Notes (found as
/// FountainNotes says) are removed before any pairing.
class FountainInlineFormatter
{
public:
    /// The words without notes and without the markers of every matched pair, nested ones
    /// included: "_**BRICK**_" is "BRICK". Every title, heading and label shown without its
    /// markup goes through this.
    [[nodiscard]] static QString plainText(const QString &text);

    /// The text without notes, cut into styled runs. Plain runs hold the unpaired characters;
    /// runs are never empty, so an empty pair ("****") leaves nothing.
    [[nodiscard]] static std::vector<InlineRun> runs(const QString &text);

    /// The contents of the notes, in order, trimmed of spaces and tabs (an empty note counts).
    [[nodiscard]] static QStringList notes(const QString &text);

    /// The text with every note, markers and content, removed; nothing else changes.
    [[nodiscard]] static QString removeNotes(const QString &text);
};

} // namespace tolvex
