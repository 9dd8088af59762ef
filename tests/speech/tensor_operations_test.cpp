// Tensor steps between synthesis stages: durations, buckets, alignment, padding, reading, checks.
#include "speech/tensor_operations.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tolvex;

namespace {

/// A [1, tokens, channels] (or [1, channels, tokens]) float32 source whose every value is the
/// token index.
MultiArray tokenValued(int tokens, int channels, bool tokenMajor)
{
    MultiArray source(tokenMajor ? TensorShape{1, tokens, channels} : TensorShape{1, channels, tokens},
                      MultiArrayDataType::float32);
    for (int t = 0; t < tokens; ++t)
        for (int c = 0; c < channels; ++c)
            source.setValue(tokenMajor ? TensorShape{0, t, c} : TensorShape{0, c, t}, t);
    return source;
}

// Collects one channel of the first batch entry over all frames. It reads through logical indices,
// so strides and element type do not matter, but the array must have rank 3.
std::vector<float> row(const MultiArray &array, int channel)
{
    std::vector<float> values;
    for (std::int64_t f = 0; f < array.shape()[2]; ++f)
        values.push_back(float(array.value({0, channel, f})));
    return values;
}

TEST(TensorOperations, BucketIsTheShortestThatHoldsTheRoundedUpDuration)
{
    const std::vector<int> buckets{3, 7, 10, 15, 30};
    // The duration is rounded up before the search: 6.2 becomes 7, and 10.0001 becomes 11, which
    // needs 15. Zero and negative durations take the shortest bucket, and 30.5 becomes 31, which
    // none can hold, so the longest is used.
    const std::pair<double, int> cases[] = {{6.2, 7}, {7.0, 7}, {30.5, 30}, {0, 3}, {-2, 3}, {10.0001, 15}};
    for (const auto &[seconds, bucket] : cases)
        EXPECT_EQ(chooseBucketSeconds(buckets, seconds), bucket) << seconds;
    // The list need not be sorted. Taking the first bucket that fits would give 30 here, but the
    // shortest that fits is 10. An empty list has no answer.
    EXPECT_EQ(chooseBucketSeconds({30, 3, 10}, 4.0), 10);
    EXPECT_EQ(chooseBucketSeconds({}, 4.0), std::nullopt);
}

// The matrix is flat and row-major, one row for each token and one column for each frame, with 1
// where the token sounds.
TEST(TensorOperations, AlignmentMatrixRepeatsTokensOverTheirFrames)
{
    struct Case { std::vector<int> durations; int tokens; int frames; std::vector<float> matrix; };
    // Frames left over go to the last token that holds any, or to token 0 if none does: durations
    // 2 and 1 over 5 frames give the second token frames 2 to 4. Too few frames cut the later
    // tokens off. Negative durations count as 0, and with no tokens or no frames the matrix is
    // empty.
    const Case cases[] = {
        {{2, 1}, 2, 3, {1, 1, 0, /**/ 0, 0, 1}},
        {{2, 1}, 2, 5, {1, 1, 0, 0, 0, /**/ 0, 0, 1, 1, 1}},
        {{2, 1}, 2, 2, {1, 1, /**/ 0, 0}},
        {{2, 0, 3}, 3, 5, {1, 1, 0, 0, 0, /**/ 0, 0, 0, 0, 0, /**/ 0, 0, 1, 1, 1}},
        {{1}, 2, 3, {1, 1, 1, /**/ 0, 0, 0}},          // a missing duration counts as 0
        {{}, 2, 2, {1, 1, /**/ 0, 0}},
        {{1, -4, 1}, 3, 2, {1, 0, /**/ 0, 0, /**/ 0, 1}},
        {{1}, 0, 3, {}},
        {{1}, 2, 0, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(buildAlignmentMatrix(c.durations, c.tokens, c.frames), c.matrix)
            << c.tokens << " tokens, " << c.frames << " frames";
}

TEST(TensorOperations, AlignmentHoldsEachTokenOverItsFramesInEveryChannel)
{
    struct Case { std::vector<int> durations; int frames; std::vector<float> row; };
    // Unlike the matrix above, frames past the last duration stay 0 here: the durations add up to
    // 7, so with 9 frames the last two are empty. In the last case tokens 0 to 3 fill four frames,
    // and the durations beyond the fourth token are ignored.
    const Case cases[] = {
        {{1, 2, 1, 3}, 7, {0, 1, 1, 2, 3, 3, 3}},
        {{1, 2, 1, 3}, 5, {0, 1, 1, 2, 3}},
        {{1, 2, 1, 3}, 9, {0, 1, 1, 2, 3, 3, 3, 0, 0}},
        {{1, 0, 2, 1, 5, 5}, 6, {0, 2, 2, 3, 0, 0}},    // more durations than tokens
    };
    for (const bool tokenMajor : {true, false}) {
        const MultiArray source = tokenValued(4, 640, tokenMajor);
        for (const Case &c : cases) {
            const MultiArray aligned = tokenMajor ? alignTokenMajorToFrames(source, c.durations, 640, c.frames)
                                                  : alignChannelMajorToFrames(source, c.durations, 640, c.frames);
            EXPECT_EQ(aligned.shape(), (TensorShape{1, 640, c.frames}));
            EXPECT_EQ(row(aligned, 0), c.row);
            // The first and last channels are compared, so a copy that stops short or mixes up the
            // two layouts shows.
            EXPECT_EQ(row(aligned, 639), c.row);
        }
    }
}

TEST(TensorOperations, AlignmentReadsStridedAndNonFloatSources)
{
    // Token-major [1, 3, 2] laid out with padded rows, and the same values as float16.
    MultiArray strided({1, 3, 2}, {100, 8, 1}, MultiArrayDataType::float32);
    MultiArray half({1, 3, 2}, MultiArrayDataType::float16);
    for (int t = 0; t < 3; ++t)
        for (int c = 0; c < 2; ++c) {
            // Each value names its position, token in the tens and channel in the units, so
            // swapped axes or a read from the row padding would show. Durations 2, 1, 1 then give
            // channel 1 as 1, 1, 11, 21.
            strided.setValue({0, t, c}, 10 * t + c);
            half.setValue({0, t, c}, 10 * t + c);
        }
    for (const MultiArray *source : {&strided, &half}) {
        const MultiArray aligned = alignTokenMajorToFrames(*source, {2, 1, 1}, 2, 4);
        EXPECT_EQ(row(aligned, 0), (std::vector<float>{0, 0, 10, 20}));
        EXPECT_EQ(row(aligned, 1), (std::vector<float>{1, 1, 11, 21}));
    }
}

TEST(TensorOperations, AlignmentRefusesSourcesOfTheWrongShape)
{
    struct Case { TensorShape shape; bool tokenMajor; const char *description; };
    // The cases are swapped axes, a batch of two, a missing batch dimension, and a token-major
    // array given to the channel-major function. The message names the function and the channel
    // count it was asked for.
    const Case cases[] = {
        {{1, 640, 4}, true, "alignTokenMajorToFrames expected (1, tokens, 640), got shape [1, 640, 4]"},
        {{2, 4, 640}, true, "alignTokenMajorToFrames expected (1, tokens, 640), got shape [2, 4, 640]"},
        {{4, 640}, true, "alignTokenMajorToFrames expected (1, tokens, 640), got shape [4, 640]"},
        {{1, 4, 512}, false, "alignChannelMajorToFrames expected (1, 512, tokens), got shape [1, 4, 512]"},
    };
    for (const Case &c : cases) {
        const MultiArray source(c.shape, MultiArrayDataType::float32);
        const int channels = c.tokenMajor ? 640 : 512;
        try {
            (void)(c.tokenMajor ? alignTokenMajorToFrames(source, {1}, channels, 4)
                                : alignChannelMajorToFrames(source, {1}, channels, 4));
            // Reached just when nothing was thrown; without it a source that is wrongly accepted
            // would pass unnoticed.
            ADD_FAILURE() << c.description;
        } catch (const PipelineValidationError &error) {
            EXPECT_EQ(error.kind(), PipelineValidationError::Kind::invalidArrayShape);
            EXPECT_EQ(error.description(), c.description);
        }
    }
}

TEST(TensorOperations, PredictedDurationsRoundHalfAwayAndNeverDropBelowOne)
{
    MultiArray half({1, 5}, MultiArrayDataType::float16);
    // Halves round away from zero, so 2.5 becomes 3 and not the even 2. 0.4 rounds to 0 and is
    // then raised to 1, as is -1, so every token keeps at least one frame.
    const double values[] = {2.5, 0.4, -1, 3.49, 7};
    for (int i = 0; i < 5; ++i)
        half.setValue({0, i}, values[i]);
    EXPECT_EQ(readPredictedDurations(half), (std::vector<int>{3, 1, 1, 3, 7}));
    // The second argument limits how many values are read from the front.
    EXPECT_EQ(readPredictedDurations(half, 2), (std::vector<int>{3, 1}));

    MultiArray ints({3}, MultiArrayDataType::int32);
    ints.setValue({0}, 4);
    ints.setValue({1}, 0);
    ints.setValue({2}, -3);
    EXPECT_EQ(readPredictedDurations(ints), (std::vector<int>{4, 1, 1}));

    const MultiArray rank3({1, 1, 5}, MultiArrayDataType::float16);
    // A limit of 0 returns before the array is looked at, so even this rank 3 array is accepted.
    // Without the limit the same array is refused, although its element type is fine at rank 2.
    EXPECT_TRUE(readPredictedDurations(rank3, 0).empty());
    try {
        (void)readPredictedDurations(rank3);
        ADD_FAILURE();
    } catch (const PipelineValidationError &error) {
        EXPECT_EQ(error.kind(), PipelineValidationError::Kind::unsupportedDurationDataType);
        EXPECT_EQ(error.description(), "Unsupported pred_dur MLMultiArray data type: float16");
    }
}

TEST(TensorOperations, PredictedDurationsThatAreNoFrameCountAreRefused)
{
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e12}) {
        MultiArray durations({2}, MultiArrayDataType::float64);
        // The bad value sits at index 1, so the check has to cover more than the first element.
        // Converting NaN, infinity or 1e12 to an int is undefined in C++, so they must be refused
        // before the conversion.
        durations.setValue({1}, bad);
        EXPECT_THROW((void)readPredictedDurations(durations), PipelineValidationError) << bad;
    }
}

TEST(TensorOperations, PaddingKeepsTheFirstFramesOfEveryRow)
{
    MultiArray source({1, 512, 90}, MultiArrayDataType::float32);
    // The step of 511 visits just channels 0 and 511, the first and last rows. Values start at 1
    // so that real frames differ from the zero padding.
    for (int c = 0; c < 512; c += 511)
        for (int f = 0; f < 90; ++f)
            source.setValue({0, c, f}, f + 1);
    MultiArray half({1, 2, 3}, MultiArrayDataType::float16);
    half.setValue({0, 1, 2}, 5);

    const MultiArray longer = padChannelMajorFrames(source, 512, 120);
    EXPECT_EQ(longer.shape(), (TensorShape{1, 512, 120}));
    EXPECT_EQ(longer.value({0, 511, 89}), 90);
    // Index 89 holds the last source frame, value 90; index 90 is the first padded one.
    EXPECT_EQ(longer.value({0, 511, 90}), 0);
    EXPECT_EQ(longer.value({0, 511, 119}), 0);
    const MultiArray shorter = padChannelMajorFrames(source, 512, 60);
    std::vector<float> firstSixty;
    for (int f = 1; f <= 60; ++f)
        firstSixty.push_back(float(f));
    EXPECT_EQ(row(shorter, 0), firstSixty);
    EXPECT_EQ(row(padChannelMajorFrames(half, 2, 4), 1), (std::vector<float>{0, 0, 5, 0}));
    // Fewer channels than the source has are allowed and take the leading rows.
    EXPECT_EQ(row(padChannelMajorFrames(source, 1, 2), 0), (std::vector<float>{1, 2}));

    // Asking for more rows than the source has would read outside it.
    EXPECT_THROW((void)padChannelMajorFrames(half, 3, 4), PipelineValidationError);
    EXPECT_THROW((void)padChannelMajorFrames(MultiArray({2, 3}, MultiArrayDataType::float32), 2, 4),
                 PipelineValidationError);
}

TEST(TensorOperations, ReadingFloatsFollowsLogicalRowMajorOrder)
{
    MultiArray contiguous({2, 3}, MultiArrayDataType::float32);
    // Strides 1 and 2 put element (i, j) at i + 2j, so storage holds 0, 3, 1, 4, 2, 5. Reading
    // must still give 0 to 5, which a plain copy of the buffer would not.
    MultiArray transposed({2, 3}, {1, 2}, MultiArrayDataType::float32);   // column-major storage
    MultiArray doubles({2, 3}, MultiArrayDataType::float64);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            for (MultiArray *array : {&contiguous, &transposed, &doubles})
                array->setValue({i, j}, 3 * i + j);
    for (const MultiArray *array : {&contiguous, &transposed, &doubles}) {
        EXPECT_EQ(readFloatValues(*array), (std::vector<float>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(readFloatValues(*array, 4), (std::vector<float>{0, 1, 2, 3}));
        EXPECT_TRUE(readFloatValues(*array, 0).empty());
    }
}

TEST(TensorOperations, StridesAndFlatIndices)
{
    EXPECT_TRUE(hasContiguousStrides({1, 4, 3}, {12, 3, 1}));
    EXPECT_TRUE(hasContiguousStrides({1, 4, 3}, {99, 3, 1}));   // size-1 dimensions may have any stride
    // The middle stride must equal the size of the last dimension, 3, and here it is 4. The next
    // line has more strides than dimensions.
    EXPECT_FALSE(hasContiguousStrides({1, 4, 3}, {12, 4, 1}));
    EXPECT_FALSE(hasContiguousStrides({4, 3}, {3, 1, 1}));
    // For shape 2, 3, 4 one step in the first dimension is 12 elements and one in the second is 4,
    // so 7 = 0 * 12 + 1 * 4 + 3. Index 23 is the last element, and a scalar shape gives an empty
    // index.
    EXPECT_EQ(rowMajorIndex(7, {2, 3, 4}), (TensorShape{0, 1, 3}));
    EXPECT_EQ(rowMajorIndex(23, {2, 3, 4}), (TensorShape{1, 2, 3}));
    EXPECT_EQ(rowMajorIndex(5, {}), TensorShape{});
}

TEST(TensorOperations, FittingAndCopying)
{
    EXPECT_EQ(fitLength({1, 2, 3}, 5), (std::vector<float>{1, 2, 3, 0, 0}));
    EXPECT_EQ(fitLength({1, 2, 3}, 2), (std::vector<float>{1, 2}));
    EXPECT_TRUE(fitLength({1, 2, 3}, 0).empty());

    MultiArray array = makeZeroMultiArray(3);
    EXPECT_EQ(array.shape(), (TensorShape{1, 3}));
    copyFloatsIntoMultiArray(array, {7, 8, 9, 10});
    EXPECT_EQ(readFloatValues(array), (std::vector<float>{7, 8, 9}));
    // Copying writes as many values as both sides have. The extra 10 was dropped above, and here 8
    // and 9 stay as they were, while fitLength fills with zeros. A caller that reuses an array has
    // to clear the rest itself.
    copyFloatsIntoMultiArray(array, {1});
    EXPECT_EQ(readFloatValues(array), (std::vector<float>{1, 8, 9}));
}

TEST(TensorOperations, ModelInputShapesListOnlyArrayInputs)
{
    // An input without a shape stands for one that is not an array, and it is left out instead of
    // being listed with an empty shape, which would read as a scalar.
    const auto shapes = modelInputShapes({{"input_ids", TensorShape{1, 128}}, {"speed", std::nullopt},
                                          {"ref_s", TensorShape{1, 256}}});
    EXPECT_EQ(shapes.size(), 2);
    EXPECT_EQ(shapes.value("input_ids"), (TensorShape{1, 128}));
    EXPECT_FALSE(shapes.contains("speed"));
}

TEST(TensorOperations, DurationAgreementWithinTolerance)
{
    // The limit is inclusive: a difference of 1.0 against 4.0 is exactly 25%. The three calls
    // after it show that a missing or zero duration on either side skips the comparison.
    EXPECT_NO_THROW(validateDurationAgreement("line-3", 4.0, 5.0, 0.25));
    EXPECT_NO_THROW(validateDurationAgreement("line-3", std::nullopt, 50.0, 0.25));
    EXPECT_NO_THROW(validateDurationAgreement("line-3", 0.0, 50.0, 0.25));
    EXPECT_NO_THROW(validateDurationAgreement("line-3", 4.0, 0.0, 0.25));
    try {
        validateDurationAgreement("line-3", 4.0, 5.5, 0.25);
        ADD_FAILURE();
    } catch (const PipelineValidationError &error) {
        EXPECT_EQ(error.description(),
                  "Config F duration mismatch for line-3: observed 5.50s vs canonical 4.00s exceeds 25% tolerance");
    }
    // The difference is measured against the first duration: 0.1 / 2.0 is the 5% limit, while 0.1
    // / 2.1 would be inside it. In doubles 2.1 - 2.0 comes out slightly above 0.1, and no
    // allowance is made for that, so it throws.
    EXPECT_THROW(validateDurationAgreement("x", 2.0, 2.1, 0.05), PipelineValidationError);
}

} // namespace
