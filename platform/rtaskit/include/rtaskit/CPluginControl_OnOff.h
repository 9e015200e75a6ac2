#pragma once

#include "rtaskit/CPluginControl.h"

#include <string>

namespace RTASKit
{

// A two-state control: on when the host value is above 0. Its names are
// '\n'-separated lines, longest first; null texts mean "Off" and "On".
class CPluginControl_OnOff : public CPluginControl
{
public:
    CPluginControl_OnOff(FourCC id, const char* names, bool defaultOn, bool automatable, const char* offText,
                         const char* onText);

    FourCC GetID() const override;
    int32_t GetNumSteps() const override;
    // on, off, 1 and 0 in any case give INT32_MAX and INT32_MIN.
    ETextResult HostValueFromText(const char* text, int32_t* L) const override;
    // The first line that fits the length; the last line cut when none fits.
    void GetNameOfLength(int32_t len, char* buf) const override;
    bool IsContinuous() const override;
    void GetValueText(int32_t len, int32_t L, char* buf) const override;
    bool IsAutomatable() const override;

private:
    FourCC m_id;
    std::string m_names;
    bool m_automatable;
    std::string m_offText;
    std::string m_onText;
};

} // namespace RTASKit
