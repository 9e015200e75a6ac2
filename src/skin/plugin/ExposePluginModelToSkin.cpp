/*
 * Publishes a plug-in's values, parameters, curves, strings, surfaces, custom properties and MIDI
 * settings in a skin model under text ids such as "dsp.input0" or "midi.input0.cc". The entry
 * function packs its arguments into one context, exports the fixed values, then the indexed
 * families and last, if there is a controller, the MIDI objects. Sources are reached through
 * proxies that work with the model's timer provider. Apart from the holder of the last MIDI
 * message, an id is put to the optional exposure before its object is created. Input families and
 * MIDI settings also get listeners, through links that the model holds.
 */
#include "skin/plugin/ExposePluginModelToSkin.h"

#include "skin/plugin/CListenerLink.h"

#include "core/runtime/CDynamicObject.h"
#include "core/strings/CCharString.h"
#include "datamodel/binding/TCaptureValueWrapper.h"
#include "datamodel/objects/CCaptureParamTimerProxy.h"
#include "datamodel/proxies/TCaptureObjectTimerProxy.h"
#include "dsp/descriptions/CEnumToText.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/descriptions/CParamValueToText.h"
#include "dsp/io/IOConfigurationFunctions.h"
#include "dsp/io/IProcessInfo.h"
#include "plugin/midi/CConstMIDICCMessageTimerProxy.h"
#include "plugin/midi/IMIDIController.h"
#include "plugin/midi/MIDICCSettingBindings.h"
#include "plugin/object/IPluginGUIConnections.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"

#include <limits>
#include <string>
#include <type_traits>

namespace Morvo::Audio::Plugin
{

namespace PluginModelExport
{

using AppEngine::ISkinModel;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

// Room set aside for an id before formatting. A long one such as "dsp.private_output100.paused"
// takes 28 characters.
constexpr int kIdReserve = 50;
// The upper limit of a count when there is no process information to take a real one from.
constexpr int kUnboundedCount = std::numeric_limits<int>::max();

// What every step of one export shares.
struct SContext
{
    IPluginGUIConnections& connections;
    ISkinModel& model;
    // May be null, and then every id passes.
    AppEngine::ISkinModelExposure* exposure;
    // This command and the next may be null; Listen then makes no link for them.
    Core::ICommand* onValueChanged;
    Core::ICommand* onStateChanged;
    // Handed to the parameter proxies as their poll-source setting; curves, strings, surfaces and
    // properties do not receive it.
    bool forceUpdate;

    bool Passes(const char* id) const { return !exposure || exposure->IsExposed(id); }
    System::ITimerProvider* Timers() const { return model.GetTimerProvider(); }

    // The link is the model's to disconnect before it clears anything.
    void Listen(Core::IValueChangedEventProvider& object, Core::ICommand* command) const
    {
        // The link keeps the event and the command, not this context, so the context may end with
        // the export while the command must live as long as the connection.
        if (command)
            model.AddDisconnect(new CListenerLink(object.GetValueChangedEvent(), command), 1);
    }
};

// Every description starts as a real value with an empty range and empty
// texts; only the fields a row names change.
CParamInfo BlankInfo()
{
    return CParamInfo(DataModel::Objects::kParamReal, 0.0, 0.0, 0.0, "", "", "");
}

CParamInfo FixedInfo(const char* name, const char* unit, int type, double max)
{
    // Only the upper end of the range is set, so the lower end and the default stay at 0.
    CParamInfo info = BlankInfo();
    info.SetName(name);
    if (unit)
        info.SetUnit(unit);
    info.SetMax(max);
    info.SetType(type);
    return info;
}

std::string NameOf(const IConstParamInfo& param, const char* suffix)
{
    // A null name is read as empty, because building a std::string from a null pointer is
    // undefined. "Gain" with " CC" gives "Gain CC".
    return std::string(param.GetName() ? param.GetName() : "") + suffix;
}

// ---- the six fixed values

template <class T>
void ExportFixedValue(const SContext& context, const Core::TIConstValue<T>* value, const char* id,
                      const CParamInfo& info)
{
    // A value that the plug-in does not offer is left out of the model without affecting the
    // others.
    if (!value || !context.Passes(id))
        return;
    using Value = Core::TIConstValue<T>;
    using Wrapper = DataModel::TConstCaptureValueWrapper<Value, IConstParamInfo, CParamInfo, T>;
    // The wrapper only reads through its getter.
    auto* wrapper = new Wrapper(const_cast<Value*>(value), &Value::GetValue, value->GetValueChangedEvent(),
                                nullptr, nullptr);
    // The wrapper carries its own copy of the description, so the caller's temporary may end with
    // the call.
    wrapper->GetWrapperInfo().Copy(info);
    // Two objects go to the model: the wrapper by adoption, without an id, and the proxy that
    // reads through it, under the id.
    AppEngine::AdoptObject(context.model, wrapper);
    auto* proxy = new DataModel::Objects::CConstCaptureParamTimerProxy(wrapper, context.Timers());
    proxy->SetPollSource(context.forceUpdate);
    // The cast chooses the base class under which the proxy is registered, so AddObject sees that
    // kind and not the concrete proxy class.
    context.model.AddObject(id, static_cast<AppEngine::ParamKind::ConstTimerProxy*>(proxy), context.exposure,
                            1);
}

void ExportFixedValues(const SContext& context)
{
    const IPluginGUIConnections& plugin = context.connections;
    const DSP::IProcessInfo* process = plugin.GetProcessInfo();
    constexpr double kLargest = std::numeric_limits<double>::max();

    ExportFixedValue(context, plugin.GetSampleRate(), "dsp.sample_rate",
                     FixedInfo("Sample Rate", "Hz", DataModel::Objects::kParamReal, kLargest));
    ExportFixedValue(context, plugin.GetMaxBlockSize(), "dsp.max_block_size",
                     FixedInfo("Max Block Size", "samples", DataModel::Objects::kParamReal, kLargest));

    // These counts become the upper ends of the ranges. With two inputs in the process information
    // "dsp.connected_inputs_count" is described as 0 to 2; without it the largest int is used,
    // which a double holds exactly.
    const int inputs = process ? process->GetInputs().GetCount() : kUnboundedCount;
    const int outputs = process ? process->GetOutputs().GetCount() : kUnboundedCount;
    const int inputBuses = process ? DSP::GetMaxInputBusesCount(*process) : kUnboundedCount;
    const int outputBuses = process ? DSP::GetMaxOutputBusesCount(*process) : kUnboundedCount;
    constexpr int kInteger = DataModel::Objects::kParamInteger;
    ExportFixedValue(context, plugin.GetConnectedInputsCount(), "dsp.connected_inputs_count",
                     FixedInfo("Connected Audio Inputs", nullptr, kInteger, inputs));
    ExportFixedValue(context, plugin.GetConnectedOutputsCount(), "dsp.connected_outputs_count",
                     FixedInfo("Connected Audio Outputs", nullptr, kInteger, outputs));
    ExportFixedValue(context, plugin.GetInputBussesCount(), "dsp.input_busses_count",
                     FixedInfo("Audio Input Busses", nullptr, kInteger, inputBuses));
    ExportFixedValue(context, plugin.GetOutputBussesCount(), "dsp.output_busses_count",
                     FixedInfo("Audio Output Busses", nullptr, kInteger, outputBuses));
}

// ---- the indexed families

// A read-write boolean over the proxy's pause switch, described under its
// own id. PausedBase is the class that declares IsPaused and SetPaused.
template <class PausedBase>
void ExportPausedCompanion(const SContext& context, PausedBase* proxy, const Core::CCharString& itemId)
{
    Core::CCharString id;
    id.Reserve(kIdReserve, false);
    // For the item "dsp.input3" this gives "dsp.input3.paused".
    id.Format("%s.paused", itemId.GetString());
    // The companion is tested under its own id, so an exposure can publish an item without its
    // pause switch. The reverse cannot happen, because ExportFamily skips a hidden item before it
    // comes here.
    if (!context.Passes(id.GetString()))
        return;
    CParamInfo info = BlankInfo();
    info.SetName(id.GetString());
    info.SetMax(1.0);
    info.SetType(DataModel::Objects::kParamBoolean);
    // The wrapper calls IsPaused and SetPaused on the proxy itself, so writing the companion
    // pauses that one item and not its whole family. No listener is linked to it, so the switch
    // does not run the model's value or state commands.
    auto* companion =
        DataModel::CreateCaptureValueWrapper<PausedBase, IConstParamInfo, CParamInfo, bool, bool>(
            proxy, info, &PausedBase::IsPaused, &PausedBase::SetPaused, nullptr, nullptr, nullptr, nullptr,
            nullptr);
    context.model.AddObject(id.GetString(), companion, context.exposure, 1);
}

// One family: Proxy is built over each item and registered as Registered;
// PausedBase carries its pause switch. `listen` attaches the two model
// listeners (inputs only).
template <class Proxy, class Registered, class PausedBase, class Item>
void ExportFamily(const SContext& context, Containers::IVector<Item>* items, const char* pattern, bool listen)
{
    // A null collection means that the plug-in has no such family.
    if (!items)
        return;
    Core::CCharString id;
    id.Reserve(kIdReserve, false);
    // The count is read again for every item: a source may shrink meanwhile.
    for (int i = 0; i < items->GetCount(); ++i)
    {
        id.Format(pattern, i);
        // A hidden item still uses up its index: with "dsp.input1" hidden, the next item remains
        // "dsp.input2" and ids keep matching positions in the collection.
        if (!context.Passes(id.GetString()))
            continue;
        auto* proxy = new Proxy(&items->Get(i), context.Timers());
        // True for the read-only and the writable parameter proxy alike, as the writable one
        // derives from the read-only one. Being a compile-time test, it keeps the parameter-only
        // calls below out of the curve, string, surface and property versions of this template.
        constexpr bool kParam = std::is_base_of_v<DataModel::Objects::CConstCaptureParamTimerProxy, Proxy>;
        if constexpr (kParam)
            proxy->SetPollSource(context.forceUpdate);
        context.model.AddObject(id.GetString(), static_cast<Registered*>(proxy), context.exposure, 1);
        if (listen)
        {
            context.Listen(*proxy, context.onValueChanged);
            // A trigger parameter runs the value command but not the state command, so firing it
            // does not count as a change of state. Items that are not parameters leave this false
            // and get both commands.
            bool trigger = false;
            if constexpr (kParam)
                trigger = proxy->GetInfo().GetType() == DataModel::Objects::kParamTrigger;
            if (!trigger)
                context.Listen(*proxy, context.onStateChanged);
        }
        ExportPausedCompanion<PausedBase>(context, proxy, id);
    }
}

void ExportFamilies(const SContext& context)
{
    using namespace DataModel;
    using AppEngine::CurveKind;
    using AppEngine::CustomPropertyKind;
    using AppEngine::ParamKind;
    using AppEngine::StringKind;
    using AppEngine::SurfaceKind;
    using Objects::CCaptureParamTimerProxy;
    using Objects::CConstCaptureParamTimerProxy;
    const IPluginGUIConnections& plugin = context.connections;

    // Input families use the writable proxy and listen for changes; output families use the
    // read-only proxy and do not. The third template argument is the read-only class in both
    // cases, because that is where the pause switch is declared.
    ExportFamily<CCaptureParamTimerProxy, ParamKind::TimerProxy, CConstCaptureParamTimerProxy>(
        context, plugin.GetInputParams(), "dsp.input%d", true);
    ExportFamily<CConstCaptureParamTimerProxy, ParamKind::ConstTimerProxy, CConstCaptureParamTimerProxy>(
        context, plugin.GetOutputParams(), "dsp.output%d", false);
    ExportFamily<CConstCaptureParamTimerProxy, ParamKind::ConstTimerProxy, CConstCaptureParamTimerProxy>(
        context, plugin.GetPrivateOutputParams(), "dsp.private_output%d", false);
    ExportFamily<CCaptureCurveTimerProxy, CurveKind::TimerProxy, CConstCaptureCurveTimerProxy>(
        context, plugin.GetInputCurves(), "dsp.input_curve%d", true);
    ExportFamily<CConstCaptureCurveTimerProxy, CurveKind::ConstTimerProxy, CConstCaptureCurveTimerProxy>(
        context, plugin.GetOutputCurves(), "dsp.output_curve%d", false);
    ExportFamily<CCaptureStringTimerProxy, StringKind::TimerProxy, CConstCaptureStringTimerProxy>(
        context, plugin.GetInputStrings(), "dsp.input_string%d", true);
    ExportFamily<CConstCaptureStringTimerProxy, StringKind::ConstTimerProxy, CConstCaptureStringTimerProxy>(
        context, plugin.GetOutputStrings(), "dsp.output_string%d", false);
    ExportFamily<CCaptureSurfaceTimerProxy, SurfaceKind::TimerProxy, CConstCaptureSurfaceTimerProxy>(
        context, plugin.GetInputSurfaces(), "dsp.input_surface%d", true);
    ExportFamily<CConstCaptureSurfaceTimerProxy, SurfaceKind::ConstTimerProxy,
                 CConstCaptureSurfaceTimerProxy>(context, plugin.GetOutputSurfaces(), "dsp.output_surface%d",
                                                 false);
    ExportFamily<CCaptureCustomPropertyTimerProxy, CustomPropertyKind::TimerProxy,
                 CConstCaptureCustomPropertyTimerProxy>(context, plugin.GetInputCustomProperties(),
                                                        "dsp.input_property%d", true);
    ExportFamily<CConstCaptureCustomPropertyTimerProxy, CustomPropertyKind::ConstTimerProxy,
                 CConstCaptureCustomPropertyTimerProxy>(context, plugin.GetOutputCustomProperties(),
                                                        "dsp.output_property%d", false);
}

// ---- MIDI

void ExportLastMessage(const SContext& context, IMIDIController& midi)
{
    auto* proxy = new CConstMIDICCMessageTimerProxy(&midi.GetLastMessage(), context.Timers());
    // Adopted without an id, since a skin reaches it only through the holder and the bindings made
    // below.
    AppEngine::AdoptObject(context.model, proxy);
    // Only the refresh period is offered here, and every skin gets it.
    auto* holder = new Runtime::CDynamicObject();
    holder->AddRefreshTime(proxy, false);
    context.model.GetObjects().Add("midi.last_message", holder, 1);

    // Both bindings work on the one proxy made above, so they share its refresh period. Each is
    // created only if its id passes, which leaves nothing to free for a hidden one.
    if (context.Passes("midi.last_message.channel"))
        context.model.AddObject("midi.last_message.channel", CreateLastChannelBinding(proxy, false, true),
                                context.exposure, 1);
    if (context.Passes("midi.last_message.cc"))
        context.model.AddObject("midi.last_message.cc", CreateLastNumberBinding(proxy, true),
                                context.exposure, 1);
}

// The five fields of one setting, as descriptions named after the mapped
// parameter.
CParamInfo FieldInfo(int field, const IConstParamInfo& param)
{
    using DataModel::Objects::CEnumToText;
    using DataModel::Objects::CParamValueToText;
    // The order is shared by the switch below, the one in NewFieldBinding and the ids in
    // ExportSettings: 0 channel, 1 controller number, 2 minimum, 3 maximum, 4 enabled. A change to
    // one of these places must be made in all of them.
    static const char* const kSuffixes[] = {" Channel", " CC", " min", " max", " Enabled"};
    CParamInfo info = BlankInfo();
    switch (field)
    {
    case 0:
    case 1:
        // The channel runs from 0 to 16 and starts at 0, the controller number from 0 to 127 and
        // starts at 65. The lower end comes from the blank description.
        info.SetMax(field == 0 ? 16 : 127);
        info.SetDefault(field == 0 ? 0 : 65);
        info.SetType(DataModel::Objects::kParamInteger);
        // Both fields are whole numbers, so their text shows no decimals.
        info.SetValueToText(new CParamValueToText("%.0f", false, "{value}"), true);
        break;
    case 2:
    case 3:
        // The minimum and maximum are values of the mapped parameter, so they take over its whole
        // description, including range and unit. For a setting without a parameter this copies the
        // blank description.
        info.Copy(param);
        break;
    default:
        info.SetMax(1);
        info.SetType(DataModel::Objects::kParamBoolean);
        info.SetValueToText(new CEnumToText("Off;On", 0), true);
        break;
    }
    // Set after the switch, because Copy would otherwise put the parameter's plain name back.
    // Without a parameter the name is just the suffix.
    info.SetName(NameOf(param, kSuffixes[field]).c_str());
    return info;
}

// A new binding of one field of the setting; channel, number and switch
// may be notified from the thread that changes the setting.
DataModel::TICaptureObjectWrapper<double, IConstParamInfo>*
NewFieldBinding(int field, IMIDICCSetting* setting, const CParamInfo& info)
{
    using namespace MIDIBindings;
    // All five bindings of a setting get this same event, so a change of one field notifies the
    // bindings of the other four as well.
    Core::IEventProvider* changed = setting->GetChangedEvent();
    // Takes the binding in its concrete type. The int, double and bool bindings convert to the
    // common double interface on return, which lets ExportSettings treat the fields alike.
    auto make = [&](auto* binding)
    {
        binding->GetWrapperInfo().Copy(info);
        return binding;
    };
    switch (field)
    {
    case 0:
        return make(new MTIntSettingBinding(setting, &IMIDICCSetting::GetChannel, &IMIDICCSetting::SetChannel,
                                            nullptr, nullptr, changed, nullptr, nullptr));
    case 1:
        return make(new MTIntSettingBinding(setting, &IMIDICCSetting::GetNumber, &IMIDICCSetting::SetNumber,
                                            nullptr, nullptr, changed, nullptr, nullptr));
    case 2:
        return make(new DoubleSettingBinding(setting, &IMIDICCSetting::GetMin, &IMIDICCSetting::SetMin,
                                             nullptr, nullptr, changed, nullptr, nullptr));
    case 3:
        return make(new DoubleSettingBinding(setting, &IMIDICCSetting::GetMax, &IMIDICCSetting::SetMax,
                                             nullptr, nullptr, changed, nullptr, nullptr));
    default:
        return make(new MTBoolSettingBinding(setting, &IMIDICCSetting::IsMidiEnabled,
                                             &IMIDICCSetting::SetMidiEnabled, nullptr, nullptr, changed,
                                             nullptr, nullptr));
    }
}

template <class Params>
void ExportSettings(const SContext& context, Containers::IVector<IMIDICCSetting>& settings, Params* params,
                    const char* side, Core::ICommand* onSideChanged)
{
    static const char* const kFields[] = {"channel", "cc", "min", "max", "enabled"};
    Core::CCharString id;
    id.Reserve(kIdReserve, false);
    // A setting without its parameter is still published, unnamed.
    const CParamInfo unnamed = BlankInfo();
    for (int i = 0; i < settings.GetCount(); ++i)
    {
        IMIDICCSetting& setting = settings.Get(i);
        // Setting i belongs to parameter i. With three parameters and five settings, settings 3
        // and 4 use the blank description, as all of them do when the collection is null. The
        // blank one is declared outside the loop, so the reference stays valid.
        const IConstParamInfo& param = params && i < params->GetCount()
                                           ? params->Get(i).GetInfo()
                                           : static_cast<const IConstParamInfo&>(unnamed);
        for (int field = 0; field < 5; ++field)
        {
            // With side "input", setting 2 and field 1 this gives "midi.input2.cc".
            id.Format("midi.%s%d.%s", side, i, kFields[field]);
            if (!context.Passes(id.GetString()))
                continue;
            auto* binding = NewFieldBinding(field, &setting, FieldInfo(field, param));
            // As with the fixed values, the model adopts the binding and publishes the proxy built
            // over it.
            AppEngine::AdoptObject(context.model, binding);
            auto* proxy = new DataModel::Objects::CCaptureParamTimerProxy(binding, context.Timers());
            proxy->SetPollSource(context.forceUpdate);
            context.model.AddObject(id.GetString(), static_cast<AppEngine::ParamKind::TimerProxy*>(proxy),
                                    context.exposure, 1);
            // Input and output settings both report value and state changes, unlike the
            // parameters, where outputs have no listeners. The third command differs by side, so
            // the caller can tell which mapping was edited.
            context.Listen(*proxy, context.onValueChanged);
            context.Listen(*proxy, context.onStateChanged);
            context.Listen(*proxy, onSideChanged);
        }
    }
}

} // namespace PluginModelExport

void ExposePluginModelToSkin(IPluginGUIConnections* connections, AppEngine::ISkinModel* model,
                             AppEngine::ISkinModelExposure* exposure, Core::ICommand* onValueChanged,
                             Core::ICommand* onStateChanged, Core::ICommand* onMIDIInputSettingChanged,
                             Core::ICommand* onMIDIOutputSettingChanged, bool forceUpdate)
{
    using namespace PluginModelExport;
    // Every published object is refreshed on the model's timer.
    if (!connections || !model || !model->GetTimerProvider())
        return;
    // Holds references and borrowed pointers only, and is used just during this call.
    const SContext context{*connections, *model, exposure, onValueChanged, onStateChanged, forceUpdate};
    ExportFixedValues(context);
    ExportFamilies(context);
    IMIDIController* midi = connections->GetMIDIController();
    if (!midi)
        return;
    ExportLastMessage(context, *midi);
    // The parameters must come from the same side as the settings, since the two are paired by
    // index to name the fields and give their ranges.
    ExportSettings(context, midi->GetInputSettings(), connections->GetInputParams(), "input",
                   onMIDIInputSettingChanged);
    ExportSettings(context, midi->GetOutputSettings(), connections->GetOutputParams(), "output",
                   onMIDIOutputSettingChanged);
}

} // namespace Morvo::Audio::Plugin
