/*
 * Builds lists of presets from arrays and checks their counts, contents and copies. A list keeps
 * its own preset objects, and its plain count covers the presets of type 0 only.
 */
#include "dsp/descriptions/CLegacyPresets.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Morvo::Audio::DSP;

TEST(CLegacyPresetsTest, PlainCountLeavesOutOtherTypes)
{
    const double values[] = {1.0, 0.0, 1.0};
    const CParamsValues vector(3, values);
    // The types are 0, 1 and 0, so the count is 3 and the plain count 2. A missing name stays
    // null.
    const CLegacyPreset presets[] = {
        CLegacyPreset(0, vector, "One", nullptr),
        CLegacyPreset(1, vector, "Random", "text"),
        CLegacyPreset(0, vector, nullptr, nullptr),
    };
    CLegacyPresets list(3, presets);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetPlainCount(), 2);
    EXPECT_STREQ(list.Get(0).GetName(), "One");
    EXPECT_STREQ(list.Get(1).GetText(), "text");
    EXPECT_EQ(list.Get(2).GetName(), nullptr);
    EXPECT_EQ(list.Get(1).GetValues().GetCount(), 3);
    EXPECT_EQ(list.Get(1).GetValues().GetValue(2), 1.0);

    CLegacyPresets copy(static_cast<const ILegacyPresets&>(list));
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(copy.GetPlainCount(), 2);
    // The copied list holds its own presets, at other addresses.
    EXPECT_NE(&copy.Get(0), &list.Get(0));
    EXPECT_STREQ(copy.Get(0).GetName(), "One");
}

TEST(CLegacyPresetsTest, ACountWithoutRecordsIsAnEmptyList)
{
    // The null array overrides the stated count of 2.
    const CLegacyPresets noArray(2, nullptr);
    EXPECT_EQ(noArray.GetCount(), 0);
    EXPECT_EQ(noArray.GetPlainCount(), 0);
    const CLegacyPresets none;
    EXPECT_EQ(none.GetCount(), 0);
}

TEST(CLegacyPresetsTest, PresetTextsPassedBackSurvive)
{
    CLegacyPreset preset(2, CParamsValues(1), "Name", "Text");
    // The argument points into the preset itself, so the setter must copy the text before freeing
    // the old one.
    preset.SetName(preset.GetName());
    preset.SetText(preset.GetText());
    EXPECT_STREQ(preset.GetName(), "Name");
    EXPECT_STREQ(preset.GetText(), "Text");
    preset.SetName(nullptr);
    EXPECT_EQ(preset.GetName(), nullptr);
    CLegacyPreset copy(preset);
    EXPECT_EQ(copy.GetType(), 2);
    EXPECT_STREQ(copy.GetText(), "Text");
}
