/*
 * Turns model and skin events into the editor's two notifications, moving work to the GUI thread
 * through guarded commands. The flag m_pending carries a flagged change from the thread that
 * raised it to the report: OnModelFlaggedChanged sets it, ReportIfIdle and OnGestureEnded test it,
 * and Report clears it.
 */
#include "editor/CSkinPluginLinks.h"

#include "editor/CGuardedCommand.h"

#include "core/serialization/IHistoryManager.h"
#include "elements/CGUISkinWidget.h"
#include "plugin/object/IAudioPluginModel.h"

namespace Morvo::Audio::Plugin
{

CSkinPluginLinks::CSkinPluginLinks(AppEngine::CGUISkinWidget& widget, DataModel::Objects::CAliveToken alive)
    : m_widget(widget), m_alive(std::move(alive))
{
    m_widget.GetSkinUI().GetEndCaptureEvent()->AddListener(m_onGestureEnded);
    m_widget.GetStateChangedEvent().AddListener(m_onSkinStateChanged);
}

CSkinPluginLinks::~CSkinPluginLinks()
{
    // The events hold pointers to command members that die with this object, so the model's events
    // are left here and the skin's next.
    SetPluginModel(nullptr);
    m_widget.GetSkinUI().GetEndCaptureEvent()->RemoveListener(&m_onGestureEnded);
    m_widget.GetStateChangedEvent().RemoveListener(&m_onSkinStateChanged);
}

void CSkinPluginLinks::SetPluginModel(IAudioPluginModel* model)
{
    if (m_model)
    {
        // Leaving the old model before joining the new one keeps a repeated call with the same
        // model from registering twice.
        if (Core::IEventProvider* event = m_model->GetStateChangedEvent())
            event->RemoveListener(&m_onStateChanged);
        if (Core::IEventProvider* event = m_model->GetFlaggedStateChangedEvent())
            event->RemoveListener(&m_onFlaggedChanged);
    }
    m_model = model;
    if (m_model)
    {
        if (Core::IEventProvider* event = m_model->GetStateChangedEvent())
            event->AddListener(m_onStateChanged);
        if (Core::IEventProvider* event = m_model->GetFlaggedStateChangedEvent())
            event->AddListener(m_onFlaggedChanged);
    }
}

void CSkinPluginLinks::RunListeners()
{
    OnModelStateChanged();
    OnModelFlaggedChanged();
}

void CSkinPluginLinks::OnModelStateChanged()
{
    m_widget.GetThreadInvoker().Post(
        new CGuardedCommand(m_alive,
                            new Core::TCommand<CSkinPluginLinks>(this, &CSkinPluginLinks::NotifyRelayed)),
        true);
}

void CSkinPluginLinks::OnModelFlaggedChanged()
{
    // Set before the thread test, so a gesture ending before the posted command runs can already
    // report it. The command then finds the flag cleared and does nothing.
    m_pending.store(true);
    if (!m_widget.GetThreadInvoker().IsOnThread())
    {
        m_widget.GetThreadInvoker().Post(
            new CGuardedCommand(m_alive,
                                new Core::TCommand<CSkinPluginLinks>(this, &CSkinPluginLinks::ReportIfIdle)),
            true);
        return;
    }
    ReportIfIdle();
}

void CSkinPluginLinks::OnGestureEnded()
{
    if (m_pending.load())
        Report();
}

void CSkinPluginLinks::OnSkinStateChanged()
{
    Report();
}

void CSkinPluginLinks::ReportIfIdle()
{
    // A gesture in progress reports when it ends.
    if (m_pending.load() && !IsCapturing())
        Report();
}

void CSkinPluginLinks::Report()
{
    // Cleared first, so a flagged change raised during SaveState or Notify stays pending.
    m_pending.store(false);
    if (m_history && !m_history->IsRestoring())
        m_history->SaveState();
    m_userChange.Notify();
}

bool CSkinPluginLinks::IsCapturing() const
{
    return m_widget.GetSkinUI().IsCapturing();
}

} // namespace Morvo::Audio::Plugin
