#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TValue.h"
#include "core/threads/CMTEventProvider.h"
#include "datamodel/binding/TCaptureValueWrapper.h"
#include "datamodel/objects/CCaptureParam.h"
#include "plugin/midi/IMIDICCMessage.h"
#include "plugin/midi/IMIDICCSetting.h"

namespace Morvo::Audio::Plugin
{

// The capture-value wrappers through which the editor's panes, the control
// setup window and the model export edit MIDI mappings and plain settings.
namespace MIDIBindings
{
using Info = DataModel::Objects::IConstParamInfo;
using CInfo = DataModel::Objects::CParamInfo;
using Curve = DataModel::Objects::EParamValueCurve;
using Events = Core::CEventProvider;
using DoubleValue = Core::TValue<double, Events>;
using BoolValue = Core::TValue<bool, Events>;
using Param = DataModel::Objects::CCaptureParam;

using ConstDoubleValueBinding =
    DataModel::TConstCaptureValueWrapper<DoubleValue, Info, CInfo, double, Events>;
using DoubleValueBinding = DataModel::TCaptureValueWrapper<DoubleValue, Info, CInfo, double, double, Events>;
using ConstBoolValueBinding = DataModel::TConstCaptureValueWrapper<BoolValue, Info, CInfo, bool, Events>;
using BoolValueBinding = DataModel::TCaptureValueWrapper<BoolValue, Info, CInfo, bool, bool, Events>;
using ConstParamBinding = DataModel::TConstCaptureValueWrapper<Param, Info, CInfo, double, Events>;
using ParamBinding = DataModel::TCaptureValueWrapper<Param, Info, CInfo, double, double, Events>;
using ConstIntSettingBinding = DataModel::TConstCaptureValueWrapper<IMIDICCSetting, Info, CInfo, int, Events>;
using IntSettingBinding = DataModel::TCaptureValueWrapper<IMIDICCSetting, Info, CInfo, int, int, Events>;
using ConstDoubleSettingBinding =
    DataModel::TConstCaptureValueWrapper<IMIDICCSetting, Info, CInfo, double, Events>;
using DoubleSettingBinding =
    DataModel::TCaptureValueWrapper<IMIDICCSetting, Info, CInfo, double, double, Events>;
// The setting's curve setter takes the code itself; any written whole number
// reaches it unclamped.
using ConstCurveSettingBinding =
    DataModel::TConstCaptureValueWrapper<IMIDICCSetting, Info, CInfo, Curve, Events>;
using CurveSettingBinding =
    DataModel::TCaptureValueWrapper<IMIDICCSetting, Info, CInfo, Curve, Curve, Events>;
using ConstBoolSettingBinding =
    DataModel::TConstCaptureValueWrapper<IMIDICCSetting, Info, CInfo, bool, Events>;
using BoolSettingBinding = DataModel::TCaptureValueWrapper<IMIDICCSetting, Info, CInfo, bool, bool, Events>;
using MessageBinding = DataModel::TConstCaptureValueWrapper<IConstMIDICCMessage, Info, CInfo, int, Events>;

// The model export's variants, whose listeners may run on the audio thread.
using MTIntSettingBinding =
    DataModel::TCaptureValueWrapper<IMIDICCSetting, Info, CInfo, int, int, System::CMTEventProvider>;
using MTBoolSettingBinding =
    DataModel::TCaptureValueWrapper<IMIDICCSetting, Info, CInfo, bool, bool, System::CMTEventProvider>;
} // namespace MIDIBindings

using BindingPtr = DataModel::TICaptureObjectWrapper<double, DataModel::Objects::IConstParamInfo>*;
using ConstBindingPtr = DataModel::TIConstCaptureObjectWrapper<double, DataModel::Objects::IConstParamInfo>*;

// One creation function per binding in use; each returns a new binding that
// the caller owns, with the row's description copied in. `followChanges`
// makes the binding listen to the setting's changed event (the setup window
// and the export do, the panes do not). `outputSide` is the flag of output
// mappings: channel 1..16 instead of 0..16.
BindingPtr CreateMIDIEnabledBinding(IMIDICCSetting* setting, bool followChanges);
BindingPtr CreateAutomationEnabledBinding(IMIDICCSetting* setting, bool followChanges);
BindingPtr CreateChannelBinding(IMIDICCSetting* setting, bool outputSide, bool followChanges);
BindingPtr CreateNumberBinding(IMIDICCSetting* setting, bool followChanges);
BindingPtr CreateCurveBinding(IMIDICCSetting* setting, bool followChanges);
// The minimum and maximum take a copy of the mapped parameter's description
// with its own minimum or maximum as default.
BindingPtr CreateMinBinding(IMIDICCSetting* setting, const DataModel::Objects::IConstParamInfo& param,
                            bool followChanges);
BindingPtr CreateMaxBinding(IMIDICCSetting* setting, const DataModel::Objects::IConstParamInfo& param,
                            bool followChanges);
// The export's forms: the parameter's default kept, named "<name> min" or
// "<name> max", always following the setting.
BindingPtr CreateExportMinBinding(IMIDICCSetting* setting, const DataModel::Objects::IConstParamInfo& param);
BindingPtr CreateExportMaxBinding(IMIDICCSetting* setting, const DataModel::Objects::IConstParamInfo& param);
// The export's channel (1..16), controller number and MIDI switch, safe to
// notify from the thread that changes the setting.
BindingPtr CreateExportChannelBinding(IMIDICCSetting* setting);
BindingPtr CreateExportNumberBinding(IMIDICCSetting* setting);
BindingPtr CreateExportMIDIEnabledBinding(IMIDICCSetting* setting);

// The last message's channel and controller, read-only. `exportForm` gives
// the export's descriptions ("Channel" 1..16, "CC").
ConstBindingPtr CreateLastChannelBinding(const IConstMIDICCMessage* message, bool outputSide,
                                         bool exportForm);
ConstBindingPtr CreateLastNumberBinding(const IConstMIDICCMessage* message, bool exportForm);

// Plain settings: a use-global flag (0..1) and a refresh rate (1..500 Hz,
// default 20, held to that range; a NaN is not taken), neither following
// its holder.
BindingPtr CreateUseGlobalBinding(MIDIBindings::BoolValue* flag);
BindingPtr CreateRefreshRateBinding(MIDIBindings::DoubleValue* rate);
// A parameter of a pane, with its own description, capture and events.
BindingPtr CreateParamBinding(MIDIBindings::Param* param);

} // namespace Morvo::Audio::Plugin
