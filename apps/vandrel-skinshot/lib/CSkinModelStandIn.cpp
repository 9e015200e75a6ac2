/*
 * Fills a skin model with a plug-in's live parameters, curves and preset name, so that a skin
 * loads with no editor behind it. SourcesOf gathers borrowed pointers from the plug-in's
 * connections, and CSkinModelStandIn keeps them for all later work. Load drives the rest in a
 * fixed order: constants, the pre-parse, Publish for what the skin refers to, then the widget's
 * creation. Publish and GetIds build their ids separately from the same sources, so a new kind of
 * object has to be added to both.
 */
#include "CSkinModelStandIn.h"

#include "datamodel/binding/CAction.h"
#include "datamodel/binding/TICaptureObjectWrapper.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/proxies/TConstCaptureObjectTimerProxy.h"
#include "dsp/descriptions/IConstProductInfo.h"
#include "elements/CGUISkinWidget.h"
#include "elements/CSkinUIFactory.h"
#include "plugin/presets/IPresetsManager.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"

#include <memory>
#include <string>

namespace VandrelSkinshot
{

using namespace Morvo;

namespace
{

// A plug-in input parameter published as a writable model parameter: every
// call goes to the parameter itself.
class CInputParamWrapper
    : public DataModel::TICaptureObjectWrapper<double, DataModel::Objects::IConstParamInfo>
{
public:
    explicit CInputParamWrapper(DataModel::ICaptureParam& param) : m_param(param) {}

    const DataModel::Objects::IConstParamInfo& GetInfo() const override { return m_param.GetInfo(); }
    double GetValue() const override { return m_param.GetValue(); }
    void SetValue(double value) override { m_param.SetValue(value); }
    Core::IEventProvider* GetValueChangedEvent() const override { return m_param.GetValueChangedEvent(); }
    void BeginCapture() override { m_param.BeginCapture(); }
    void EndCapture() override { m_param.EndCapture(); }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return m_param.GetBeginCaptureEvent(); }
    Core::IEventProvider* GetEndCaptureEvent() const override { return m_param.GetEndCaptureEvent(); }
    bool IsCapturing() const override { return m_param.IsCapturing(); }
    // The parameter outlives the model: nothing to let go of.
    void Disconnect() override {}

private:
    // Borrowed: destroying the wrapper leaves the parameter as it is, and the parameter has to
    // live as long as the wrapper.
    DataModel::ICaptureParam& m_param;
};

using CurveProxy =
    DataModel::TConstCaptureObjectTimerProxy<const Math::IFunction&, DataModel::Objects::IConstCurveInfo>;

// The index counts from zero and is not padded: "dsp.input" with 3 gives "dsp.input3".
std::string Indexed(const char* prefix, size_t index)
{
    return prefix + std::to_string(index);
}

// Asked before an object is made, so nothing is allocated for an id the skin does not refer to.
bool IsWanted(AppEngine::ISkinModelExposure* referenced, const std::string& id)
{
    return !referenced || referenced->IsExposed(id.c_str());
}

} // namespace

// Keeps the order of the plug-in's lists, so position i in a vector is index i in the plug-in; the
// "dsp." ids and the --set option both count on that. A list the plug-in does not have is skipped
// and its vector stays empty, which later gives a count of 0 and no ids.
SStandInSources SourcesOf(const Audio::Plugin::IPluginGUIConnections& connections)
{
    SStandInSources sources;
    sources.productInfo = connections.GetProductInfo();
    if (auto* inputs = connections.GetInputParams())
        for (int i = 0; i < inputs->GetCount(); ++i)
            sources.inputs.push_back(&inputs->Get(i));
    if (auto* outputs = connections.GetPrivateOutputParams())
        for (int i = 0; i < outputs->GetCount(); ++i)
            sources.privateOutputs.push_back(&outputs->Get(i));
    if (auto* curves = connections.GetOutputCurves())
        for (int i = 0; i < curves->GetCount(); ++i)
            sources.outputCurves.push_back(&curves->Get(i));
    if (const Audio::Plugin::IPresetsManager* presets = connections.GetPresetsManager())
    {
        // The name comes as an array to be freed here, so it is owned at once and copied into the
        // sources before it goes. A null name becomes an empty string.
        const std::unique_ptr<char[]> name(presets->GetCurrentPresetName());
        sources.presetName = name ? name.get() : "";
    }
    return sources;
}

CSkinModelStandIn::CSkinModelStandIn(SStandInSources sources) : m_sources(std::move(sources)) {}

CSkinModelStandIn::~CSkinModelStandIn() = default;

const std::vector<std::string>& CSkinModelStandIn::GetActionIds()
{
    // Built on the first call and shared by Publish and GetIds, so an action added here is both
    // published and listed.
    static const std::vector<std::string> ids = {"OpenMenu",
                                                 "OpenPresetsMenu",
                                                 "DisplayAbout",
                                                 "OpenManual",
                                                 "OpenWebsite",
                                                 "Undo",
                                                 "Redo",
                                                 "LoadPreset",
                                                 "SavePreset",
                                                 "SaveCurrentPreset",
                                                 "SaveAsDefaultPreset",
                                                 "NextPreset",
                                                 "PreviousPreset",
                                                 "ResetPresetMIDISettings"};
    return ids;
}

void CSkinModelStandIn::DefineConstants(AppEngine::CSkinUIFactory& loader) const
{
    // The loader takes constants as text, so a count is written in decimal: three inputs define
    // PLUGIN_INPUT_PARAMS_COUNT as "3".
    const auto count = [&loader](const char* name, size_t value)
    {
        loader.DefineSkinConstant(name, std::to_string(value).c_str());
    };
    // The kinds the plug-in offers none of count 0, as the editor has them.
    count("PLUGIN_INPUT_PARAMS_COUNT", m_sources.inputs.size());
    count("PLUGIN_INPUT_CURVES_COUNT", 0);
    count("PLUGIN_INPUT_SURFACES_COUNT", 0);
    count("PLUGIN_INPUT_CUSTOM_PROPERTIES_COUNT", 0);
    count("PLUGIN_OUTPUT_PARAMS_COUNT", 0);
    count("PLUGIN_PRIVATE_OUTPUT_PARAMS_COUNT", m_sources.privateOutputs.size());
    count("PLUGIN_OUTPUT_CURVES_COUNT", m_sources.outputCurves.size());
    count("PLUGIN_OUTPUT_SURFACES_COUNT", 0);
    count("PLUGIN_OUTPUT_CUSTOM_PROPERTIES_COUNT", 0);
    // Without a product these four constants stay undefined; they are not set to empty text.
    if (const DataModel::Objects::IConstProductInfo* product = m_sources.productInfo)
    {
        loader.DefineSkinConstant("PLUGIN_NAME", product->GetName());
        loader.DefineSkinConstant("PLUGIN_VERSION", product->GetVersion());
        loader.DefineSkinConstant("PLUGIN_COPYRIGHT", product->GetCopyright());
        loader.DefineSkinConstant("PLUGIN_MANUFACTURER", product->GetManufacturer());
    }
}

bool CSkinModelStandIn::Publish(AppEngine::ISkinModel& model, AppEngine::ISkinModelExposure* referenced)
{
    // Each add stands to the left of "&& result", so it still runs after an earlier one has
    // failed. One failure makes the return value false but does not keep the remaining objects out
    // of the model.
    bool result = true;
    for (size_t i = 0; i < m_sources.inputs.size(); ++i)
    {
        const std::string id = Indexed("dsp.input", i);
        if (IsWanted(referenced, id))
            result = model.AddObject(id.c_str(),
                                     static_cast<AppEngine::ParamKind::Wrapper*>(
                                         new CInputParamWrapper(*m_sources.inputs[i])),
                                     referenced, 1) &&
                     result;
    }
    for (size_t i = 0; i < m_sources.privateOutputs.size(); ++i)
    {
        // The plug-in's own object goes in without a wrapper and with 0 as the last argument,
        // while the objects created with new in this method go in with 1.
        const std::string id = Indexed("dsp.private_output", i);
        if (IsWanted(referenced, id))
            result = model.AddObject(id.c_str(), m_sources.privateOutputs[i], referenced, 0) && result;
    }
    for (size_t i = 0; i < m_sources.outputCurves.size(); ++i)
    {
        // A curve is reached through a new proxy driven by the model's own timer provider, which
        // ties the proxy to the model it is added to.
        const std::string id = Indexed("dsp.output_curve", i);
        if (IsWanted(referenced, id))
            result = model.AddObject(id.c_str(),
                                     static_cast<AppEngine::CurveKind::ConstTimerProxy*>(
                                         new CurveProxy(m_sources.outputCurves[i], model.GetTimerProvider())),
                                     referenced, 1) &&
                     result;
    }
    for (const std::string& id : GetActionIds())
        if (IsWanted(referenced, id))
        {
            // The action gets only a name here and no handler: it is present so that the skin
            // finds the id it refers to.
            auto* action = new DataModel::Objects::CAction();
            action->GetWritableInfo().SetName(id.c_str());
            result = model.AddObject(id.c_str(), static_cast<DataModel::IConstActionWrapper*>(action),
                                     referenced, 1) &&
                     result;
        }
    if (IsWanted(referenced, "current_preset.name"))
    {
        // Holds the name as SourcesOf read it; a preset chosen afterwards does not change this
        // text.
        auto* name = new DataModel::Objects::CCaptureString();
        name->GetStringInfo().SetName("Preset Name");
        name->GetStringInfo().SetDefault("No Name");
        name->SetValue(m_sources.presetName.c_str());
        result = model.AddObject("current_preset.name", static_cast<AppEngine::StringKind::Const*>(name),
                                 referenced, 1) &&
                 result;
    }
    return result;
}

// Lists the ids in the order Publish adds them, without its filter. Two inputs, one private output
// and no curves give 2 + 1 + 0 ids, then the 14 actions and the preset name: 18 in all.
std::vector<std::string> CSkinModelStandIn::GetIds() const
{
    std::vector<std::string> ids;
    for (size_t i = 0; i < m_sources.inputs.size(); ++i)
        ids.push_back(Indexed("dsp.input", i));
    for (size_t i = 0; i < m_sources.privateOutputs.size(); ++i)
        ids.push_back(Indexed("dsp.private_output", i));
    for (size_t i = 0; i < m_sources.outputCurves.size(); ++i)
        ids.push_back(Indexed("dsp.output_curve", i));
    ids.insert(ids.end(), GetActionIds().begin(), GetActionIds().end());
    ids.emplace_back("current_preset.name");
    return ids;
}

bool CSkinModelStandIn::Load(AppEngine::CGUISkinWidget& widget, GUI::IWidget* parent, const char* skinFile)
{
    // Defined ahead of the pre-parse so that the skin's text can use the counts and product names
    // from its first reading.
    DefineConstants(widget.GetLoader());
    if (!widget.PreParseModel(skinFile))
        return false;
    // The model is asked for its referenced objects only now, because the pre-parse is what
    // collects them.
    AppEngine::ISkinModel& model = widget.GetSkinUI().GetSkinModel();
    // A failed add ends the load as well, before the widget is created from the skin.
    if (!Publish(model, model.GetReferencedObjects()))
        return false;
    return widget.CreateWithSkin(parent, skinFile, true);
}

} // namespace VandrelSkinshot
