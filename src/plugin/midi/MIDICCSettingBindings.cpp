/*
 * Presents settings, the last message, plain values and parameters as double-valued bindings with
 * a description. Each creation function picks a wrapper type, gives it getter and setter pointers
 * and the events to follow, then copies a description into it. The bindings keep no value of their
 * own here: reads and writes are directed at the object passed in, which must outlive them.
 */
#include "plugin/midi/MIDICCSettingBindings.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Morvo::Audio::Plugin
{

namespace
{
using namespace MIDIBindings;
using DataModel::Objects::kParamBoolean;
using DataModel::Objects::kParamInteger;
using DataModel::Objects::kParamReal;

// Starts from a real-typed description with zero limits, then overwrites limits, default and type.
// Callers that need a name set it on the result.
CInfo Range(int type, double min, double max, double defaultValue)
{
    CInfo info(kParamReal, 0.0, 0.0, 0.0, "", "", "");
    info.SetMin(min);
    info.SetMax(max);
    info.SetDefault(defaultValue);
    info.SetType(type);
    return info;
}

// Null means the binding follows nothing. The setting is tested before its event is fetched, so a
// null setting gives a null source even when changes are to be followed.
Core::IEventProvider* Source(IMIDICCSetting* setting, bool followChanges)
{
    return followChanges && setting ? setting->GetChangedEvent() : nullptr;
}

// Shared by the setting bindings. The null arguments stand where CreateParamBinding passes the
// capture calls and the capture events, since a setting has neither. The Binding type must fit the
// getter and setter: int, bool, double or curve.
template <class Binding, class Getter, class Setter>
BindingPtr MakeSettingBinding(IMIDICCSetting* setting, const Info& info, Getter getter, Setter setter,
                              Core::IEventProvider* source)
{
    auto* binding = new Binding(setting, getter, setter, nullptr, nullptr, source, nullptr, nullptr);
    binding->GetWrapperInfo().Copy(info);
    return binding;
}

// A value held to its description's range: the output timer runs at no
// other rate. A NaN keeps the value.
class CBoundedDoubleValueBinding : public DoubleValueBinding
{
public:
    using DoubleValueBinding::DoubleValueBinding;
    void SetValue(double value) override
    {
        // Comparisons with a NaN are false, so the clamp below would let it through to the stored
        // value.
        if (std::isnan(value))
            return;
        const Info& info = this->GetInfo();
        // The limits come from the binding's own description. With 1..500, a written 0 is stored
        // as 1 and 900 as 500.
        DoubleValueBinding::SetValue(std::clamp(value, info.GetMin(), info.GetMax()));
    }
};

CInfo NamedCopy(const Info& param, const char* suffix)
{
    CInfo info(param);
    // A null name counts as empty, because std::string cannot be built from a null pointer. "Gain"
    // with " min" becomes "Gain min". The pointer handed to SetName is valid only until the end of
    // this statement.
    info.SetName((std::string(param.GetName() ? param.GetName() : "") + suffix).c_str());
    return info;
}
} // namespace

BindingPtr CreateMIDIEnabledBinding(IMIDICCSetting* setting, bool followChanges)
{
    return MakeSettingBinding<BoolSettingBinding>(
        setting, Range(kParamBoolean, 0, 1, 0), &IMIDICCSetting::IsMidiEnabled,
        &IMIDICCSetting::SetMidiEnabled, Source(setting, followChanges));
}

BindingPtr CreateAutomationEnabledBinding(IMIDICCSetting* setting, bool followChanges)
{
    return MakeSettingBinding<BoolSettingBinding>(
        setting, Range(kParamBoolean, 0, 1, 0), &IMIDICCSetting::IsAutomationEnabled,
        &IMIDICCSetting::SetAutomationEnabled, Source(setting, followChanges));
}

BindingPtr CreateChannelBinding(IMIDICCSetting* setting, bool outputSide, bool followChanges)
{
    // Channel 0 stands for any channel, which can match incoming messages but cannot be sent on,
    // so outputs begin at 1. The same number serves as the default: 0 for an input, 1 for an
    // output.
    const double first = outputSide ? 1 : 0;
    return MakeSettingBinding<IntSettingBinding>(setting, Range(kParamInteger, first, 16, first),
                                                 &IMIDICCSetting::GetChannel, &IMIDICCSetting::SetChannel,
                                                 Source(setting, followChanges));
}

BindingPtr CreateNumberBinding(IMIDICCSetting* setting, bool followChanges)
{
    // The default of 65 belongs to the description alone; a new CMIDICCSetting holds number 0.
    return MakeSettingBinding<IntSettingBinding>(setting, Range(kParamInteger, 0, 127, 65),
                                                 &IMIDICCSetting::GetNumber, &IMIDICCSetting::SetNumber,
                                                 Source(setting, followChanges));
}

BindingPtr CreateCurveBinding(IMIDICCSetting* setting, bool followChanges)
{
    // The curve is edited as its enum code, hence an integer row. The default is the code a new
    // CMIDICCSetting starts with.
    return MakeSettingBinding<CurveSettingBinding>(
        setting, Range(kParamInteger, 0, 12, DataModel::Objects::kLinear), &IMIDICCSetting::GetCurve,
        &IMIDICCSetting::SetCurve, Source(setting, followChanges));
}

BindingPtr CreateMinBinding(IMIDICCSetting* setting, const Info& param, bool followChanges)
{
    // Works on a copy because only the default differs from the parameter's description. For a
    // parameter of 20..20000 the default becomes 20, while the row keeps the whole range and is
    // not narrowed by the setting's current max.
    CInfo info(param);
    info.SetDefault(param.GetMin());
    return MakeSettingBinding<DoubleSettingBinding>(setting, info, &IMIDICCSetting::GetMin,
                                                    &IMIDICCSetting::SetMin, Source(setting, followChanges));
}

BindingPtr CreateMaxBinding(IMIDICCSetting* setting, const Info& param, bool followChanges)
{
    CInfo info(param);
    // For the same 20..20000 parameter the default is 20000, so the defaults of the two rows
    // together span the full range.
    info.SetDefault(param.GetMax());
    return MakeSettingBinding<DoubleSettingBinding>(setting, info, &IMIDICCSetting::GetMax,
                                                    &IMIDICCSetting::SetMax, Source(setting, followChanges));
}

BindingPtr CreateExportMinBinding(IMIDICCSetting* setting, const Info& param)
{
    // The suffix tells this row from the maximum's, whose description is otherwise the same.
    return MakeSettingBinding<DoubleSettingBinding>(setting, NamedCopy(param, " min"),
                                                    &IMIDICCSetting::GetMin, &IMIDICCSetting::SetMin,
                                                    Source(setting, true));
}

BindingPtr CreateExportMaxBinding(IMIDICCSetting* setting, const Info& param)
{
    return MakeSettingBinding<DoubleSettingBinding>(setting, NamedCopy(param, " max"),
                                                    &IMIDICCSetting::GetMax, &IMIDICCSetting::SetMax,
                                                    Source(setting, true));
}

BindingPtr CreateExportChannelBinding(IMIDICCSetting* setting)
{
    // There is no outputSide flag here: the range is 1..16 for inputs and outputs alike, so 0 for
    // any channel lies outside it.
    return MakeSettingBinding<MTIntSettingBinding>(setting, Range(kParamInteger, 1, 16, 1),
                                                   &IMIDICCSetting::GetChannel, &IMIDICCSetting::SetChannel,
                                                   Source(setting, true));
}

BindingPtr CreateExportNumberBinding(IMIDICCSetting* setting)
{
    return MakeSettingBinding<MTIntSettingBinding>(setting, Range(kParamInteger, 0, 127, 65),
                                                   &IMIDICCSetting::GetNumber, &IMIDICCSetting::SetNumber,
                                                   Source(setting, true));
}

BindingPtr CreateExportMIDIEnabledBinding(IMIDICCSetting* setting)
{
    return MakeSettingBinding<MTBoolSettingBinding>(setting, Range(kParamBoolean, 0, 1, 0),
                                                    &IMIDICCSetting::IsMidiEnabled,
                                                    &IMIDICCSetting::SetMidiEnabled, Source(setting, true));
}

ConstBindingPtr CreateLastChannelBinding(const IConstMIDICCMessage* message, bool outputSide, bool exportForm)
{
    // Only an input row outside the export starts at 0; the lower end is the default as well.
    const double first = outputSide || exportForm ? 1 : 0;
    CInfo info = Range(kParamInteger, first, 16, first);
    if (exportForm)
        info.SetName("Channel");
    // The wrapper never writes through a read-only binding.
    auto* object = const_cast<IConstMIDICCMessage*>(message);
    // A null message is accepted here: its event is fetched only when there is a message. The
    // read-only wrapper takes a getter and three event slots, with no setter or capture calls.
    auto* binding = new MessageBinding(object, &IConstMIDICCMessage::GetChannel,
                                       message ? message->GetChangedEvent() : nullptr, nullptr, nullptr);
    binding->GetWrapperInfo().Copy(info);
    return binding;
}

ConstBindingPtr CreateLastNumberBinding(const IConstMIDICCMessage* message, bool exportForm)
{
    // The default is 0, not the 65 of the setting's number row, as this row shows what arrived and
    // is not edited.
    CInfo info = Range(kParamInteger, 0, 127, 0);
    if (exportForm)
        info.SetName("CC");
    auto* object = const_cast<IConstMIDICCMessage*>(message);
    auto* binding = new MessageBinding(object, &IConstMIDICCMessage::GetNumber,
                                       message ? message->GetChangedEvent() : nullptr, nullptr, nullptr);
    binding->GetWrapperInfo().Copy(info);
    return binding;
}

BindingPtr CreateUseGlobalBinding(BoolValue* flag)
{
    auto* binding = new BoolValueBinding(flag, &BoolValue::GetValue, &BoolValue::SetValue, nullptr, nullptr,
                                         nullptr, nullptr, nullptr);
    binding->GetWrapperInfo().Copy(Range(kParamBoolean, 0, 1, 0));
    return binding;
}

BindingPtr CreateRefreshRateBinding(DoubleValue* rate)
{
    // The bounded wrapper reads its limits from the description copied in below, so that copy must
    // be made before the first SetValue.
    auto* binding = new CBoundedDoubleValueBinding(rate, &DoubleValue::GetValue, &DoubleValue::SetValue,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr);
    binding->GetWrapperInfo().Copy(Range(kParamReal, 1, 500, 20));
    return binding;
}

BindingPtr CreateParamBinding(Param* param)
{
    // The parameter is dereferenced at once and must not be null, unlike a setting or message
    // above. It is the one source here with capture, so the begin and end calls and their events
    // are passed too.
    auto* binding = new ParamBinding(param, &Param::GetValue, &Param::SetValue, &Param::BeginCapture,
                                     &Param::EndCapture, param->GetValueChangedEvent(),
                                     param->GetBeginCaptureEvent(), param->GetEndCaptureEvent());
    binding->GetWrapperInfo().Copy(param->GetInfo());
    return binding;
}

} // namespace Morvo::Audio::Plugin
