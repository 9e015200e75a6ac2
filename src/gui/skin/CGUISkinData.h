#pragma once

#include "gui/skin/ISkinUI.h"

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "core/strings/CCharString.h"
#include "skin/model/CSkinModel.h"

#include <vector>

namespace Morvo::AppEngine
{

// The owner of one loaded skin: its model and everything its element
// handlers hand over. Disconnect undoes the bindings, Clear unloads the
// whole skin (the tear-down runs it too). The gesture it reports begins
// with the first capture source that begins one and ends after the last
// one ends. GUI thread only.
class CGUISkinData : public virtual ISkinUI
{
public:
    // Model services; all borrowed, they must outlive the data.
    CGUISkinData(System::ITimerProvider* timerProvider, System::IThreadInvoker* invoker,
                 Core::IMessageLog* log);
    ~CGUISkinData() override;
    CGUISkinData(const CGUISkinData&) = delete;
    CGUISkinData& operator=(const CGUISkinData&) = delete;

    void AddPrivateFont(const char* path) override;
    void AddOwnedObject(GUI::IWindow* window) override;
    void AddNativeWidget(GUI::IWidget* widget) override;
    void AddLightWidget(GUI::ILightWidget* widget) override;
    void AddRootCell(Layout::ILayoutCell* cell) override;
    void AddReleasable(Layout::ITableLayoutRow* row) override;
    void AddConnection(Core::IDisconnect* connection) override;
    void AddCaptureSource(Core::IConstCapture* source) override;
    void RemoveCaptureSource(Core::IConstCapture* source) override;
    int GetRefreshPriority() const override { return m_refreshPriority; }
    void SetRefreshPriority(int priority) override { m_refreshPriority = priority; }
    const ISkinModel& GetSkinModel() const override { return m_model; }
    ISkinModel& GetSkinModel() override { return m_model; }

    void BeginCapture() override;
    void EndCapture() override;
    bool IsCapturing() const override { return m_captureCount > 0; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_beginCapture; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_endCapture; }

    // The model first; then the root cells' layout off, the root cells
    // detached, the light widgets taken from their parents, and every
    // connection disconnected and deleted.
    void Disconnect() override;
    // Drops the capture sources, disconnects, clears the model, releases
    // every object handed over and unregisters the private fonts.
    void Clear();

    void VisitNativeWidgets(Core::TIArgCommand<GUI::IWidget*>& receiver);
    CSkinModel& GetModel() { return m_model; }

private:
    void DisconnectSource(Core::IConstCapture* source);

    CSkinModel m_model;
    int m_refreshPriority = 0;
    std::vector<GUI::IWindow*> m_ownedObjects;
    std::vector<GUI::IWidget*> m_nativeWidgets;
    std::vector<GUI::ILightWidget*> m_lightWidgets;
    std::vector<Layout::ILayoutCell*> m_rootCells;
    std::vector<Layout::ITableLayoutRow*> m_releasables;
    std::vector<Core::CCharString> m_privateFonts;
    std::vector<Core::IConstCapture*> m_captureSources;
    std::vector<Core::IDisconnect*> m_connections;
    int m_captureCount = 0;
    mutable Core::CEventProvider m_beginCapture;
    mutable Core::CEventProvider m_endCapture;
    Core::TCommand<CGUISkinData> m_onSourceBegin{this, &CGUISkinData::BeginCapture};
    Core::TCommand<CGUISkinData> m_onSourceEnd{this, &CGUISkinData::EndCapture};
};

} // namespace Morvo::AppEngine
