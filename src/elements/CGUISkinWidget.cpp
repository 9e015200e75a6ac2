/*
 * Hosts a skin in a widget: creation parses the skin file into the skin data's model, and
 * destruction saves the model's state and unloads it. m_savedState carries values across those
 * steps; it feeds the parser on creation and is refreshed from the live model before destruction
 * or serialization. Timers, the model's command queue and the model listeners start only after a
 * successful load, and Unload stops them before the data is cleared. Messages gather in one shared
 * log, so each load reads its error count and then clears it.
 */
#include "elements/CGUISkinWidget.h"

#include "core/containers/I2DGraphics.h"
#include "core/log/IMessageLog.h"
#include "core/runtime/CDynamicObject.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "datamodel/binding/IConstAction.h"
#include "gui/resources/CResourcesManager.h"
#include "gui/skin/ShowSkinLoadingReport.h"
#include "gui/widgets/CFunctionCommand.h"
#include "gui/widgets/WindowFunctions.h"
#include "gui/windows/WindowSystemFunctions.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/model/ISkinModel.h"

#include "ws/codes.h"

namespace Morvo::AppEngine
{

namespace
{

constexpr int kModelQueuePeriodMs = 50;
constexpr const char* kWidgetInterfaceId = "{38101C8C-BF9A-4DC9-A467-2ED34D14D7CB}";

} // namespace

// The qualified CWidget calls fetch the base class's own targets as fallbacks. The serializer
// starts on the widget's timer provider, the one SetRefreshPriority picks for priorities other
// than 1 and 2.
CGUISkinWidget::CGUISkinWidget()
    : GUI::CWidgetEventsTarget(CWidget::GetEventsTarget()), m_threadedTimer(&GetThreadInvoker(), false),
      m_timerSerializer(&GetTimerProvider()),
      m_modelInvoker(&GetThreadInvoker(), &m_timerSerializer, kModelQueuePeriodMs),
      m_skinMouseTarget(&CWidget::GetMouseTarget()),
      m_skinData(&m_timerSerializer, &m_modelInvoker, &m_messageLog), m_parser(m_messageLog),
      m_loader(m_messageLog, m_parser, *this, GUI::GetResourcesManager(), nullptr)
{
    m_skinData.GetBeginCaptureEvent()->AddListener(m_onBeginGesture);
    m_skinData.GetEndCaptureEvent()->AddListener(m_onEndGesture);
}

CGUISkinWidget::~CGUISkinWidget()
{
    // The gesture listeners go first, so nothing that happens during Unload is reported as a
    // gesture.
    m_skinData.GetBeginCaptureEvent()->RemoveListener(&m_onBeginGesture);
    m_skinData.GetEndCaptureEvent()->RemoveListener(&m_onEndGesture);
    Unload();
    m_background.reset();
    GUI::GetResourcesManager().Clear(false);
}

bool CGUISkinWidget::CreateWithSkin(GUI::IWidget* parent, const char* skinFile, bool visible)
{
    // Stored before Create, because OnCreate reads the file name from this member.
    m_skinFile = skinFile ? skinFile : "";
    SetVisible(visible);
    return Create(parent);
}

void CGUISkinWidget::SetSkinFile(const char* skinFile)
{
    const Core::CCharString file(skinFile ? skinFile : "");
    // Null and "" compare equal here. Without a parent the name is only kept for the next
    // creation; with one the widget is created again to load it.
    if (file == m_skinFile)
        return;
    m_skinFile = file;
    if (GUI::IWidget* parent = GetParent())
        Create(parent);
}

ISkinModelExposure* CGUISkinWidget::PreParseModel(const char* skinFile)
{
    const bool ok = m_loader.PreParseFile(skinFile);
    // The report and the error count both need the messages, so the log is cleared after them. One
    // logged error makes the result null even if the parser returned true.
    if (m_loadReportEnabled)
        ShowSkinLoadingReport(m_messageLog, GetParentWindowHandle(), m_showWarnings, m_showInfo, skinFile);
    const bool clean = m_messageLog.GetMessagesCount(Core::IMessageLog::kError) == 0;
    m_messageLog.Clear();
    return ok && clean ? m_skinData.GetSkinModel().GetExposedObjects() : nullptr;
}

void CGUISkinWidget::ApplySavedState(bool incremental)
{
    ISkinModel& model = m_skinData.GetSkinModel();
    // Loading fires the model's notifications; with the listener off, restored values do not pass
    // for changes made in the skin.
    model.GetPersistentNotifyEvent().RemoveListener(&m_onModelStateChanged);
    model.LoadState(m_savedState, incremental);
    model.GetPersistentNotifyEvent().AddListener(m_onModelStateChanged);
}

void CGUISkinWidget::SetRefreshPriority(int priority)
{
    if (priority == m_skinData.GetRefreshPriority())
        return;
    m_skinData.SetRefreshPriority(priority);
    // Only priorities 1 and 2 run on the threaded timer; any other value uses the widget's own
    // timer provider.
    if (priority == 1 || priority == 2)
        m_timerSerializer.SetTimerProvider(&m_threadedTimer);
    else
        m_timerSerializer.SetTimerProvider(&GetTimerProvider());
}

void CGUISkinWidget::SetBackground(Graphics::I2DGraphics* background)
{
    // The widget takes ownership, and the previous background is deleted. Null just removes it.
    m_background.reset(background);
    if (m_background)
        m_background->SetSize(GetSize());
}

void CGUISkinWidget::SetWindowOpacity(double opacity)
{
    const bool changed = opacity != m_opacity;
    // Kept even without a parent window, so that a later OnOtherEvent can apply it.
    m_opacity = opacity;
    const ws::WindowId parent = GetParentWindowHandle();
    if (!parent)
        return;
    // Maps 0..1 to a range that stays visible: 0 gives 35.5 / 255, about 0.14; 0.5 gives 145.5 /
    // 255, about 0.57; 1 gives 255.5 / 255, just above full.
    const float fraction = static_cast<float>(opacity * 220 + 35.5) * (1.0f / 255);
    GUI::SetWindowObjectOpacity(parent, fraction);
    if (changed)
        m_opacityChanged.Notify();
}

double CGUISkinWidget::GetWindowOpacity() const
{
    const ws::WindowId parent = GetParentWindowHandle();
    // An opaque parent window counts as 1, whatever value is stored.
    if (parent && GUI::IsWindowObjectOpaque(parent))
        return 1.0;
    return m_opacity;
}

void CGUISkinWidget::SetRightClickAction(DataModel::IConstAction* action)
{
    m_rightClickAction = action;
    m_skinMouseTarget.SetRightClickAction(action);
}

bool CGUISkinWidget::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    // Saving the live model refreshes the kept state, which is what the
    // stream gets; the widget itself stays as it was.
    auto* self = const_cast<CGUISkinWidget*>(this);
    if (IsCreated())
        self->m_skinData.GetSkinModel().SaveState(self->m_savedState);
    // The result is held back so that the state is written even when the version fails; success
    // needs both.
    const bool versioned = stream.WriteInt("version", 2);
    return stream.WriteObject("state", m_savedState) && versioned;
}

bool CGUISkinWidget::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    // Names an incremental stream lacks keep their current values.
    if (incremental && IsCreated())
        m_skinData.GetSkinModel().SaveState(m_savedState);
    // A full stream without a state resets the kept one, so old values do not survive it. An
    // incremental stream without one changes nothing.
    if (!stream.ReadObject("state", m_savedState) && !incremental)
        m_savedState.Clear();
    ApplySavedState(incremental);
    return true;
}

void CGUISkinWidget::AddModelObjects()
{
    ISkinDynamicObjectsDictionary& objects = m_skinData.GetSkinModel().GetObjects();
    auto* thread = new Runtime::CDynamicObject();
    thread->AddRefreshTime(&m_modelInvoker, false);
    objects.Add("morvoUI.model_thread", thread, 1);
    // The static_cast must come before the reinterpret_cast: it moves the pointer to the IWidget
    // base, and the second cast keeps that address unchanged. Both objects point into this widget
    // without owning it.
    auto* widget = new Runtime::CDynamicObject();
    // Filed like a refresh time: the holder keeps the interface pointer
    // itself, which the reader casts back to IWidget.
    widget->AddInterface(
        kWidgetInterfaceId,
        new Runtime::CDynamicObject::Holder(
            reinterpret_cast<Runtime::IDynamicObject*>(static_cast<GUI::IWidget*>(this)), false));
    objects.Add("morvoUI.widget", widget, 1);
}

void CGUISkinWidget::ConnectModelListeners(bool connect)
{
    ISkinModel& model = m_skinData.GetSkinModel();
    // Each branch must mirror the other. Unload also disconnects after a failed load, when nothing
    // was connected.
    if (connect)
    {
        model.GetPersistentChangedEvent().AddListener(m_onModelChanged);
        model.GetPersistentNotifyEvent().AddListener(m_onModelStateChanged);
    }
    else
    {
        model.GetPersistentChangedEvent().RemoveListener(&m_onModelChanged);
        model.GetPersistentNotifyEvent().RemoveListener(&m_onModelStateChanged);
    }
}

bool CGUISkinWidget::OnCreate(GUI::IWindowCreateEvent& event)
{
    const ws::WindowId parent = GetParentWindowHandle();
    // Remembered so that OnDestroy can put the layered style back after opacity changes.
    m_parentWasLayered = parent && !GUI::IsWindowObjectOpaque(parent);
    m_opacity = 1.0;
    bool ok = GUI::CWidgetEventsTarget::OnCreate(event);
    SetAutoFocus(false);
    if (ok)
    {
        // The skin may refer to these objects, so they must be in the model before parsing.
        AddModelObjects();
        ok = m_loader.ParseFile(m_skinFile.GetString(), &m_savedState);
        // A logged error fails the creation even when the parser reports success.
        ok = ok && m_messageLog.GetMessagesCount(Core::IMessageLog::kError) == 0;
        if (m_loadReportEnabled)
            ShowSkinLoadingReport(m_messageLog, parent, m_showWarnings, m_showInfo, m_skinFile.GetString());
        const Core::C2DSize size = GetSize();
        // One zero side is enough to replace both: 300 x 0 becomes 20 x 20.
        if (size.width == 0 || size.height == 0)
            SetSize(Core::C2DSize(20, 20));
        if (ok)
        {
            GUI::GetResourcesManager().Clear(false);
            // Connected after parsing, so building the model and restoring the saved state are not
            // reported as changes.
            ConnectModelListeners(true);
        }
        m_messageLog.Clear();
        if (ok)
        {
            m_modelInvoker.Register();
            if (m_skinData.GetRefreshPriority() != 0)
                m_threadedTimer.SetEnabled(true);
            // Set before the notification, so listeners already find the skin loaded.
            m_loaded = true;
            m_loadedChanged.Notify();
        }
    }
    // Runs after a failed load as well, so no handlers, cached files or loader state reach the
    // next one.
    m_parser.ResetElementHandlers();
    m_parser.ClearFileCache();
    m_loader.Reset();
    return ok;
}

void CGUISkinWidget::OnDestroy(GUI::IEvent& event)
{
    // The state must be saved before Unload clears the model; the next OnCreate passes it to the
    // parser.
    if (IsCreated())
        m_skinData.GetSkinModel().SaveState(m_savedState);
    if (const ws::WindowId top = GUI::GetObjectTopLevelAncestor(*this))
        GUI::SetWindowExStyleBits(top, ws::ex_styles::layered, m_parentWasLayered);
    GUI::CWidgetEventsTarget::OnDestroy(event);
    Unload();
}

void CGUISkinWidget::OnOtherEvent(GUI::IEvent& event)
{
    GUI::CWidgetEventsTarget::OnOtherEvent(event);
    // Applies the stored opacity again. The value is unchanged, so m_opacityChanged stays silent.
    SetWindowOpacity(m_opacity);
}

void CGUISkinWidget::Unload()
{
    // Runs from OnDestroy and again from the destructor, so each step must bear repeating. Timer
    // and queue stop before the data they drive is cleared, and the listeners go before Clear so
    // that emptying the model is not announced.
    m_threadedTimer.SetEnabled(false);
    // Back on the window's timer before the data forgets the priority: a
    // next skin without one would wait on the stopped threaded timer.
    SetRefreshPriority(0);
    m_modelInvoker.Unregister();
    m_modelInvoker.DiscardPending();
    ConnectModelListeners(false);
    m_skinData.Clear();
    // Clearing the model may queue commands of objects now gone.
    m_modelInvoker.DiscardPending();
    // The flag limits the notification to skins that finished loading, once for each.
    if (m_loaded)
    {
        m_loaded = false;
        m_loadedChanged.Notify();
    }
}

void CGUISkinWidget::OnModelChanged()
{
    if (!IsCreated())
        return;
    // Posted instead of called, so listeners run outside the model's own change. The command holds
    // a pointer to a member and is valid only while this widget lives.
    Core::CEventProvider* changed = &m_modelChanged;
    GetThreadInvoker().Post(new GUI::CFunctionCommand([changed] { changed->Notify(); }), true);
}

void CGUISkinWidget::OnEndGesture()
{
    if (!m_stateDirty)
        return;
    // Cleared before notifying, so a change made by a listener can mark the state again. A gesture
    // that changed nothing notifies nobody.
    m_stateDirty = false;
    m_stateChanged.Notify();
}

} // namespace Morvo::AppEngine
