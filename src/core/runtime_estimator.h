// Screen time from what is written: action at a reading pace, speech at a speaking pace, fixed
// beats for parentheticals and transitions; a point estimate, a range and their texts.
#pragma once

#include "core/fountain_element.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace tolvex {

class RuntimeEstimator
{
public:
    /// Whole minutes; a range from the estimator always has 0 <= low <= high.
    struct RuntimeRange
    {
        int low = 0;
        int high = 0;

        friend bool operator==(const RuntimeRange &, const RuntimeRange &) = default;
    };

    /// Shares of the timed content that is spoken dialogue and sung lyrics, each 0 to 1.
    struct SpeechShares
    {
        double dialogue = 0;
        double lyrics = 0;

        friend bool operator==(const SpeechShares &, const SpeechShares &) = default;
    };

    /// Everything the estimator says about one script, from one timing pass over its elements.
    struct Estimate
    {
        RuntimeRange range;
        int pointMinutes = 0;   ///< 0 when the point text is empty
        QString pointText;      ///< as formattedPoint()
        QString band;           ///< as band()
        SpeechShares shares;

        friend bool operator==(const Estimate &, const Estimate &) = default;
    };

    /// The range, point and band of `elements` (with `pages` body pages) together. Callers that
    /// need more than one of them on every keystroke time each element once instead of per
    /// figure.
    [[nodiscard]] static Estimate estimate(const std::vector<FountainElement> &elements, int pages);

    /// Words of a text: white-space separated pieces after one-line "[[notes]]" are removed.
    [[nodiscard]] static int wordCount(QStringView text);
    /// Seconds of one element: action at 175 words a minute, dialogue and lyrics at 140,
    /// 0.5 for a parenthetical, 2 for a transition, nothing for anything else.
    [[nodiscard]] static double seconds(const FountainElement &element);
    /// Seconds of a script, the two sides of each dual-dialogue pair counting once, as the longer.
    [[nodiscard]] static double totalSeconds(const std::vector<FountainElement> &elements);
    /// Dialogue and lyrics shares of the element-by-element total (pairs not merged).
    [[nodiscard]] static SpeechShares speechShares(const std::vector<FountainElement> &elements);
    /// Low to high whole minutes; with no elements, one minute per body page.
    [[nodiscard]] static RuntimeRange range(const std::vector<FountainElement> &elements, int pages);
    /// The point estimate as text ("1h 40m"); empty under one minute.
    [[nodiscard]] static QString formattedPoint(const std::vector<FountainElement> &elements, int pages);
    /// The range as text ("1h 18m–1h 40m", or one text when both ends agree).
    [[nodiscard]] static QString band(const std::vector<FountainElement> &elements, int pages);
    /// One minute per body page, as text; negative counts are 0.
    [[nodiscard]] static QString pageEstimate(int pages);
    /// "45 min", "2h", "1h 5m"; empty for 0 or less.
    [[nodiscard]] static QString format(int minutes);
};

} // namespace tolvex
