#pragma once

namespace Morvo::Math
{
class IFunction;
}

namespace Morvo::DataModel::Objects
{

// The response curves that shape a value brought into 0..1, from the
// strongest logarithmic (fine steps at the high end) through linear to the
// strongest exponential. Each is a function, used on the way out, and its
// inverse; both map 0 to 0 and 1 to 1. Codes 3 and 9 are the identity, like
// 6. The type is fixed: a curve written through a binding arrives
// unclamped, so every int must be a valid value.
enum EParamValueCurve : int
{
    kLog3 = 0,
    kLog2 = 1,
    kLog1 = 2,
    kLog0 = 3,
    kSquareRoot = 4,
    kLog = 5,
    kLinear = 6,
    kExp = 7,
    kSquare = 8,
    kExp0 = 9,
    kExp1 = 10,
    kExp2 = 11,
    kExp3 = 12,
};

inline constexpr int kParamValueCurveCount = 13;

// Display texts by code: the MIDI controller settings use the first table,
// the editor's settings panes the second.
extern const char* const kParamValueCurveTexts[kParamValueCurveCount];
extern const char* const kParamValueCurveSpeedTexts[kParamValueCurveCount];

// The curve a skin's "response_curve" word selects, compared exactly, letter
// case included; null or any other word gives kLinear.
EParamValueCurve ParamValueCurveFromSkinWord(const char* word);

// Writes both outputs with shared function objects that live until the
// program ends and are never owned by the caller. Codes outside 0..12 give
// the identity pair.
void GetResponseCurveFunctions(EParamValueCurve code, const Math::IFunction*& function,
                               const Math::IFunction*& inverse);

} // namespace Morvo::DataModel::Objects
