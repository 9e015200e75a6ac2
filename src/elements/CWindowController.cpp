#include "elements/CWindowController.h"

#include "gui/widgets/IObject.h"
#include "gui/widgets/IWindow.h"
#include "gui/windows/WindowSystemFunctions.h"

#include <algorithm>

using Morvo::Core::C2DPoint;
using Morvo::GUI::IObject;

namespace
{

IObject* ObjectOf(Morvo::GUI::IWindow* window)
{
    return dynamic_cast<IObject*>(window);
}

} // namespace

bool CWindowController::CenterWindowCommand::Execute()
{
    IObject* object = ObjectOf(m_window);
    if (!object)
        return true;
    const C2DPoint before = object->GetPosition();
    if (m_horizontal || m_vertical)
        Morvo::GUI::CenterWindow(*m_window);
    C2DPoint after = object->GetPosition();
    if (!m_horizontal)
        after.x = before.x;
    if (!m_vertical)
        after.y = before.y;
    object->SetPosition(after);
    return true;
}

CWindowController::CWindowController(Morvo::GUI::IWindow* window) : m_center(window), m_window(window) {}

CWindowController::~CWindowController() = default;

void CWindowController::Add(const void* key, Morvo::Core::ICommand* command)
{
    std::unique_ptr<Morvo::Core::ICommand> owned(command);
    if (m_window && m_window->GetHandle())
        owned->Execute();
    else
        m_pending.emplace_back(key, std::move(owned));
}

void CWindowController::Remove(const void* key)
{
    const auto found = std::find_if(m_pending.begin(), m_pending.end(),
                                    [key](const Entry& entry) { return entry.first == key; });
    if (found != m_pending.end())
        m_pending.erase(found);
}

void CWindowController::Disconnect()
{
    m_window = nullptr;
    m_center.SetWindow(nullptr);
    m_pending.clear();
}

void CWindowController::OpenPendingWidgets()
{
    // An opening widget may queue more: they join the end of the list.
    for (size_t i = 0; i < m_pending.size(); ++i)
    {
        std::unique_ptr<Morvo::Core::ICommand> command = std::move(m_pending[i].second);
        if (command)
            command->Execute();
    }
    m_pending.clear();
}

void CWindowController::SetVisible(bool visible)
{
    IObject* object = ObjectOf(m_window);
    if (!object)
        return;
    if (visible)
    {
        const bool hadHandle = m_window->GetHandle() != nullptr;
        OpenPendingWidgets();
        if (!hadHandle && m_window->GetHandle())
            m_center.Execute();
    }
    object->SetVisible(visible);
    m_window->SetModal(visible && m_modal);
}

bool CWindowController::Show()
{
    SetVisible(true);
    return true;
}

bool CWindowController::IsVisible() const
{
    const IObject* object = ObjectOf(m_window);
    return object && object->IsVisible();
}

void CWindowController::SetModal(bool modal)
{
    if (modal == m_modal)
        return;
    m_modal = modal;
    // A window without its native window yet turns modal when first shown.
    if (m_window && m_window->GetHandle())
        m_window->SetModal(IsVisible() && modal);
}

const char* CWindowController::GetTitle() const
{
    m_title = m_window ? m_window->GetTitle() : Morvo::Core::CCharString();
    return m_title.GetString();
}

void CWindowController::SetTitle(const char* title)
{
    if (m_window)
        m_window->SetTitle(title);
}
