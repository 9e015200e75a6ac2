#pragma once

#include "datamodel/CaptureInterfaces.h"
#include "plugin/object/IPluginGUIConnections.h"

#include <memory>
#include <string>
#include <vector>

namespace Morvo::AppEngine
{
class CGUISkinWidget;
class CSkinUIFactory;
class ISkinModel;
class ISkinModelExposure;
} // namespace Morvo::AppEngine

namespace Morvo::DataModel::Objects
{
class CAction;
class CCaptureString;
class IConstProductInfo;
} // namespace Morvo::DataModel::Objects

namespace Morvo::GUI
{
class IWidget;
}

namespace VandrelSkinshot
{

// What a skin model is filled from: borrowed objects of the plug-in.
struct SStandInSources
{
    const Morvo::DataModel::Objects::IConstProductInfo* productInfo = nullptr;
    std::vector<Morvo::DataModel::ICaptureParam*> inputs;
    std::vector<Morvo::DataModel::IConstCaptureParam*> privateOutputs;
    using OutputCurve =
        Morvo::DataModel::TIConstCaptureObjectFactory<const Morvo::Math::IFunction&,
                                                      Morvo::DataModel::Objects::IConstCurveInfo>;
    std::vector<OutputCurve*> outputCurves;
    std::string presetName;
};

// Everything the plug-in shows its editor.
SStandInSources SourcesOf(const Morvo::Audio::Plugin::IPluginGUIConnections& connections);

// Fills a skin model the way the editor will until it exists: the plug-in's
// input parameters as "dsp.input%d", its private outputs as
// "dsp.private_output%d", its output curves as "dsp.output_curve%d", plain
// actions under the editor's action names, the string
// "current_preset.name", and the count constants of the loader. Objects are
// published directly, without cross-thread proxies: the program that uses
// it has no audio thread. The sources must outlive every model filled.
class CSkinModelStandIn
{
public:
    explicit CSkinModelStandIn(SStandInSources sources);
    ~CSkinModelStandIn();
    CSkinModelStandIn(const CSkinModelStandIn&) = delete;
    CSkinModelStandIn& operator=(const CSkinModelStandIn&) = delete;

    // The editor's action ids, in its order of publication.
    static const std::vector<std::string>& GetActionIds();

    // "PLUGIN_INPUT_PARAMS_COUNT" and the other counts, and the product's
    // name, version, copyright and maker when there is a product.
    void DefineConstants(Morvo::AppEngine::CSkinUIFactory& loader) const;
    // Adds what `referenced` names (null: everything); the model owns what
    // it gets. True when every add succeeded.
    bool Publish(Morvo::AppEngine::ISkinModel& model, Morvo::AppEngine::ISkinModelExposure* referenced);
    // Every id Publish may add.
    std::vector<std::string> GetIds() const;

    // The editor's sequence: constants, the pre-parse pass, the objects the
    // skin refers to, then the load into a window under `parent`. False
    // when the pre-parse or the load failed (the widget's log says why).
    bool Load(Morvo::AppEngine::CGUISkinWidget& widget, Morvo::GUI::IWidget* parent, const char* skinFile);

    const SStandInSources& GetSources() const { return m_sources; }

private:
    SStandInSources m_sources;
};

} // namespace VandrelSkinshot
