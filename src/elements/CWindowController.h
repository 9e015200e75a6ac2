#pragma once

#include "gui/skin/ISkinWidgetOpenList.h"

#include "core/events/ICommand.h"
#include "core/events/IDisconnect.h"
#include "core/strings/CCharString.h"

#include <memory>
#include <utility>
#include <vector>

namespace Morvo::GUI
{
class IWindow;
}

// The visibility, modality and first placement of a skin window, and the
// open list of the widgets inside it: their open commands wait until the
// window has a native window. The window is borrowed (the skin data owns
// it); Disconnect lets go of it, after which every operation does nothing.
// GUI thread only.
class CWindowController : public virtual Morvo::Core::IDisconnect,
                          public virtual Morvo::AppEngine::ISkinWidgetOpenList
{
public:
    // Centres the window on its owner (else the screen) along the axes
    // asked for, keeping the coordinate of the others.
    class CenterWindowCommand : public Morvo::Core::TIReturnCommand<bool>
    {
    public:
        explicit CenterWindowCommand(Morvo::GUI::IWindow* window) : m_window(window) {}
        bool Execute() override;
        void SetAxes(bool horizontal, bool vertical)
        {
            m_horizontal = horizontal;
            m_vertical = vertical;
        }
        void SetWindow(Morvo::GUI::IWindow* window) { m_window = window; }

    private:
        bool m_horizontal = false;
        bool m_vertical = false;
        Morvo::GUI::IWindow* m_window;
    };

    explicit CWindowController(Morvo::GUI::IWindow* window);
    ~CWindowController() override;
    CWindowController(const CWindowController&) = delete;
    CWindowController& operator=(const CWindowController&) = delete;

    // Runs the command at once (and deletes it) when the native window
    // exists, else keeps it, owned, until the window is first shown.
    void Add(const void* key, Morvo::Core::ICommand* command) override;
    void Remove(const void* key) override;
    // Items created after the skin's build still open through a window.
    bool IsTransient() const override { return false; }
    void Disconnect() override;

    void OpenPendingWidgets();
    // Showing opens what waits (the window itself first when it is
    // queued here) and, at the first native window, centres it.
    void SetVisible(bool visible);
    bool Show();
    bool IsVisible() const;
    // Takes effect on the window only while it is visible.
    void SetModal(bool modal);
    bool IsModal() const { return m_modal; }
    void SetCentering(bool horizontal, bool vertical) { m_center.SetAxes(horizontal, vertical); }

    // The window's title through a text the wrapper can read.
    const char* GetTitle() const;
    void SetTitle(const char* title);

private:
    using Entry = std::pair<const void*, std::unique_ptr<Morvo::Core::ICommand>>;

    CenterWindowCommand m_center;
    Morvo::GUI::IWindow* m_window;
    bool m_modal = false;
    std::vector<Entry> m_pending;
    mutable Morvo::Core::CCharString m_title;
};
