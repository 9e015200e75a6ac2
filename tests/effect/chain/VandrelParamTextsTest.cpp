/*
 * Sends the shown text of each parameter of the stereo effect through a round trip at eleven
 * positions.
 */
#include "../../dsp/DescriptionTestSupport.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "dsp/descriptions/IParamPositionMapper.h"
#include "dsp/descriptions/IParamValueToText.h"
#include "effect/chain/CVandrel.h"

#include <gtest/gtest.h>

#include <string>

using DspTests::TextOf;

// Hosts and skins type back the texts the effect shows, so each must read as
// a value that shows the same text again.
TEST(VandrelParamTexts, EveryShownTextReadsBackToItself)
{
    const double positions[] = {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
    const PluginsFilters::CStereoVandrel effect;
    const auto& params = effect.GetParamsInfo();
    // Without this an empty list would pass with nothing checked.
    ASSERT_GT(params.GetCount(), 0);
    for (int i = 0; i < params.GetCount(); ++i)
    {
        const auto& info = params.Get(i);
        const auto& converter = info.GetValueToText();
        for (const double position : positions)
        {
            // Each parameter's own mapper turns the position into a value, so the samples span its
            // range whatever its scale.
            const std::string text = TextOf(converter, info.GetPositionMapper().PositionToValue(position));
            SCOPED_TRACE(testing::Message()
                         << info.GetName() << " at " << position << ": \"" << text << "\"");
            double value = 0.0;
            ASSERT_TRUE(converter.TextToValue(text.c_str(), &value));
            // Texts are compared instead of values because display may round: 0.333 shown as
            // "0.33" reads back as 0.33, which shows as "0.33" again.
            EXPECT_EQ(TextOf(converter, value), text);
        }
    }
}
