/*
 * Checks the two table functions that translate between a channel count with a variant and a stem
 * format number, in both directions and for input that has no stem.
 */
#include "rtaskit/StemFormats.h"

#include <gtest/gtest.h>

using namespace RTASKit;

TEST(StemFormatsTest, EverySupportedLayoutMapsBackToItsChannelCount)
{
    struct Row
    {
        int32_t channels, variant, stem;
    };
    // The variant separates layouts with equal channel counts: four channels give stem 3 or 4.
    // Zero channels pair with stem -1, which maps back to 0.
    const Row rows[] = {{0, 0, -1}, {1, 0, 0}, {2, 0, 1}, {3, 0, 2}, {4, 0, 3}, {4, 1, 4},
                        {5, 0, 5},  {6, 0, 6}, {6, 1, 7}, {7, 0, 8}, {7, 1, 9}, {8, 0, 10}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.channels << " channels, variant " << row.variant);
        EXPECT_EQ(StemFormatOfChannels(row.channels, row.variant), row.stem);
        EXPECT_EQ(ChannelsOfStemFormat(row.stem), row.channels);
    }
}

TEST(StemFormatsTest, LayoutsWithoutAStemAreUnsupported)
{
    EXPECT_EQ(StemFormatOfChannels(2, 1), kStemUnsupported);
    EXPECT_EQ(StemFormatOfChannels(4, 2), kStemUnsupported);
    EXPECT_EQ(StemFormatOfChannels(9, 0), kStemUnsupported);
    EXPECT_EQ(StemFormatOfChannels(-1, 0), kStemUnsupported);
    // A variant outside the known range answers -1, which is a different value from
    // kStemUnsupported: stem -1 maps back to 0 channels, kStemUnsupported to -1.
    EXPECT_EQ(StemFormatOfChannels(2, 3), -1);
    EXPECT_EQ(StemFormatOfChannels(2, -1), -1);
    EXPECT_EQ(ChannelsOfStemFormat(kStemUnsupported), -1);
    EXPECT_EQ(ChannelsOfStemFormat(11), -1);
}
