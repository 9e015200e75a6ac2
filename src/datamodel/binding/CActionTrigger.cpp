/*
 * Carries an event's firing to an action, either directly or through a command posted to the
 * invoker. Both ways end in OnEvent, which checks the pause and the condition at the time of the
 * run, not of the firing. Posted runs and the trigger share a small liveness record, and clearing
 * its pointer cancels those still queued.
 */
#include "datamodel/binding/CActionTrigger.h"

#include "core/events/ICapture.h"
#include "core/events/IEventProvider.h"
#include "core/threads/IThreadInvoker.h"
#include "datamodel/binding/IConstAction.h"

#include <new>

using Morvo::Core::ICommand;

class CActionTrigger::CPostedRun : public ICommand
{
public:
    explicit CPostedRun(std::shared_ptr<CLiveness> liveness)
        : m_liveness(std::move(liveness))
    {
    }

    void Execute() override
    {
        // This run's own share keeps the record alive even when OnEvent disconnects the trigger
        // and drops the trigger's share.
        if (CActionTrigger* trigger = m_liveness->trigger)
            trigger->OnEvent();
    }

private:
    std::shared_ptr<CLiveness> m_liveness;
};

CActionTrigger::CActionTrigger(Morvo::System::IThreadInvoker* invoker,
                               Morvo::Core::ICapture* capture)
    : m_invoker(invoker), m_capture(capture)
{
}

CActionTrigger::~CActionTrigger()
{
    DropPostedRuns();
    LeaveEvent();
}

void CActionTrigger::SetEvent(Morvo::Core::IEventProvider* event)
{
    LeaveEvent();
    if (!event)
        return;
    m_event = event;
    m_event->AddListener(static_cast<ICommand*>(this));
}

void CActionTrigger::SetAction(Morvo::DataModel::IConstAction* action)
{
    m_action = action;
}

void CActionTrigger::SetCondition(std::shared_ptr<Condition> condition)
{
    m_condition = std::move(condition);
}

void CActionTrigger::SetAsynchronous(bool asynchronous)
{
    m_asynchronous = asynchronous;
}

void CActionTrigger::Execute()
{
    if (m_paused)
    {
        m_pending = true;
        return;
    }
    // Joins only a gesture already under way; a firing outside one opens no bracket.
    if (m_capture && m_capture->IsCapturing())
    {
        ++m_captureCount;
        m_capture->BeginCapture();
    }
    if (m_asynchronous && m_invoker)
        Post();
    else
        OnEvent();
}

void CActionTrigger::Post()
{
    // One record serves the posts until they are dropped. A post after Disconnect gets a new
    // record, so older runs stay cancelled.
    if (!m_liveness)
        m_liveness = std::make_shared<CLiveness>(CLiveness{this});
    auto* run = new (std::nothrow) CPostedRun(m_liveness);
    // A run that will never happen must not leave the gesture open; the
    // invoker has already deleted a refused command.
    if (!run || !m_invoker->Post(run, true))
        CloseBracket();
}

void CActionTrigger::OnEvent()
{
    if (m_paused)
    {
        // The resume opens a bracket of its own.
        m_pending = true;
        CloseBracket();
        return;
    }
    if (m_action && (!m_condition || m_condition->GetValue() != 0.0))
        m_action->Execute();
    CloseBracket();
}

void CActionTrigger::Pause(bool pause)
{
    if (pause == m_paused)
        return;
    m_paused = pause;
    if (!pause && m_pending)
    {
        // Cleared before the run, so that a firing during a renewed pause is remembered afresh.
        // Three firings while paused give one run on resume.
        m_pending = false;
        Execute();
    }
}

void CActionTrigger::Disconnect()
{
    LeaveEvent();
    m_action = nullptr;
    if (m_condition)
        m_condition->Disconnect();
    DropPostedRuns();
    // Counted down first: an end's listeners may fire the trigger again.
    const int open = m_captureCount;
    m_captureCount = 0;
    for (int i = 0; m_capture && i < open; ++i)
        m_capture->EndCapture();
}

void CActionTrigger::CloseBracket()
{
    // The count is already zero when the action has disconnected its own trigger, so the bracket
    // is not ended twice.
    if (!m_capture || m_captureCount <= 0)
        return;
    --m_captureCount;
    m_capture->EndCapture();
}

void CActionTrigger::DropPostedRuns()
{
    if (!m_liveness)
        return;
    m_liveness->trigger = nullptr;
    m_liveness.reset();
}

void CActionTrigger::LeaveEvent()
{
    if (!m_event)
        return;
    Morvo::Core::IEventProvider* event = m_event;
    // Forgotten before the removal, so a nested call finds no event left to leave.
    m_event = nullptr;
    event->RemoveListener(static_cast<ICommand*>(this));
}
