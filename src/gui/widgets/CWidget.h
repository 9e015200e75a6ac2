#pragma once

#include "gui/events/CNativeTargets.h"
#include "gui/widgets/CWidgetBase.h"
#include "gui/widgets/IWindow.h"

#include <memory>

namespace Morvo::Graphics
{
class CDDBOffscreen;
class CDIBBitmap;
class I2DGraphics;
class ISimple2DRegion;
} // namespace Morvo::Graphics

namespace Morvo::GUI
{

// A child window of the toolkit's own class: every message goes to its
// events, mouse and keyboard targets, and it paints itself through its
// drawer graphics, optionally keeping its picture in an off-screen buffer
// so that only what the program invalidated (RedrawRect) is drawn again.
class CWidget : public CWidgetBase, public virtual IChildCreate
{
public:
    enum EOffscreenMode
    {
        kNoOffscreen = 0,
        kDeviceOffscreen = 1,
        kDIBOffscreen = 2,
    };

    CWidget();
    ~CWidget() override;

    void Print(ws::DcId dc) override;
    bool AppliesOpacity() const override;
    void DispatchEvent(IEvent& event) override;
    // In the host of the light widget's tree, moved by the light widget's
    // place in the host; false without a host.
    bool CreateInWidget(ILightWidget* widget) override;
    // Under the window, as its (borrowed) content.
    bool CreateInWindow(IWindow* window) override;
    // Each subclass makes its window.
    bool Create(IWidget* parent) override = 0;
    // The graphics that paint the widget; null lets the window paint itself.
    virtual Graphics::I2DGraphics* GetDrawer() const { return nullptr; }
    virtual IWidgetEventsTarget& GetEventsTarget() { return m_eventsTarget; }
    virtual IMouseTarget& GetMouseTarget() { return m_mouseTarget; }
    virtual IKeyboardTarget& GetKeyboardTarget() { return m_keyboardTarget; }
    // Whether the client point takes the mouse.
    virtual bool HitTestPoint(const Core::C2DPoint& point) const;

    bool IsTransparent() const override;
    void RedrawRect(const Core::C2DRectangle& rectangle, bool allChildren) override;
    void SetPaintOnErase(bool paintOnErase) override { m_paintOnErase = paintOnErase; }
    void SetOffscreenMode(int mode) override;
    int GetOffscreenMode() const { return m_offscreenMode; }
    void SetSize(const Core::C2DSize& size) override;

    bool CreateChildWindow(ws::WindowId parent, bool clipChildren, bool doubleClicks, uint32_t classStyle);
    bool CreateChild(IWidget* parent, bool clipChildren, bool doubleClicks, uint32_t classStyle);
    // Directly under a foreign window, such as a host's.
    bool Create(ws::WindowId parent);
    // A window of a system class, attached after its creation.
    bool CreateNativeControl(uint32_t exStyle, const char* className, const char* title, uint32_t style,
                             IWidget* parent);

    static intptr_t ClassWindowProc(ws::WindowId window, uint32_t message, uintptr_t p1, intptr_t p2);
    // The widget with whatever shows through it (parent and lower siblings
    // first when it is transparent).
    static void DrawWithBackground(IWidget& widget, ws::DcId dc, const Graphics::ISimple2DRegion& region);
    // The widget, then its shown children from the bottom up.
    static void DrawWidgetTree(IWidget& widget, ws::DcId dc, const Graphics::ISimple2DRegion& region);
    // Class names of the two toolkit classes.
    static const char* ChildClassName(bool doubleClicks);

private:
    void OnPaint(INativeEvent& native);
    void OnMoveOrSize(INativeEvent& native);
    void PrepareOffscreen(const Core::C2DSize& size);
    void ReleaseBuffers();
    void DeletePending();
    void AddPending(const Core::C2DRectangle& rectangle);
    void DispatchMouse(INativeEvent& native);
    void DispatchKey(INativeEvent& native);
    void SetButtonCapture();
    void ReleaseButtonCapture();

    int m_offscreenMode = kNoOffscreen;
    std::unique_ptr<Graphics::CDIBBitmap> m_dibBuffer;
    std::unique_ptr<Graphics::CDDBOffscreen> m_deviceBuffer;
    ws::GdiId m_pending = nullptr;
    CNativeWidgetEventsHandler m_eventsTarget{*this};
    CNativeMouseTarget m_mouseTarget{*this};
    CNativeKeyboardTarget m_keyboardTarget{*this};
    Core::C2DRectangle m_cached;
    bool m_paintOnErase = false;
    bool m_rightDown = false;
    bool m_leftDown = false;
    bool m_middleDown = false;
};

// The plain toolkit child window, with or without double clicks.
class CCustomWidget : public CWidget
{
public:
    explicit CCustomWidget(bool doubleClicks = false) : m_doubleClicks(doubleClicks) {}
    using CWidget::Create;
    // A clipping child of the parent.
    bool Create(IWidget* parent) override;

private:
    bool m_doubleClicks;
};

} // namespace Morvo::GUI
