#pragma once

#include "core/events/ICommand.h"
#include "elements/actions/CBaseCustomAction.h"

namespace Morvo::AppEngine
{
class ISkinModel;
}

namespace Morvo::Audio::PluginHost
{

// Makes the "load_plugin_action" actions of a skin, each with the editor's
// three collaborators (borrowed; the model may be null). Keeps no log.
class CLoadAudioPluginActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    CLoadAudioPluginActionFactory(Core::ICapture& skinCapture, Core::ICommand& modelChanged,
                                  AppEngine::ISkinModel* globalModel)
        : m_skinCapture(skinCapture), m_modelChanged(modelChanged), m_globalModel(globalModel)
    {
    }

    void SetMessageLog(Core::IMessageLog*) override {}
    // Missing attributes are empty, but for the sample rate and block size
    // ("dsp.sample_rate", "dsp.max_block_size").
    AppEngine::ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override;

    Core::ICapture& GetSkinCapture() const { return m_skinCapture; }
    Core::ICommand& GetModelChanged() const { return m_modelChanged; }
    AppEngine::ISkinModel* GetGlobalModel() const { return m_globalModel; }

private:
    Core::ICapture& m_skinCapture;
    Core::ICommand& m_modelChanged;
    AppEngine::ISkinModel* m_globalModel;
};

} // namespace Morvo::Audio::PluginHost
