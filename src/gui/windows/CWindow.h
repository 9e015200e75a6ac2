#pragma once

#include "gui/events/CNativeTargets.h"
#include "gui/windows/CWindowBase.h"
#include "gui/windows/ICreatableWindow.h"

namespace Morvo::GUI
{

class ILightWidget;

// The top-level window of the toolkit's own classes: it creates its native
// window from the cached state, attaches at creation, hands messages to its
// events and keyboard targets and moves the focus with Tab. Subclasses
// supply CreateNativeWindow (calling one of the creation operations) and,
// when they want the events, their own targets.
class CWindow : public CWindowBase, public virtual ICreatableWindow
{
public:
    // Flags of a generic window.
    enum EGenericFlags : uint32_t
    {
        kCloseBox = 0x01,
        kMinimizeBox = 0x02,
        kMaximizeBox = 0x04,
        kBorderless = 0x08,
        kSystemMenu = 0x10,
        kTitleBar = 0x20,
        kToolWindow = 0x40,
        kResizable = 0x80,
    };

    CWindow() = default;

    void DispatchEvent(INativeEvent& event) override;
    // In the light widget's host; false without one.
    bool CreateInWidget(ILightWidget* widget) override;
    bool CreateInWindow(IWindow* window) override;
    bool Create(IWidget* parent) override;
    bool CreateNativeWindow(ws::WindowId owner) override = 0;
    virtual IWidgetEventsTarget& GetEventsTarget() { return m_eventsTarget; }
    virtual IKeyboardTarget& GetKeyboardTarget() { return m_keyboardTarget; }

    bool CreateFrameWindow(ws::WindowId owner, uint32_t extraStyle, uint32_t extendedStyle);
    bool CreateDialogWindow(ws::WindowId owner, uint32_t extraStyle);
    bool CreateGenericWindow(ws::WindowId owner, uint32_t flags);
    bool CreateToolFrameWindow(ws::WindowId owner);
    // A window of any registered class, attached after its creation.
    bool CreateAndAttach(uint32_t extendedStyle, const char* className, const char* windowName,
                         uint32_t style, ws::WindowId owner);
    // Tab: the previous enabled tab stop in z-order; with Shift the next.
    void MoveFocusToNextTabStop();

    // The style a generic window of these flags gets, before the state bits.
    static uint32_t GenericStyle(uint32_t flags);
    static intptr_t ClassWindowProc(ws::WindowId window, uint32_t message, uintptr_t p1, intptr_t p2);
    static const char* FrameClassName();
    static const char* DialogClassName();
    static const char* GenericClassName(bool closeBox);

private:
    enum class EKind
    {
        Frame,
        Dialog,
        Generic,
    };

    bool CreateOfKind(EKind kind, ws::WindowId owner, uint32_t style, uint32_t extendedStyle, bool closeBox);
    uint32_t StateStyle() const;
    // Title and opacity, which the window takes last.
    void ApplyTitleAndOpacity();

    CNativeWidgetEventsHandler m_eventsTarget{*this};
    CNativeKeyboardTarget m_keyboardTarget{*this};
};

} // namespace Morvo::GUI
