#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "datamodel/binding/TConstAsyncActionWrapper.h"

#include <atomic>

namespace Morvo::AppEngine
{
class CGUISkinWidget;
}

namespace Morvo::Serialization
{
class IHistoryManager;
}

namespace Morvo::Audio::Plugin
{

class IAudioPluginModel;

// The skin widget's links to the plug-in model: two listeners on the
// model's events, and the two events the editor reacts to.
//
// A state change of the model (any thread) is relayed on the GUI thread.
// A flagged (user) change is kept pending and reported when the skin's
// current gesture ends, or at once on the GUI thread when no gesture is
// open; a gesture that changed the skin model is reported too. A report
// first saves an undo snapshot (when there is a history manager that is not
// restoring), then fires the user-change event.
//
// The widget, the model and the history manager are borrowed. Posted work
// holds `alive` and does nothing once it is false.
class CSkinPluginLinks
{
public:
    CSkinPluginLinks(AppEngine::CGUISkinWidget& widget, DataModel::Objects::CAliveToken alive);
    CSkinPluginLinks(const CSkinPluginLinks&) = delete;
    CSkinPluginLinks& operator=(const CSkinPluginLinks&) = delete;
    ~CSkinPluginLinks();

    void SetHistoryManager(Serialization::IHistoryManager* history) { m_history = history; }
    // Null disconnects.
    void SetPluginModel(IAudioPluginModel* model);

    Core::IEventProvider& GetRelayedModelChangeEvent() { return m_relayed; }
    Core::IEventProvider& GetUserChangeEvent() { return m_userChange; }
    bool IsUserChangePending() const { return m_pending.load(); }

    // What the two listeners do, for changes made on the user's behalf.
    void RunListeners();
    // The two listeners themselves, for the skin's stand-ins of the plug-in
    // model's objects: a state change, and a user change.
    Core::ICommand& GetStateChangedListener() { return m_onStateChanged; }
    Core::ICommand& GetFlaggedChangedListener() { return m_onFlaggedChanged; }

private:
    void OnModelStateChanged();
    void OnModelFlaggedChanged();
    void OnGestureEnded();
    void OnSkinStateChanged();
    void NotifyRelayed() { m_relayed.Notify(); }
    void ReportIfIdle();
    void Report();
    bool IsCapturing() const;

    AppEngine::CGUISkinWidget& m_widget;
    DataModel::Objects::CAliveToken m_alive;
    Serialization::IHistoryManager* m_history = nullptr;
    IAudioPluginModel* m_model = nullptr;
    std::atomic<bool> m_pending{false};
    Core::CEventProvider m_relayed;
    Core::CEventProvider m_userChange;
    Core::TCommand<CSkinPluginLinks> m_onStateChanged{this, &CSkinPluginLinks::OnModelStateChanged};
    Core::TCommand<CSkinPluginLinks> m_onFlaggedChanged{this, &CSkinPluginLinks::OnModelFlaggedChanged};
    Core::TCommand<CSkinPluginLinks> m_onGestureEnded{this, &CSkinPluginLinks::OnGestureEnded};
    Core::TCommand<CSkinPluginLinks> m_onSkinStateChanged{this, &CSkinPluginLinks::OnSkinStateChanged};
};

} // namespace Morvo::Audio::Plugin
