// The view's stand-ins for the characters it cannot show one for one, and the reading back of
// what it holds: a stand-in that leaves the view as itself would plant a character the writer
// never typed ("HANK\u200B" is no cue).
#include "app/write/shown_text.h"

#include <algorithm>
#include <vector>

namespace tolvex::ShownText {

namespace {

constexpr QChar zeroWidthSpace(0x200B);

bool standsIn(QChar character)
{
    return character == zeroWidthSpace || character == QChar::LineSeparator || character == QChar::ReplacementCharacter
           || character == u'\n';
}

/// Puts `source` into `script` at `at`, those characters read.
void take(QString &script, std::vector<bool> &read, qsizetype at, QStringView source)
{
    for (qsizetype i = 0; i < source.size(); ++i) {
        script[at + i] = source[i];
        read[size_t(at + i)] = true;
    }
}

/// Reads the stand-in at `k` of `shown` (within the unread stretch [from, to)) as the character
/// of `before` it shows for where the most of the text around it shows the same.
void readInContext(QString &script, std::vector<bool> &read, QStringView shown, qsizetype k, qsizetype from,
                   qsizetype to, QStringView before, const QString &shownBefore)
{
    for (qsizetype reach = 32;; reach /= 2) {
        const qsizetype start = std::max(from, k - reach);
        const qsizetype end = std::min(to, k + reach + 1);
        const qsizetype at = shownBefore.indexOf(shown.sliced(start, end - start));
        if (at >= 0) {
            script[k] = before[at + k - start];
            read[size_t(k)] = true;
            return;
        }
        if (reach == 0)
            return;
    }
}

} // namespace

QChar of(QChar character)
{
    switch (character.unicode()) {
    case u'\r':
        return zeroWidthSpace;   // zero width: a Windows line end keeps its place unseen
    case 0x2029:
        return QChar::LineSeparator;
    case 0xFDD0:
    case 0xFDD1:
        return QChar::ReplacementCharacter;
    default:
        return character;
    }
}

QString of(QStringView text, QChar next)
{
    QString shown = text.toString();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // A "\r" alone ends a line of an old Mac script: shown as a stand-in, every line of such a
        // script stood on one line of the page.
        const QChar after = i + 1 < text.size() ? text[i + 1] : next;
        shown[i] = text[i] == u'\r' && after != u'\n' ? QChar(u'\n') : of(text[i]);
    }
    return shown;
}

bool shows(QChar character, QChar shown)
{
    return of(character) == shown || (character == u'\r' && shown == u'\n');
}

QString scriptOf(QStringView shown, QStringView before, QStringView incoming)
{
    QString script = shown.toString();
    if (std::none_of(shown.begin(), shown.end(), standsIn))
        return script;   // every key typed, and most pastes
    const qsizetype size = shown.size();
    std::vector<bool> read(size_t(size), false);
    // The writer's text, where it shows.
    if (!incoming.isEmpty()) {
        const qsizetype at = shown.indexOf(of(incoming));
        if (at >= 0)
            take(script, read, at, incoming);
    }
    // The ends the change left as they were.
    const qsizetype shorter = std::min(size, before.size());
    qsizetype prefix = 0;
    while (prefix < shorter && shows(before[prefix], shown[prefix])) {
        if (!read[size_t(prefix)])
            take(script, read, prefix, before.sliced(prefix, 1));
        ++prefix;
    }
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && shows(before[before.size() - 1 - suffix], shown[size - 1 - suffix])) {
        if (!read[size_t(size - 1 - suffix)])
            take(script, read, size - 1 - suffix, before.sliced(before.size() - 1 - suffix, 1));
        ++suffix;
    }
    // What is left came from elsewhere in the script (text dragged within it): read where it
    // shows in the text before. A stand-in found nowhere is the character the writer put in.
    QString shownBefore;
    bool shownBeforeMade = false;
    for (qsizetype i = 0; i < size;) {
        if (read[size_t(i)] || !standsIn(shown[i])) {
            ++i;
            continue;
        }
        qsizetype from = i;
        while (from > 0 && !read[size_t(from - 1)])
            --from;
        qsizetype to = i;
        while (to < size && !read[size_t(to)])
            ++to;
        if (!shownBeforeMade) {
            shownBefore = of(before);
            shownBeforeMade = true;
        }
        const qsizetype at = shownBefore.indexOf(shown.sliced(from, to - from));
        if (at >= 0) {
            take(script, read, from, before.sliced(at, to - from));
        } else {
            // Pieces of several places (text moved, and a line break typed beside it): each
            // stand-in is read where the words around it show, as many of them as are found.
            for (qsizetype k = from; k < to; ++k) {
                if (standsIn(shown[k]))
                    readInContext(script, read, shown, k, from, to, before, shownBefore);
            }
        }
        i = to;
    }
    return script;
}

} // namespace tolvex::ShownText
