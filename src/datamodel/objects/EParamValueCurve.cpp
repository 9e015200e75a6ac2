/*
 * Turns response curve codes into what the program shows and computes with: display texts, the
 * code for a skin's word, and a pair of shared function objects. The enum value ties these
 * together, since it indexes both text tables directly and selects the case in the switch. Unknown
 * input ends in the linear curve on both lookup paths.
 */
#include "datamodel/objects/EParamValueCurve.h"

#include "math/functions/TFunction.h"

#include <cstring>

namespace Morvo::DataModel::Objects
{

namespace Library = Math::FunctionsLibrary;

// The position is the code, so both tables must follow the enum's order: entry 4 is the text of
// kSquareRoot. A missing entry at the end would compile and leave a null pointer.
const char* const kParamValueCurveTexts[kParamValueCurveCount] = {
    "Log3", "Log2",   "Log1", "Log0", "Square Root", "Log",  "Linear",
    "Exp",  "Square", "Exp0", "Exp1", "Exp2",        "Exp3",
};

const char* const kParamValueCurveSpeedTexts[kParamValueCurveCount] = {
    "Fast 5", "Fast 4", "Fast 3", "Fast 2", "Fast 1", "Fast",   "Linear",
    "Slow",   "Slow 1", "Slow 2", "Slow 3", "Slow 4", "Slow 5",
};

namespace
{
struct SkinWord
{
    const char* word;
    EParamValueCurve code;
};

// Codes 3, 6 and 9 have no word of their own.
const SkinWord kSkinWords[] = {
    {"log3", kLog3}, {"log2", kLog2}, {"log1", kLog1},     {"square_root", kSquareRoot},
    {"log", kLog},   {"exp", kExp},   {"square", kSquare}, {"exp1", kExp1},
    {"exp2", kExp2}, {"exp3", kExp3},
};

// The function is a template argument, so each one names its own TFunction class, and asking twice
// for the same one reaches the same instance.
template <Math::UnaryLibraryFunction F>
const Math::IFunction* Shared()
{
    return Math::TFunction<F>::GetInstance();
}
} // namespace

EParamValueCurve ParamValueCurveFromSkinWord(const char* word)
{
    // A null word skips the search, as strcmp must not be given one. "log0" matches no entry and
    // so comes out as kLinear, not kLog0.
    if (word)
        for (const SkinWord& entry : kSkinWords)
            if (std::strcmp(entry.word, word) == 0)
                return entry.code;
    return kLinear;
}

void GetResponseCurveFunctions(EParamValueCurve code, const Math::IFunction*& function,
                               const Math::IFunction*& inverse)
{
    // The pairs mirror around kLinear: code c and code 12 - c hold the same two functions swapped.
    // kLog2 (1) goes out through NormLog2 and back through NormExp2, kExp2 (11) the other way
    // round. A change to one case needs the same change in its mirror.
    switch (code)
    {
    case kLog3:
        function = Shared<&Library::NormLog3>();
        inverse = Shared<&Library::NormExp3>();
        break;
    case kLog2:
        function = Shared<&Library::NormLog2>();
        inverse = Shared<&Library::NormExp2>();
        break;
    case kLog1:
        function = Shared<&Library::NormLog1>();
        inverse = Shared<&Library::NormExp1>();
        break;
    case kSquareRoot:
        function = Shared<&Library::SquareRoot>();
        inverse = Shared<&Library::Square>();
        break;
    case kLog:
        function = Shared<&Library::NormLog>();
        inverse = Shared<&Library::NormExp>();
        break;
    case kExp:
        function = Shared<&Library::NormExp>();
        inverse = Shared<&Library::NormLog>();
        break;
    case kSquare:
        function = Shared<&Library::Square>();
        inverse = Shared<&Library::SquareRoot>();
        break;
    case kExp1:
        function = Shared<&Library::NormExp1>();
        inverse = Shared<&Library::NormLog1>();
        break;
    case kExp2:
        function = Shared<&Library::NormExp2>();
        inverse = Shared<&Library::NormLog2>();
        break;
    case kExp3:
        function = Shared<&Library::NormExp3>();
        inverse = Shared<&Library::NormLog3>();
        break;
    default:
        // kLog0, kLinear, kExp0 and any code out of range.
        function = Shared<&Library::Identity>();
        // The identity undoes itself, so one object serves as both outputs.
        inverse = function;
        break;
    }
}

} // namespace Morvo::DataModel::Objects
