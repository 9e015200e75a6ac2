#pragma once

#include "pluginhost/common/CParameterListener.h"

namespace Morvo::Audio::PluginHost
{

class IParamsMapper;

// In learn mode, maps its hosted parameter onto the first free skin control
// as soon as the parameter is touched; an armed learner that finds no free
// control reports it in the owner's message string and stays armed.
class CParamLearner : public CParameterListener
{
public:
    // The owner is borrowed and outlives the learner's reactions (it detaches
    // its learners before it goes).
    CParamLearner(System::IThreadInvoker* invoker, const Source* source, IParamsMapper& owner, int index,
                  bool armed);

    bool IsArmed() const { return m_armed; }
    void SetArmed(bool armed) { m_armed = armed; }
    int GetIndex() const { return m_index; }

protected:
    void OnBeginCapture() override { Learn(); }
    void OnValueChanged() override { Learn(); }
    void OnEndCapture() override { Learn(); }

private:
    void Learn();

    IParamsMapper& m_owner;
    int m_index;
    bool m_armed;
};

} // namespace Morvo::Audio::PluginHost
