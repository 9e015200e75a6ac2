#pragma once

#include "pluginhost/vst3/abi/FUnknown.h"

namespace Morvo::Core
{
class CCharString;
}

namespace Morvo::Audio::VST3Host
{

// A class id with its text form: 32 hexadecimal digits, no braces or
// dashes, first part first.
class FUID
{
public:
    FUID() = default;
    explicit FUID(const ABI::TUID& id) : m_id(id) {}

    const ABI::TUID& GetTUID() const { return m_id; }
    bool IsZero() const { return m_id == ABI::TUID{}; }
    // Uppercase digits.
    void ToString(Core::CCharString& text) const;
    // Accepts exactly 32 hexadecimal digits in either case; anything else
    // answers false and keeps the id.
    bool FromString(const char* text);

    bool operator==(const FUID&) const = default;

private:
    ABI::TUID m_id{};
};

} // namespace Morvo::Audio::VST3Host
