/*
 * Passes reads, writes and edit gestures for one parameter between its users and the plug-in. A
 * write or a gesture goes out through the host callback, and listeners hear of it only when that
 * callback calls the matching On method, so changes made by the plug-in and by this object take
 * the same path. Bind supplies the effect, host and index that all of this relies on. The nested
 * description reads them through its owner.
 */
#include "pluginhost/vst2/CVSTHostParamAdapter.h"

#include "core/strings/ParamValueText.h"
#include "pluginhost/vst2/abi/VSTCalls.h"

#include <new>

namespace Morvo::Audio::VSTHost
{

using DataModel::Objects::IParamValueToText;

CVSTHostParamAdapter::CVSTParamInfoAdapter::CVSTParamInfoAdapter(const CVSTHostParamAdapter& owner)
    : m_owner(&owner), m_positionMapper(DataModel::Objects::kParamReal, 0.0, 1.0)
{
}

IParamValueToText& CVSTHostParamAdapter::CVSTParamInfoAdapter::GetValueToText() const
{
    // The description is its own text converter; the cast only satisfies the non-const return
    // type, as the conversion methods are const.
    return const_cast<CVSTParamInfoAdapter&>(*this);
}

void CVSTHostParamAdapter::CVSTParamInfoAdapter::ValueToText(double value, char** text) const
{
    if (!text)
        return;
    *text = nullptr;
    Abi::AEffect* effect = m_owner->GetEffect();
    if (!effect)
        return;
    // Unordered compares unequal, so a NaN never takes the plug-in's text.
    if (static_cast<double>(static_cast<float>(value)) == m_owner->GetValue())
    {
        // The plug-in is given an index but no value, so it can only describe what it holds now.
        // Narrowing to float first lets 0.1 match: the plug-in's float reads back as about
        // 0.1000000015, which differs from the double 0.1.
        char display[Abi::kVstTextBufferSize];
        Abi::GetText(effect, Abi::effGetParamDisplay, m_owner->GetIndex(), display);
        if (display[0] != 0)
        {
            *text = Core::CCharString(display).Duplicate();
            return;
        }
    }
    CoreUtilities::FormatParamValue(value, text, CoreUtilities::kParamTypeContinuous);
}

bool CVSTHostParamAdapter::CVSTParamInfoAdapter::TextToValue(const char* text, double* value) const
{
    return CoreUtilities::ParseParamValue(text, value, CoreUtilities::kParamTypeContinuous);
}

IParamValueToText* CVSTHostParamAdapter::CVSTParamInfoAdapter::Clone() const
{
    // The clone keeps a plain pointer to the same owner and must not outlive it.
    return new (std::nothrow) CVSTParamInfoAdapter(*m_owner);
}

void CVSTHostParamAdapter::CVSTParamInfoAdapter::Refresh()
{
    Abi::AEffect* effect = m_owner->GetEffect();
    if (!effect)
        return;
    char buffer[Abi::kVstTextBufferSize];
    Abi::GetText(effect, Abi::effGetParamName, m_owner->GetIndex(), buffer);
    m_name.Assign(buffer, false);
    Abi::GetText(effect, Abi::effGetParamLabel, m_owner->GetIndex(), buffer);
    m_unit.Assign(buffer, false);
}

CVSTHostParamAdapter::CVSTHostParamAdapter() : m_info(*this) {}

void CVSTHostParamAdapter::Bind(Abi::AEffect* effect, Abi::audioMasterCallback host, int index)
{
    m_effect = effect;
    m_host = host;
    m_index = index;
    // Must come last, since it reads the effect and index through the owner.
    m_info.Refresh();
}

double CVSTHostParamAdapter::GetValue() const
{
    return static_cast<double>(Abi::GetParameter(m_effect, m_index));
}

void CVSTHostParamAdapter::SetValue(double value)
{
    if (!m_effect)
        return;
    const auto wanted = static_cast<float>(value);
    // Unordered compares unequal: a NaN on either side is a change.
    if (Abi::GetParameter(m_effect, m_index) == wanted)
        return;
    // Set before reporting, so a listener that calls GetValue during the report reads the new
    // value.
    Abi::SetParameter(m_effect, m_index, wanted);
    // The host callback comes back to OnAutomate, which fires the event.
    if (m_host)
        m_host(m_effect, Abi::audioMasterAutomate, m_index, 0, nullptr, wanted);
}

void CVSTHostParamAdapter::BeginCapture()
{
    // The flag changes before the host is called, so a listener calling BeginCapture again returns
    // here instead of recursing.
    if (m_capturing.exchange(true, std::memory_order_relaxed))
        return;
    if (m_host)
        m_host(m_effect, Abi::audioMasterBeginEdit, m_index, 0, nullptr, 0.0f);
}

void CVSTHostParamAdapter::EndCapture()
{
    if (!m_capturing.exchange(false, std::memory_order_relaxed))
        return;
    if (m_host)
        m_host(m_effect, Abi::audioMasterEndEdit, m_index, 0, nullptr, 0.0f);
}

void CVSTHostParamAdapter::OnAutomate()
{
    m_valueChanged.Notify();
}

void CVSTHostParamAdapter::OnBeginEdit()
{
    // Also marks gestures the plug-in began itself, after which BeginCapture reports nothing until
    // an end clears the flag.
    m_capturing.store(true, std::memory_order_relaxed);
    m_captureBegun.Notify();
}

void CVSTHostParamAdapter::OnEndEdit()
{
    m_capturing.store(false, std::memory_order_relaxed);
    m_captureEnded.Notify();
}

void CVSTHostParamAdapter::SetPluginValue(double value)
{
    Abi::SetParameter(m_effect, m_index, static_cast<float>(value));
}

} // namespace Morvo::Audio::VSTHost
