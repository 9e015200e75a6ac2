#pragma once

#include "rtaskit/RTASKitFwd.h"

#include <atomic>

namespace RTASKit
{

// A host control. The process owns it once added. The stored host value is
// atomic, so the host may read and write it from any thread; every path
// that changes it stores the value and then calls SetControlValueFromHost.
// Name and text buffers hold len + 1 bytes.
class CPluginControl
{
public:
    CPluginControl();
    virtual ~CPluginControl();
    CPluginControl(const CPluginControl&) = delete;
    CPluginControl& operator=(const CPluginControl&) = delete;

    // The stored host value, without a virtual call.
    void SetValue(int32_t L) { m_value.store(L, std::memory_order_relaxed); }
    int32_t GetValue() const { return m_value.load(std::memory_order_relaxed); }

    virtual FourCC GetID() const = 0;
    // Base: GetValue().
    virtual int32_t GetControlValueAsHost() const;
    // Called after every store; base: nothing more.
    virtual void SetControlValueFromHost(int32_t L);
    // Base: 1024.
    virtual int32_t GetNumSteps() const;
    // Base: a decimal integer; kOutOfRange (with L at the nearest end) beyond
    // the int32 range.
    virtual ETextResult HostValueFromText(const char* text, int32_t* L) const;
    // Base: true.
    virtual bool AcceptsCharacter(char c) const;
    // Base: an empty name.
    virtual void GetNameOfLength(int32_t len, char* buf) const;
    virtual int32_t ReservedQueryA() const;
    virtual int32_t ReservedQueryB() const;
    // Base: true.
    virtual bool IsContinuous() const;
    // Base: L in decimal, cut to len characters.
    virtual void GetValueText(int32_t len, int32_t L, char* buf) const;
    // Base: true.
    virtual bool IsAutomatable() const;

protected:
    // Copies at most len characters of text and a NUL into buf (len + 1 bytes).
    static void CopyText(const char* text, int32_t len, char* buf);

private:
    std::atomic<int32_t> m_value{0};
};

} // namespace RTASKit
