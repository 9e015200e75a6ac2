#pragma once

#include "gui/menus/IMenu.h"
#include "gui/widgets/IWindow.h"

#include "core/containers/TOwnership.h"
#include "core/events/TCommand.h"

#include <cstdint>
#include <vector>

namespace Morvo::GUI
{

// A stand-alone program's main window and menu and its quit rule.
class IApplication
{
public:
    virtual void SetMainWindow(IWindow* window) = 0;
    virtual void SetMainMenu(IMenu* menu) = 0;
    virtual void SetQuitOnMainWindowClose(bool quit) = 0;
    virtual void Quit() = 0;
    // A new empty menu named "MainMenu"; a and b are unused and, with
    // ownership 1, deleted.
    virtual IMenu* CreateMainMenu(IMenu* a, IMenu* b, int ownership) = 0;
    virtual ~IApplication() = default;
};

// What RunApplication runs.
class IApplicationClient
{
public:
    // False skips the message loop.
    virtual bool Init(IApplication& application) = 0;
    // The program's result.
    virtual int Exit() = 0;
    virtual ~IApplicationClient() = default;
};

// The process's application object: main window, main menu, keyboard
// accelerators (ids 16200 and up, one slot each, never reused) and the
// message loop. GUI thread; the last one constructed is the instance.
class CApplication : public virtual IApplication
{
public:
    static constexpr uint16_t kFirstAcceleratorId = 16200;

    CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;
    ~CApplication() override;

    static CApplication* GetInstance();

    void SetMainWindow(IWindow* window) override;
    void SetMainMenu(IMenu* menu) override;
    void SetQuitOnMainWindowClose(bool quit) override;
    void Quit() override;
    IMenu* CreateMainMenu(IMenu* a, IMenu* b, int ownership) override;

    // Ctrl (and Shift for a capital) with the key of the character on the
    // US layout; answers the id.
    uint16_t AddAccelerator(char key, Core::ICommand* command);
    // False for an id that is not live.
    bool RemoveAccelerator(uint16_t id);
    // Runs the command of a live id.
    bool ExecuteAccelerator(uint16_t id);
    // False at once without a created main window; true when the quit code
    // was 0.
    bool RunMessageLoop();

    IWindow* GetMainWindow() const { return m_mainWindow.Get(); }
    IMenu* GetMainMenu() const { return m_mainMenu.Get(); }

private:
    void RebuildTable();
    void ListenToMainWindow(bool listen);

    Core::TOwnership<IMenu> m_mainMenu{nullptr, false};
    Core::TOwnership<IWindow> m_mainWindow{nullptr, false};
    bool m_quitOnClose = true;
    Core::TCommand<CApplication> m_quit{this, &CApplication::Quit};
    struct Accelerator
    {
        uint8_t flags;
        uint16_t key;
        uint16_t id;
    };
    std::vector<Accelerator> m_accelerators;
    // Parallel to the records; null once removed.
    std::vector<Core::ICommand*> m_commands;
    ws::AccelId m_table = nullptr;
};

// Makes the client, runs it in a new application object and destroys it;
// 0 when no client was made.
int RunApplication(IApplicationClient* (*create)(), void (*destroy)(IApplicationClient*));

} // namespace Morvo::GUI
