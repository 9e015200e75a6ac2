#pragma once

#include "core/events/ICommand.h"
#include "datamodel/binding/IDisconnectAndPause.h"
#include "datamodel/binding/TICaptureObjectWrapper.h"

#include <memory>

namespace Morvo::Core
{
class ICapture;
class IEventProvider;
} // namespace Morvo::Core

namespace Morvo::System
{
class IThreadInvoker;
}

namespace Morvo::DataModel
{
class IConstAction;
namespace Objects
{
class IConstParamInfo;
}
} // namespace Morvo::DataModel

// Runs an action each time an event fires ("ACTION_TRIGGER"), only while
// its condition reads other than 0.0 when it has one, at once or posted to
// the user-interface thread's invoker. A firing during a user gesture on the
// skin keeps the gesture open (a begin on the skin's capture object) until
// the run is over, or until it is known that it will never happen. While
// paused, firings are remembered and run once on resume.
//
// The event, the action, the invoker and the capture object are borrowed;
// the event must outlive the trigger's listening (Disconnect, a new event or
// release), the others the trigger. The condition is shared by the triggers
// of one element: each may disconnect it, the last to let go deletes it.
// Posted runs outlive the trigger safely: once it is disconnected or gone
// they do nothing. Destroying a trigger from inside its own action is the
// caller's error. One thread, no lock.
class CActionTrigger : public virtual Morvo::DataModel::IDisconnectAndPause,
                       public virtual Morvo::Core::ICommand
{
public:
    using Condition = Morvo::DataModel::TIConstCaptureObjectWrapper<
        double, Morvo::DataModel::Objects::IConstParamInfo>;

    // Either may be null: without an invoker every run is synchronous,
    // without a capture object no gesture is kept open.
    CActionTrigger(Morvo::System::IThreadInvoker* invoker,
                   Morvo::Core::ICapture* capture);
    CActionTrigger(const CActionTrigger&) = delete;
    CActionTrigger& operator=(const CActionTrigger&) = delete;
    // Leaves the event when still listening; posted runs are dropped. Ends
    // no gesture: the capture object may already be gone.
    ~CActionTrigger() override;

    // Listens to `event` (null: to nothing) instead of the current one.
    void SetEvent(Morvo::Core::IEventProvider* event);
    void SetAction(Morvo::DataModel::IConstAction* action);
    void SetCondition(std::shared_ptr<Condition> condition);
    void SetAsynchronous(bool asynchronous);
    bool IsAsynchronous() const { return m_asynchronous; }

    // The event fired: opens a gesture bracket when the skin is capturing,
    // then runs or posts OnEvent.
    void Execute() override;
    // One run: the action when the condition allows, then the bracket
    // closes. Paused, it only remembers the firing.
    void OnEvent();

    // Resuming with a remembered firing fires once.
    void Pause(bool pause) override;
    bool IsPaused() const { return m_paused; }
    // Leaves the event, forgets the action, disconnects the condition (still
    // held), drops posted runs and ends every gesture bracket still open.
    // Repeating it is harmless.
    void Disconnect() override;

private:
    // What a posted run reaches its trigger through; null once the trigger
    // is disconnected or gone.
    struct CLiveness
    {
        CActionTrigger* trigger;
    };
    class CPostedRun;

    void Post();
    void CloseBracket();
    void DropPostedRuns();
    void LeaveEvent();

    Morvo::Core::IEventProvider* m_event = nullptr;
    Morvo::DataModel::IConstAction* m_action = nullptr;
    bool m_paused = false;
    bool m_pending = false;
    bool m_asynchronous = false;
    Morvo::System::IThreadInvoker* m_invoker;
    std::shared_ptr<Condition> m_condition;
    Morvo::Core::ICapture* m_capture;
    // Brackets opened on the capture object and not yet closed.
    int m_captureCount = 0;
    std::shared_ptr<CLiveness> m_liveness;
};
