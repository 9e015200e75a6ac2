/*
 * Describes the effect to the outside: its parameters, its private outputs, its display curves and
 * its bus layouts. The three lists are built on the first call of their function and handed out by
 * reference from then on, while BuildProcessInfo makes a new result for the channel count it is
 * given. Small helpers keep each table entry to one line by filling in the arguments that seldom
 * vary. Entries carry no index, so their place in a list is what tells them apart by number.
 */
#include "effect/core/VandrelCoreDescriptions.h"

#include "dsp/descriptions/CEnumToText.h"
#include "dsp/descriptions/CFunctionPositionMapper.h"
#include "dsp/descriptions/CLogPositionMapper.h"
#include "dsp/descriptions/CParamValueToText.h"
#include "math/functions/FunctionsLibrary.h"
#include "math/functions/TFunction.h"

#include <algorithm>
#include <vector>

namespace PluginsFilters::VandrelCoreDescriptions
{

using Morvo::Audio::DSP::CBusInfo;
using Morvo::Audio::DSP::CIOConfiguration;
using Morvo::Audio::DSP::CProcessInfo;
using namespace Morvo::DataModel::Objects;

namespace
{
// Returns a new object at each call, so no two parameters share a formatter.
CParamValueToText* Format(const char* format)
{
    return new CParamValueToText(format, false, "{value}");
}

// Maps 0 to max through a pair of functions, one for each direction, so changing one means
// changing the other. Clones are passed in place of the shared instances.
CFunctionPositionMapper* TimeMapper(double max)
{
    using Morvo::Math::FunctionsLibrary::NormExp3;
    using Morvo::Math::FunctionsLibrary::NormLog3;
    return new CFunctionPositionMapper(kParamReal, 0.0, max,
                                       Morvo::Math::TFunction<&NormExp3>::GetInstance()->Clone(),
                                       Morvo::Math::TFunction<&NormLog3>::GetInstance()->Clone());
}

CParamInfo Real(double min, double max, double def, const char* name, const char* unit = "",
                IParamValueToText* text = nullptr, IParamPositionMapper* mapper = nullptr)
{
    return CParamInfo(kParamReal, min, max, def, name, unit, "", text, mapper);
}

// The items stand for the whole numbers from min to max, so there must be max - min + 1 of them:
// Decimation, 0 to 8, has nine.
CParamInfo List(int type, double min, double max, double def, const char* name, const char* items)
{
    // The lower bound goes along with the items because a list need not begin at 0: Bit Depth
    // begins at 1, so "1 bit" belongs to 1.
    return CParamInfo(type, min, max, def, name, "", "", new CEnumToText(items, static_cast<int>(min)));
}

// 32 items for the values 1 to 32, with "Off" at 32, the default. The three literals join into one
// string, so each must end in a semicolon except the last, or two items would merge.
const char* const kBitDepths =
    "1 bit;2 bits;3 bits;4 bits;5 bits;6 bits;7 bits;8 bits;9 bits;10 bits;11 bits;12 bits;13 bits;"
    "14 bits;15 bits;16 bits;17 bits;18 bits;19 bits;20 bits;21 bits;22 bits;23 bits;24 bits;25 bits;"
    "26 bits;27 bits;28 bits;29 bits;30 bits;31 bits;Off";

// The side chain follows the main input in one run of channels. For 2 channels, main takes 0 and 1
// and the side chain 2 and 3, which makes four inputs and two outputs.
CIOConfiguration WithSideChain(int channels, const char* name)
{
    const CBusInfo inputs[] = {CBusInfo(channels, "", 0), CBusInfo(channels, "Side Chain", channels)};
    const CBusInfo outputs[] = {CBusInfo(channels, "", 0)};
    return CIOConfiguration(2 * channels, channels, name, nullptr, nullptr, 2, 1, inputs, outputs);
}
} // namespace

const ParamsList& Params()
{
    // A function-local static: the lambda runs once, even when several threads make the first call
    // together.
    static const ParamsList params = []
    {
        // Built ahead of the table because it needs setters called on it, which Format does not
        // offer.
        auto* frequencyText = new CParamValueToText("%.2f", true, "{value}");
        frequencyText->SetSignificantDigits(3);
        frequencyText->SetDropTrailingZeros(true);
        frequencyText->SetAddSpaceAfterValue(true);
        const CParamInfo list[] = {
            Real(0, 100, 0, "Dyn Range", "%", Format("%.0f")),
            Real(0, 500, 5, "Dyn Attack", "ms", Format("%.1f"), TimeMapper(500)),
            Real(0, 5000, 1000, "Dyn Release", "ms", Format("%.1f"), TimeMapper(5000)),
            Real(-100, 100, 0, "Dyn Attack Shape", "%", Format("%+.0f")),
            Real(-100, 100, 0, "Dyn Release Shape", "%", Format("%+.0f")),
            Real(0, 100, 0, "Dyn Threshold", "%", Format("%.0f")),
            Real(0, 100, 100, "Dyn Ceiling", "%", Format("%.0f")),
            List(kParamInteger, 0, 2, 0, "Oversample", "None;2x;4x"),
            Real(20, 22000, 20, "Shift Freq", "Hz", frequencyText, new CLogPositionMapper(kParamReal, 20, 22000)),
            CParamInfo(kParamInteger, 0, 100, 0, "Shift Amount", "", ""),
            Real(0, 1, 0, "X+ Down"),
            Real(0, 1, 0, "Y+ Down"),
            Real(0, 1, 1, "X+ Up"),
            Real(0, 1, 1, "Y+ Up"),
            Real(0, 1, 1, "Y+ Max"),
            Real(-1, 0, 0, "X- Down"),
            Real(-1, 0, 0, "Y- Down"),
            Real(-1, 0, -1, "X- Up"),
            Real(-1, 0, -1, "Y- Up"),
            Real(-1, 0, -1, "Y- Max"),
            List(kParamBoolean, 0, 1, 1, "Symmetric", "No;Yes"),
            Real(0, 100, 0, "Smooth", "%", Format("%.0f")),
            Real(0, 100, 0, "Rectify", "%", Format("%.0f")),
            List(kParamInteger, 1, 32, 32, "Bit Depth", kBitDepths),
            Real(0, 100, 100, "Shape Mix", "%", Format("%.0f")),
            Real(0, 11, 0, "Drive", "", Format("%.1f")),
            List(kParamInteger, 0, 8, 0, "Decimation", "None;2x;4x;8x;16x;32x;64x;128x;256x"),
            List(kParamInteger, 0, 6, 0, "Anti Alias", "None;Weak;Light;Normal;Medium;Strong;Full"),
            Real(0, 100, 100, "Mix", "%", Format("%.0f")),
        };
        // The size is taken from the array, so a new entry needs no count changed here.
        return ParamsList(static_cast<int>(std::size(list)), list);
    }();
    return params;
}

const ParamsList& PrivateOutputs()
{
    static const ParamsList outputs = []
    {
        const CParamInfo list[] = {Real(0, 100, 0, "Dyn Level", "%"), Real(0, 100, 0, "Dist Level", "%")};
        // The count is written out and must change together with the list.
        return ParamsList(2, list);
    }();
    return outputs;
}

const CurvesList& Curves()
{
    static const CurvesList curves = []
    {
        const CParamInfo time = Real(-0.2, 0, 0, "time", "s");
        const CParamInfo value = Real(-1, 1, 0, "value");
        // The range of value, but without a name; it serves both curves that plot counts over
        // sample values.
        const CParamInfo values = Real(-1, 1, 0, nullptr);
        const CParamInfo count = Real(0, 1, 0, "count");
        const CParamInfo in = Real(-1, 1, 0, "In");
        const CParamInfo out = Real(-1, 1, 0, "Out");
        const CCurveInfo list[] = {
            CCurveInfo("Input Waveform", "", time, value, nullptr),
            CCurveInfo("Input Values", "", values, count, nullptr),
            CCurveInfo("Response", "", in, out, nullptr),
            CCurveInfo("Full Response", "", in, out, nullptr),
            CCurveInfo("Output Values", "", values, count, nullptr),
        };
        // This 5 must match the number of entries above, since it is not derived from them.
        return CurvesList(5, list);
    }();
    return curves;
}

CProcessInfo BuildProcessInfo(int channels)
{
    // A negative count is treated as 0, which gives one layout with empty buses.
    channels = std::max(channels, 0);
    std::vector<CIOConfiguration> list;
    // For 2 channels the list holds the layouts for 1 and 2, so the main one appears in it again.
    // For 0 or 1 it stays empty and its size is passed as 0.
    if (channels > 1)
        for (int k = 1; k <= channels; ++k)
            list.push_back(WithSideChain(k, nullptr));
    return CProcessInfo(WithSideChain(channels, nullptr), static_cast<int>(list.size()), list.data(), -1);
}

} // namespace PluginsFilters::VandrelCoreDescriptions
