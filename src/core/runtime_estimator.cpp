#include "core/runtime_estimator.h"

#include "core/regex.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace tolvex {

namespace {

using Type = FountainElementType;

constexpr double kActionWordsPerMinute = 175;
constexpr double kSpeechWordsPerMinute = 140;
constexpr double kParentheticalSeconds = 0.5;
constexpr double kTransitionSeconds = 2.0;

/// Halves away from zero, as every whole number taken from a fraction is rounded.
int roundedMinutes(double minutes)
{
    return int(std::round(minutes));
}

int countWords(QStringView text)
{
    int words = 0;
    bool inWord = false;
    for (QChar c : text) {
        // QChar::isSpace is exactly the Unicode White_Space property.
        if (c.isSpace()) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++words;
        }
    }
    return words;
}

bool isDualCue(const FountainElement &element)
{
    return element.type == Type::character && element.dual;
}

} // namespace

int RuntimeEstimator::wordCount(QStringView text)
{
    if (!text.contains(QStringView(u"[[")))
        return countWords(text);
    // A note's brackets must be on one line to hide its words.
    static const Regex note(u"\\[\\[.*?\\]\\]");
    return countWords(note.replaceAll(text, u""));
}

double RuntimeEstimator::seconds(const FountainElement &element)
{
    switch (element.type) {
    case Type::action:
        return wordCount(element.text) / kActionWordsPerMinute * 60;
    case Type::dialogue:
    case Type::lyrics:
        return wordCount(element.text) / kSpeechWordsPerMinute * 60;
    case Type::parenthetical:
        return kParentheticalSeconds;
    case Type::transition:
        return kTransitionSeconds;
    default:
        return 0;
    }
}

double RuntimeEstimator::totalSeconds(const std::vector<FountainElement> &elements)
{
    const size_t count = elements.size();
    double total = 0;
    size_t i = 0;
    while (i < count) {
        if (!isDualCue(elements[i])) {
            total += seconds(elements[i]);
            ++i;
            continue;
        }
        size_t partner = i + 1;
        while (partner < count && !isDualCue(elements[partner]))
            ++partner;
        if (partner == count) {
            ++i;
            continue;
        }
        double first = 0;
        for (size_t k = i + 1; k < partner; ++k)
            first += seconds(elements[k]);
        double second = 0;
        size_t after = partner + 1;
        while (after < count
               && (elements[after].type == Type::dialogue || elements[after].type == Type::parenthetical)) {
            second += seconds(elements[after]);
            ++after;
        }
        // Both sides are spoken at once: the longer one is the time they take.
        total += std::max(first, second);
        i = after;
    }
    return total;
}

RuntimeEstimator::SpeechShares RuntimeEstimator::speechShares(const std::vector<FountainElement> &elements)
{
    double total = 0;
    double dialogue = 0;
    double lyrics = 0;
    for (const FountainElement &element : elements) {
        const double time = seconds(element);
        total += time;
        if (element.type == Type::dialogue)
            dialogue += time;
        else if (element.type == Type::lyrics)
            lyrics += time;
    }
    if (total <= 0)
        return {};
    return {dialogue / total, lyrics / total};
}

RuntimeEstimator::RuntimeRange RuntimeEstimator::range(const std::vector<FountainElement> &elements, int pages)
{
    if (elements.empty()) {
        const int minutes = std::max(pages, 0);
        return {minutes, minutes};
    }
    const double minutes = totalSeconds(elements) / 60;
    if (minutes < 1)
        return {};
    const int point = roundedMinutes(minutes);
    if (point <= 0)
        return {};
    const SpeechShares shares = speechShares(elements);
    // Dialogue plays faster than it reads, so a talky script may run shorter; songs run longer.
    const double lowFactor = std::max(0.88 - 0.2 * shares.dialogue, 0.72);
    const double highFactor = 1 + 1.5 * shares.lyrics;
    const int lowValue = roundedMinutes(lowFactor * point);
    const int highValue = roundedMinutes(highFactor * point);
    return {std::min(lowValue, highValue), std::max(lowValue, highValue)};
}

QString RuntimeEstimator::formattedPoint(const std::vector<FountainElement> &elements, int pages)
{
    if (elements.empty())
        return pageEstimate(pages);
    const double minutes = totalSeconds(elements) / 60;
    if (minutes < 1)
        return {};
    return format(roundedMinutes(minutes));
}

QString RuntimeEstimator::band(const std::vector<FountainElement> &elements, int pages)
{
    const RuntimeRange minutes = range(elements, pages);
    const QString low = format(minutes.low);
    const QString high = format(minutes.high);
    if (high.isEmpty())
        return low;
    if (low.isEmpty() || minutes.low == minutes.high)
        return high;
    return low + u'\u2013' + high;
}

QString RuntimeEstimator::pageEstimate(int pages)
{
    return format(std::max(pages, 0));
}

QString RuntimeEstimator::format(int minutes)
{
    if (minutes <= 0)
        return {};
    if (minutes < 60)
        return QStringLiteral("%1 min").arg(minutes);
    const int hours = minutes / 60;
    const int rest = minutes % 60;
    if (rest == 0)
        return QStringLiteral("%1h").arg(hours);
    return QStringLiteral("%1h %2m").arg(hours).arg(rest);
}

} // namespace tolvex
