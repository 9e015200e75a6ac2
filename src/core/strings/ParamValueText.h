#pragma once

namespace Morvo::Core
{
class CCharString;
}

namespace Morvo::CoreUtilities
{

// Parameter value types as stored in parameter descriptions.
enum EParamValueType
{
    kParamTypeBoolean = 0,
    kParamTypeInteger = 1,
    kParamTypeContinuous = 2,
    // A second two-state kind, handled like kParamTypeBoolean.
    kParamTypeTwoState = 3,
};

// Assigns the decimal text of *value to target (Assign with `shrink`); a null
// value leaves the target unchanged.
void IntToString(const int* value, Core::CCharString& target, bool shrink);

// Boolean kinds snap to max when value - min is strictly above half the range,
// else to min; integers round half away from zero; other types pass through.
double RoundParamValue(double value, double min, double max, int type);

// Reads a value of the given type (types above 3 and below 0 read as
// continuous). Boolean kinds read a base-10 integer or one of the exact words
// "true", "yes" (1) and "false", "no" (0). True, with *value stored, when
// something was read; otherwise false and *value untouched.
bool ParseParamValue(const char* text, double* value, int type);

// "%.0f" for the boolean and integer kinds, "%.2f" for any other type, in the
// classic locale. *out receives a new[] text that the caller delete[]s.
void FormatParamValue(double value, char** out, int type);

} // namespace Morvo::CoreUtilities
