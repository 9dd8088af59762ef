// A change of the whole script expressed as the edits it is made of: the lines that differ,
// found by a line diff, each narrowed to the characters that differ. Applying the edits from the
// last to the first turns the old text into the new one.
#pragma once

#include <QString>

#include <vector>

namespace tolvex {

/// Replaces `removed` characters at `from` (an offset in the old text) with `inserted`.
struct TextEdit
{
    qsizetype from = 0;
    qsizetype removed = 0;
    QString inserted;

    friend bool operator==(const TextEdit &, const TextEdit &) = default;
};

namespace TextEdits {

/// How many characters `before` and `after` share at their start and, in what is left after
/// that, at their end.
struct SharedEnds
{
    qsizetype prefix = 0;
    qsizetype suffix = 0;
};
[[nodiscard]] SharedEnds sharedEnds(QStringView before, QStringView after);

/// The edits that turn `before` into `after`, in increasing order of `from` and never
/// overlapping. A line changed in place is one edit inside that line, so the lines around it
/// stay untouched; lines added or taken away are one edit each run of them. A change too
/// scattered for the line diff to follow cheaply comes back as one edit over its span.
[[nodiscard]] std::vector<TextEdit> between(const QString &before, const QString &after);

/// Where `offset` in the old text stands once `edits` are applied: moved along by the edits
/// before it, at the end of an edit that covers it, and kept before text put in just at it.
[[nodiscard]] qsizetype mappedOffset(const std::vector<TextEdit> &edits, qsizetype offset);

/// The length of `text` once `edits` are made.
[[nodiscard]] qsizetype lengthAfter(const QString &text, const std::vector<TextEdit> &edits);

/// `text` with `edits` (in increasing order, not overlapping) made, put together in one pass in
/// `room`'s memory when it is its own and large enough.
[[nodiscard]] QString putTogether(const QString &text, const std::vector<TextEdit> &edits, QString room = {});

/// `text` with `edits` (from `between(text, …)`) applied; put together in `room` when it is
/// memory of its own large enough.
[[nodiscard]] QString applied(QString text, const std::vector<TextEdit> &edits, QString room = {});

} // namespace TextEdits

} // namespace tolvex
