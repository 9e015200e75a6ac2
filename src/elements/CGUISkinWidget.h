#pragma once

#include "elements/CSkinUIFactory.h"

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "core/log/CMemMessageLog.h"
#include "core/serialization/ISerializable.h"
#include "core/strings/CCharString.h"
#include "core/threads/CThreadInvokerSerializer.h"
#include "core/threads/CThreadedTimer.h"
#include "core/threads/CTimerSerializer.h"
#include "gui/events/CForwardingTargets.h"
#include "gui/skin/CGUISkinData.h"
#include "gui/skin/CSkinWidgetMouseTarget.h"
#include "gui/skin/ISkinWidget.h"
#include "gui/widgets/CWidget.h"
#include "skin/model/CModelState.h"
#include "skin/parser/CSkinParser.h"

#include <memory>

namespace Morvo::AppEngine
{

class ISkinModelExposure;

// A native widget has an opacity of its own (IObject) besides the skin's
// window opacity: this gives the skin's pair other names in the widget.
class CSkinWidgetOpacityNames : public ISkinWidget
{
public:
    void SetOpacity(double opacity) final { SetWindowOpacity(opacity); }
    double GetOpacity() const final { return GetWindowOpacity(); }
    virtual void SetWindowOpacity(double opacity) = 0;
    virtual double GetWindowOpacity() const = 0;
};

// The native child widget that loads a skin file when its window is
// created and unloads it when the window is destroyed; a failed load fails
// the creation. It owns everything of one skin: the load's message log,
// parser, loader and skin data, and the model's timing (a 50 ms command
// queue driven by the window's timers, or by a timer thread when the skin
// asks for a refresh priority). The model state survives every unload and
// is what the widget serializes. GUI thread only.
class CGUISkinWidget : public GUI::CCustomWidget,
                       public CSkinWidgetOpacityNames,
                       public virtual Serialization::ISerializable,
                       public GUI::CWidgetEventsTarget
{
public:
    CGUISkinWidget();
    ~CGUISkinWidget() override;
    CGUISkinWidget(const CGUISkinWidget&) = delete;
    CGUISkinWidget& operator=(const CGUISkinWidget&) = delete;

    // Stores the file, then creates the window (which loads the skin); the
    // result is the creation's.
    bool CreateWithSkin(GUI::IWidget* parent, const char* skinFile, bool visible);
    const char* GetSkinFile() const { return m_skinFile.GetString(); }
    // A different file re-creates the window under its parent, keeping the
    // model state.
    void SetSkinFile(const char* skinFile);
    // The pre-parse pass alone: the paths the skin asks its host to expose
    // (owned by the skin's model), or null on failure. The next load skips
    // its pre-parse.
    ISkinModelExposure* PreParseModel(const char* skinFile);
    // Fired on the GUI thread, later, after a model value changed.
    Core::IEventProvider& GetModelChangedEvent() { return m_modelChanged; }
    // Fired once at the end of each gesture in which a model value changed.
    Core::IEventProvider& GetStateChangedEvent() { return m_stateChanged; }
    Core::IEventProvider& GetWindowOpacityChangedEvent() { return m_opacityChanged; }
    // Applies the stored opacity again, after a re-parenting.
    void ReapplyOpacity() { SetWindowOpacity(m_opacity); }
    // Loads the saved state into the model without counting as a change.
    void ApplySavedState(bool incremental);

    const char* GetAuthor() const { return m_author.GetString(); }
    const char* GetComment() const { return m_comment.GetString(); }
    const char* GetName() const { return m_name.GetString(); }
    const char* GetLanguageVersion() const { return m_languageVersion.GetString(); }
    const char* GetEngineVersion() const { return m_engineVersion.GetString(); }
    void SetLoadReportEnabled(bool enabled) { m_loadReportEnabled = enabled; }
    bool IsShowingWarnings() const { return m_showWarnings; }
    bool IsShowingInfo() const { return m_showInfo; }
    CSkinUIFactory& GetLoader() { return m_loader; }
    // A folder besides the skin's own that its includes and files may be
    // read from (the product's data and user folders), for every load.
    void AddIncludeRoot(const char* folder) { m_parser.AddIncludeRoot(folder); }
    CModelState& GetSavedState() { return m_savedState; }

    // CWidget
    using GUI::CCustomWidget::Create;
    Graphics::I2DGraphics* GetDrawer() const override { return m_background.get(); }
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    GUI::IMouseTarget& GetMouseTarget() override { return m_skinMouseTarget; }

    // ISkinWidget
    GUI::IWidget* GetNativeWidget() override { return this; }
    GUI::ILightWidget* GetLightWidget() override { return nullptr; }
    void SetAuthor(const char* author) override { m_author = author ? author : ""; }
    void SetComment(const char* comment) override { m_comment = comment ? comment : ""; }
    void SetName(const char* name) override { m_name = name ? name : ""; }
    void SetLanguageVersion(const char* version) override { m_languageVersion = version ? version : ""; }
    void SetEngineVersion(const char* version) override { m_engineVersion = version ? version : ""; }
    void SetShowInfo(bool show) override { m_showInfo = show; }
    void SetShowWarnings(bool show) override { m_showWarnings = show; }
    const ISkinUI& GetSkinUI() const override { return m_skinData; }
    ISkinUI& GetSkinUI() override { return m_skinData; }
    // 1 and 2 run the model's timers on a thread of their own.
    void SetRefreshPriority(int priority) override;
    bool IsLoaded() const override { return m_loaded; }
    Core::IEventProvider& GetLoadedChangedEvent() override { return m_loadedChanged; }
    // Owned; sized to the widget.
    void SetBackground(Graphics::I2DGraphics* background) override;
    // The alpha of the window holding the widget: 0 to 1 maps to 35 to 255
    // of 255, so the window never vanishes.
    void SetWindowOpacity(double opacity) override;
    double GetWindowOpacity() const override;
    void SetRightClickAction(DataModel::IConstAction* action) override;
    DataModel::IConstAction* GetRightClickAction() const override { return m_rightClickAction; }

    // ISerializable: int "version" 2 and object "state", the model's state
    // taken first while the window exists. Reading always succeeds.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    // IWidgetEventsTarget: the load, the unload and the opacity re-applied.
    bool OnCreate(GUI::IWindowCreateEvent& event) override;
    void OnDestroy(GUI::IEvent& event) override;
    void OnOtherEvent(GUI::IEvent& event) override;

private:
    void Unload();
    void OnModelChanged();
    void OnModelStateChanged() { m_stateDirty = true; }
    void OnBeginGesture() { m_stateDirty = false; }
    void OnEndGesture();
    void AddModelObjects();
    void ConnectModelListeners(bool connect);

    CoreUtilities::CMemMessageLog m_messageLog;
    std::unique_ptr<Graphics::I2DGraphics> m_background;
    Core::TCommand<CGUISkinWidget> m_onModelChanged{this, &CGUISkinWidget::OnModelChanged};
    Core::TCommand<CGUISkinWidget> m_onModelStateChanged{this, &CGUISkinWidget::OnModelStateChanged};
    Core::TCommand<CGUISkinWidget> m_onBeginGesture{this, &CGUISkinWidget::OnBeginGesture};
    Core::TCommand<CGUISkinWidget> m_onEndGesture{this, &CGUISkinWidget::OnEndGesture};
    bool m_stateDirty = false;
    Core::CCharString m_skinFile;
    Core::CCharString m_author;
    Core::CCharString m_name;
    Core::CCharString m_comment;
    Core::CCharString m_languageVersion;
    Core::CCharString m_engineVersion;
    bool m_showWarnings = true;
    bool m_showInfo = false;
    bool m_loadReportEnabled = true;
    bool m_loaded = false;
    Core::CEventProvider m_loadedChanged;
    Core::CEventProvider m_modelChanged;
    Core::CEventProvider m_opacityChanged;
    System::CThreadedTimer m_threadedTimer;
    System::CTimerSerializer m_timerSerializer;
    System::CThreadInvokerSerializer m_modelInvoker;
    CSkinWidgetMouseTarget m_skinMouseTarget;
    DataModel::IConstAction* m_rightClickAction = nullptr;
    CGUISkinData m_skinData;
    CSkinParser m_parser;
    CSkinUIFactory m_loader;
    double m_opacity = 1.0;
    bool m_parentWasLayered = false;
    Core::CEventProvider m_stateChanged;
    CModelState m_savedState;
};

} // namespace Morvo::AppEngine
