/*
 * Carries one parameter's value between the host, the plug-in's controller and the shared values
 * slot. Callers use plain values; the controller and the slot take normalised ones, so each setter
 * converts first. A depth counter shared by the setters and the notification keeps one change from
 * firing twice.
 */
#include "pluginhost/vst3/CVST3HostParamAdapter.h"

namespace Morvo::Audio::VST3Host
{

CVST3HostParamAdapter::CVST3HostParamAdapter(int index, ABI::IEditController* controller,
                                             std::atomic<double>* valueSlot)
    : m_index(index), m_controller(controller), m_valueSlot(valueSlot), m_info(*this)
{
    // A failed read keeps the zeroed record: empty name and unit.
    if (controller != nullptr)
        controller->getParameterInfo(index, m_parameterInfo);
    // Must follow getParameterInfo, because the names are copied out of the record it fills.
    m_info.ReadNames();
}

double CVST3HostParamAdapter::GetValue() const
{
    ABI::IEditController* controller = m_controller.load();
    if (controller == nullptr)
        return 0.0;
    const ABI::ParamID id = m_parameterInfo.id;
    return controller->normalizedParamToPlain(id, controller->getParamNormalized(id));
}

void CVST3HostParamAdapter::SetValue(double value)
{
    ABI::IEditController* controller = m_controller.load();
    if (controller == nullptr)
        return;
    const ABI::ParamID id = m_parameterInfo.id;
    const double normalized = controller->plainParamToNormalized(id, value);
    // An exact match ends here, leaving slot, controller and listeners untouched.
    if (normalized == controller->getParamNormalized(id))
        return;
    StoreNormalized(normalized);
    // Raises the depth to 1, so an echo arriving inside setParamNormalized counts to 2 in
    // FireValueChanged and stays silent. Back at 0, the call below counts to 1 and fires once.
    ++m_notifyDepth;
    controller->setParamNormalized(id, normalized);
    --m_notifyDepth;
    FireValueChanged();
}

void CVST3HostParamAdapter::SetFromHost(double value)
{
    ABI::IEditController* controller = m_controller.load();
    if (controller == nullptr)
        return;
    const ABI::ParamID id = m_parameterInfo.id;
    const double normalized = controller->plainParamToNormalized(id, value);
    StoreNormalized(normalized);
    ++m_notifyDepth;
    controller->setParamNormalized(id, normalized);
    --m_notifyDepth;
}

void CVST3HostParamAdapter::BeginCapture()
{
    // The exchange lets only the change from 0 to 1 notify; a repeated begin is swallowed, and a
    // single end closes the gesture.
    if (m_capturing.exchange(1) == 0)
        m_beginCapture.Notify();
}

void CVST3HostParamAdapter::EndCapture()
{
    if (m_capturing.exchange(0) == 1)
        m_endCapture.Notify();
}

void CVST3HostParamAdapter::NotifyPluginChange()
{
    FireValueChanged();
}

void CVST3HostParamAdapter::Unbind()
{
    m_valueSlot.store(nullptr);
    m_controller.store(nullptr);
}

void CVST3HostParamAdapter::StoreNormalized(double normalized)
{
    if (std::atomic<double>* slot = m_valueSlot.load())
        slot->store(normalized, std::memory_order_relaxed);
}

void CVST3HostParamAdapter::FireValueChanged()
{
    // A listener that sets the value again from inside Notify finds the depth already at 1, so no
    // nested event is raised.
    if (++m_notifyDepth == 1)
        m_valueChanged.Notify();
    --m_notifyDepth;
}

} // namespace Morvo::Audio::VST3Host
