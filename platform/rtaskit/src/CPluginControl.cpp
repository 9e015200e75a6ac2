/*
 * Default behaviour for a control with a 32-bit integer value, read and written as plain decimal
 * text. CopyText is the shared way to fill a caller's buffer.
 */
#include "rtaskit/CPluginControl.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace RTASKit
{

CPluginControl::CPluginControl() = default;
CPluginControl::~CPluginControl() = default;

int32_t CPluginControl::GetControlValueAsHost() const
{
    return GetValue();
}

void CPluginControl::SetControlValueFromHost(int32_t)
{
}

int32_t CPluginControl::GetNumSteps() const
{
    return 1024;
}

ETextResult CPluginControl::HostValueFromText(const char* text, int32_t* L) const
{
    if (!text || !L || *text == '\0')
        return ETextResult::kUnparsable;
    char* end = nullptr;
    // strtoll sets errno on overflow but doesn't clear it on success, so a stale ERANGE would look
    // like a new one.
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0')
        return ETextResult::kUnparsable;
    // Clamps to the nearer end: "3000000000" stores INT32_MAX and returns kOutOfRange. The sign
    // test also holds after ERANGE, when strtoll returns its own extreme.
    if (errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) {
        *L = parsed < 0 ? INT32_MIN : INT32_MAX;
        return ETextResult::kOutOfRange;
    }
    *L = int32_t(parsed);
    return ETextResult::kParsed;
}

bool CPluginControl::AcceptsCharacter(char) const
{
    return true;
}

void CPluginControl::GetNameOfLength(int32_t len, char* buf) const
{
    CopyText("", len, buf);
}

int32_t CPluginControl::ReservedQueryA() const
{
    return 0;
}

int32_t CPluginControl::ReservedQueryB() const
{
    return 0;
}

bool CPluginControl::IsContinuous() const
{
    return true;
}

void CPluginControl::GetValueText(int32_t len, int32_t L, char* buf) const
{
    char text[16];
    std::snprintf(text, sizeof text, "%ld", long(L));
    CopyText(text, len, buf);
}

bool CPluginControl::IsAutomatable() const
{
    return true;
}

// The buffer must hold len + 1 bytes, as the terminator follows up to len characters: with len 3,
// "1024" becomes "102".
void CPluginControl::CopyText(const char* text, int32_t len, char* buf)
{
    if (!buf || len < 0)
        return;
    const size_t length = text ? std::strlen(text) : 0;
    const size_t count = length < size_t(len) ? length : size_t(len);
    if (count)
        std::memcpy(buf, text, count);
    buf[count] = '\0';
}

} // namespace RTASKit
