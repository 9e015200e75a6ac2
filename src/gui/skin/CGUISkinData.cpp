/*
 * Holds the objects that make up a skin and takes them down in a fixed order. Clear, which the
 * destructor also runs, first stops listening to the capture sources, then has Disconnect unhook
 * the model, cells, light widgets and connections while they all still exist, and only then
 * deletes the objects. Overlapping captures from several sources are counted together, so
 * listeners see one begin and one end.
 */
#include "gui/skin/CGUISkinData.h"

#include "gui/layout/ILayoutCell.h"
#include "gui/layout/ITableLayoutRow.h"
#include "gui/skin/PrivateFonts.h"
#include "gui/widgets/ILightWidget.h"
#include "gui/widgets/IWidget.h"
#include "gui/widgets/IWindow.h"

#include <algorithm>
#include <utility>

namespace Morvo::AppEngine
{

CGUISkinData::CGUISkinData(System::ITimerProvider* timerProvider, System::IThreadInvoker* invoker,
                           Core::IMessageLog* log)
    : m_model(timerProvider, invoker, log)
{
}

CGUISkinData::~CGUISkinData()
{
    Clear();
}

void CGUISkinData::AddPrivateFont(const char* path)
{
    m_privateFonts.emplace_back(path ? path : "");
}

void CGUISkinData::AddOwnedObject(GUI::IWindow* window)
{
    m_ownedObjects.push_back(window);
}

void CGUISkinData::AddNativeWidget(GUI::IWidget* widget)
{
    m_nativeWidgets.push_back(widget);
}

void CGUISkinData::AddLightWidget(GUI::ILightWidget* widget)
{
    m_lightWidgets.push_back(widget);
}

void CGUISkinData::AddRootCell(Layout::ILayoutCell* cell)
{
    m_rootCells.push_back(cell);
}

void CGUISkinData::AddReleasable(Layout::ITableLayoutRow* row)
{
    m_releasables.push_back(row);
}

void CGUISkinData::AddConnection(Core::IDisconnect* connection)
{
    m_connections.push_back(connection);
}

void CGUISkinData::AddCaptureSource(Core::IConstCapture* source)
{
    // The source is not owned, but it must outlive its entry here: Clear and RemoveCaptureSource
    // still call into it.
    m_captureSources.push_back(source);
    source->GetBeginCaptureEvent()->AddListener(m_onSourceBegin);
    source->GetEndCaptureEvent()->AddListener(m_onSourceEnd);
}

void CGUISkinData::RemoveCaptureSource(Core::IConstCapture* source)
{
    const auto removed = std::remove(m_captureSources.begin(), m_captureSources.end(), source);
    // A source that was not added returns here with its events untouched.
    if (removed == m_captureSources.end())
        return;
    m_captureSources.erase(removed, m_captureSources.end());
    DisconnectSource(source);
}

void CGUISkinData::DisconnectSource(Core::IConstCapture* source)
{
    source->GetBeginCaptureEvent()->RemoveListener(&m_onSourceBegin);
    source->GetEndCaptureEvent()->RemoveListener(&m_onSourceEnd);
}

void CGUISkinData::BeginCapture()
{
    // With two overlapping sources the count goes 0, 1, 2, 1, 0: only the first step up and the
    // last step down notify.
    if (m_captureCount++ == 0)
        m_beginCapture.Notify();
}

void CGUISkinData::EndCapture()
{
    // The check keeps an end without a counted begin, possible after Clear reset the count, from
    // going below zero.
    if (m_captureCount > 0 && --m_captureCount == 0)
        m_endCapture.Notify();
}

void CGUISkinData::Disconnect()
{
    m_model.DisconnectAll();
    // Two passes, so layout is already off in every root cell when the first one is detached.
    for (Layout::ILayoutCell* cell : m_rootCells)
        cell->SetLayoutEnabled(false);
    for (Layout::ILayoutCell* cell : m_rootCells)
        cell->Detach();
    for (GUI::ILightWidget* widget : m_lightWidgets)
        widget->SetParent(nullptr, false);
    // A connection may add others while it lets go: those wait for the next
    // round.
    std::vector<Core::IDisconnect*> connections = std::exchange(m_connections, {});
    for (Core::IDisconnect* connection : connections)
    {
        connection->Disconnect();
        delete connection;
    }
}

void CGUISkinData::Clear()
{
    for (Core::IConstCapture* source : m_captureSources)
        DisconnectSource(source);
    m_captureSources.clear();
    // Reset without an end event; the next begin counts as a first one again.
    m_captureCount = 0;

    Disconnect();
    m_model.Clear();

    // Each list is emptied before its objects go, so a destructor that reaches back here finds no
    // half-deleted entries, and a second Clear deletes nothing twice.
    for (Layout::ILayoutCell* cell : std::exchange(m_rootCells, {}))
        delete cell;
    // Rows are let go through their own Remove, not deleted here.
    for (Layout::ITableLayoutRow* row : std::exchange(m_releasables, {}))
        row->Remove();
    for (GUI::IWindow* window : std::exchange(m_ownedObjects, {}))
        delete window;
    for (GUI::IWidget* widget : std::exchange(m_nativeWidgets, {}))
        delete widget;
    for (GUI::ILightWidget* widget : std::exchange(m_lightWidgets, {}))
        delete widget;

    // Fonts are removed only after the windows and widgets are gone.
    for (const Core::CCharString& path : std::exchange(m_privateFonts, {}))
        RemovePrivateFont(path.GetString());
    // The next skin asks for its own.
    m_refreshPriority = 0;
}

void CGUISkinData::VisitNativeWidgets(Core::TIArgCommand<GUI::IWidget*>& receiver)
{
    // The receiver must not add native widgets or call Clear, as either would invalidate this
    // loop's iterators.
    for (GUI::IWidget* widget : m_nativeWidgets)
        receiver.Execute(widget);
}

} // namespace Morvo::AppEngine
