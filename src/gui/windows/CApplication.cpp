/*
 * Runs a program's main window: holds the window and its menu, maps keyboard accelerators to
 * commands and pumps messages until a quit is posted. RunApplication creates the client, lets Init
 * set things up, runs the loop and takes the result from Exit. While quit-on-close is on, m_quit
 * listens to the main window's destroyed event, so closing that window reaches Quit, which ends
 * the loop. Accelerator records and commands share one index, and the id is that index plus 16200.
 */
#include "gui/windows/CApplication.h"

#include "gui/menus/CMenu.h"
#include "gui/widgets/ISystemObject.h"

#include "ws/codes.h"
#include "ws/input.h"
#include "ws/paint.h"
#include "ws/queue.h"
#include "ws/ui.h"

#include <atomic>
#include <cctype>

namespace Morvo::GUI
{

namespace
{

std::atomic<CApplication*> g_instance{nullptr};

ws::WindowId HandleOf(IWindow* window)
{
    return window ? window->GetHandle() : nullptr;
}

// Null for a null window and for one that is not an ISystemObject; closing the latter therefore
// does not end the loop by itself.
Core::IEventProvider* DestroyedEventOf(IWindow* window)
{
    auto* object = dynamic_cast<ISystemObject*>(window);
    return object ? &object->GetDestroyedEvent() : nullptr;
}

} // namespace

CApplication::CApplication()
{
    g_instance = this;
}

CApplication::~CApplication()
{
    if (m_table)
        ws::destroy_accel(m_table);
    m_table = nullptr;
    g_instance = nullptr;
    m_accelerators.clear();
    m_commands.clear();
    // m_quit is a member, so it must leave the event's listeners before this object goes. This has
    // to come before m_mainWindow is released, because the event is found through it.
    if (m_quitOnClose)
        ListenToMainWindow(false);
    m_mainWindow.Release();
    m_mainMenu.Release();
}

CApplication* CApplication::GetInstance()
{
    return g_instance;
}

void CApplication::ListenToMainWindow(bool listen)
{
    Core::IEventProvider* destroyed = DestroyedEventOf(m_mainWindow.Get());
    if (!destroyed)
        return;
    if (listen)
        destroyed->AddListener(m_quit);
    else
        destroyed->RemoveListener(&m_quit);
}

void CApplication::SetMainWindow(IWindow* window)
{
    // A former main window closing must not end the program.
    ListenToMainWindow(false);
    m_mainWindow.Set(window, false);
    if (m_quitOnClose)
        ListenToMainWindow(true);
}

void CApplication::SetMainMenu(IMenu* menu)
{
    const ws::MenuId previous = m_mainMenu ? m_mainMenu->GetHandle() : nullptr;
    m_mainMenu.Set(menu, false);
    const ws::WindowId window = HandleOf(m_mainWindow.Get());
    // Without a created window the menu is only remembered; RunMessageLoop attaches it later.
    if (!window)
        return;
    const ws::MenuId next = menu ? menu->GetHandle() : nullptr;
    // Only a bar no menu object holds is destroyed here: the previous main
    // menu and the new one keep their handles.
    const ws::MenuId current = ws::window_menu(window);
    if (current && current != next && current != previous)
        ws::destroy_menu(current);
    ws::set_window_menu(window, next);
}

void CApplication::SetQuitOnMainWindowClose(bool quit)
{
    // An unchanged value must not reach ListenToMainWindow, which would add the same listener
    // again.
    if (quit == m_quitOnClose)
        return;
    m_quitOnClose = quit;
    ListenToMainWindow(quit);
}

void CApplication::Quit()
{
    if (const ws::WindowId window = HandleOf(m_mainWindow.Get()))
        ws::set_window_menu(window, nullptr);
    ws::post_quit(0);
}

IMenu* CApplication::CreateMainMenu(IMenu* a, IMenu* b, int ownership)
{
    if (ownership == 1)
    {
        delete a;
        delete b;
    }
    return new CMenu("MainMenu");
}

uint16_t CApplication::AddAccelerator(char key, Core::ICommand* command)
{
    const auto character = static_cast<unsigned char>(key);
    const bool shift = std::isupper(character) != 0;
    const auto lower = static_cast<unsigned char>(std::tolower(character));
    uint16_t vk = lower;
    // 'S' is looked up as 's' and gets flags 13, while 's' gets 9. A character without a key on
    // the layout keeps its lower-case code as the key.
    if (const std::optional<ws::KeyScan> scan = ws::char_to_key(char(lower)))
        vk = scan->vk;
    const auto id = uint16_t(kFirstAcceleratorId + m_accelerators.size());
    m_accelerators.push_back(Accelerator{uint8_t(shift ? 13 : 9), vk, id});
    // The command is borrowed and must stay alive until its id is removed. A null command uses up
    // an id that is never live.
    m_commands.push_back(command);
    RebuildTable();
    return id;
}

bool CApplication::RemoveAccelerator(uint16_t id)
{
    const int index = int(id) - kFirstAcceleratorId;
    if (index < 0 || size_t(index) >= m_commands.size() || !m_commands[size_t(index)])
        return false;
    // The slot is emptied and not erased, since erasing would shift the index, and so the id, of
    // each later accelerator.
    m_commands[size_t(index)] = nullptr;
    RebuildTable();
    return true;
}

void CApplication::RebuildTable()
{
    if (m_table)
        ws::destroy_accel(m_table);
    m_table = nullptr;
    std::vector<ws::Accel> live;
    for (size_t i = 0; i < m_accelerators.size(); ++i)
        if (m_commands[i])
            live.push_back(ws::Accel{m_accelerators[i].flags, m_accelerators[i].key, m_accelerators[i].id});
    // With no live accelerator m_table stays null, and the loop skips the accelerator step.
    if (!live.empty())
        m_table = ws::create_accel(live);
}

bool CApplication::ExecuteAccelerator(uint16_t id)
{
    const int index = int(id) - kFirstAcceleratorId;
    if (index < 0 || size_t(index) >= m_commands.size() || !m_commands[size_t(index)])
        return false;
    m_commands[size_t(index)]->Execute();
    return true;
}

bool CApplication::RunMessageLoop()
{
    const ws::WindowId window = HandleOf(m_mainWindow.Get());
    if (!window)
        return false;
    if (m_mainMenu)
        ws::set_window_menu(window, m_mainMenu->GetHandle());
    ws::update_now(window);
    ws::Message message;
    while (ws::get(message) != 0)
    {
        // m_table is read afresh for each message because a command may rebuild it while the loop
        // runs. A key taken as an accelerator is neither translated nor dispatched.
        if (m_table && ws::translate_accel(window, m_table, message))
            continue;
        ws::translate(message);
        // An answer of -1 means the menu command was not handled, so the message goes on to normal
        // dispatch.
        if (message.code == ws::msg::menu_command && message.window == window &&
            HandleMenuCommand(message) != -1)
            continue;
        ws::dispatch(message);
    }
    if (m_quitOnClose)
        ListenToMainWindow(false);
    return message.p1 == 0;
}

int RunApplication(IApplicationClient* (*create)(), void (*destroy)(IApplicationClient*))
{
    IApplicationClient* client = create ? create() : nullptr;
    if (!client)
        return 0;
    int result = 0;
    {
        // The inner scope destroys the application before the client, so commands the client owns
        // outlive the accelerators that point to them. Exit runs even when Init fails, and its
        // value, not the loop's, is the result.
        CApplication application;
        if (client->Init(application))
            application.RunMessageLoop();
        result = client->Exit();
    }
    if (destroy)
        destroy(client);
    return result;
}

} // namespace Morvo::GUI
