/*
 * Supplies light widgets whose drawing and input a test can observe. A TestLight holds a
 * FillGraphics as its content and a Recorder that it installs as handler of both its mouse and its
 * keyboard target. Input that reaches the widget becomes text in a log owned by the test. Several
 * widgets may share one log, which then also shows the order of events between them. Only a
 * pointer to the log is kept, so it must outlive the widgets.
 */
#pragma once

#include "gui/lightwidgets/CLightWidget.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/draw/DrawFunctions.h"

#include "ws/test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GUITest
{

// Fills its size with a colour; counts draws; its hit test can be turned off.
class FillGraphics : public Morvo::Graphics::C2DGraphicsBase
{
public:
    void Draw(Morvo::Graphics::IDrawSurface* surface) override
    {
        ++draws;
        const Morvo::Core::C2DSize size = GetSize();
        Morvo::Graphics::SetSourceColor(surface, color, 1.0);
        Morvo::Graphics::FillRectangle(surface, Morvo::Core::C2DRectangle(0, 0, size.width, size.height));
    }
    // Right and bottom edges are exclusive: with a width of 40, x = 39 hits and x = 40 misses.
    bool HitTest(const Morvo::Core::C2DPoint& p) const override
    {
        const Morvo::Core::C2DSize size = GetSize();
        return hits && p.x >= 0 && p.y >= 0 && p.x < size.width && p.y < size.height;
    }
    bool HasTransparency() const override { return transparent; }
    // Assigning color or transparent invalidates nothing by itself; call this afterwards to
    // announce the change.
    void Redraw() { InvalidateAll(); }

    Morvo::Graphics::CRGBColor color{255, 0, 0};
    bool hits = true;
    bool transparent = false;
    int draws = 0;
};

// Logs what reaches it, with local positions.
struct Recorder : Morvo::GUI::IMouseTarget, Morvo::GUI::IKeyboardTarget
{
    std::vector<std::string>* log = nullptr;
    std::string name;

    // A recorder named "under" given "down" at (5, 5) logs "under:down(5,5)"; without an event it
    // logs just "under:down". A null log drops the entry.
    void Add(const std::string& what, const Morvo::GUI::IMouseEvent* e = nullptr)
    {
        if (!log)
            return;
        std::string entry = name + ":" + what;
        if (e)
            entry +=
                "(" + std::to_string(e->GetPosition().x) + "," + std::to_string(e->GetPosition().y) + ")";
        log->push_back(entry);
    }
    // The press is the one entry that carries a position; tests that compare entries must spell
    // the others without one.
    void OnLeftButtonDown(Morvo::GUI::IMouseEvent& e) override { Add("down", &e); }
    void OnLeftButtonUp(Morvo::GUI::IMouseEvent&) override { Add("up"); }
    void OnLeftClick(Morvo::GUI::IMouseEvent&) override { Add("click"); }
    void OnLeftDoubleClick(Morvo::GUI::IMouseEvent&) override { Add("double"); }
    void OnRightButtonDown(Morvo::GUI::IMouseEvent&) override { Add("rdown"); }
    void OnRightButtonUp(Morvo::GUI::IMouseEvent&) override { Add("rup"); }
    void OnRightClick(Morvo::GUI::IMouseEvent&) override { Add("rclick"); }
    void OnRightDoubleClick(Morvo::GUI::IMouseEvent&) override { Add("rdouble"); }
    void OnMouseEnter(Morvo::GUI::IMouseEvent&) override { Add("enter"); }
    void OnMouseMove(Morvo::GUI::IMouseEvent&) override {}
    void OnMouseHover(Morvo::GUI::IMouseEvent&) override {}
    void OnMouseLeave(Morvo::GUI::IEvent&) override { Add("leave"); }
    void OnMouseDrag(Morvo::GUI::IMouseEvent&) override { Add("drag"); }
    void OnMouseWheel(Morvo::GUI::IMouseWheelEvent&) override { Add("wheel"); }
    void OnKeyDown(Morvo::GUI::IKeyEvent&) override { Add("key"); }
    void OnKeyUp(Morvo::GUI::IKeyEvent&) override {}
    void OnHotKey(Morvo::GUI::IHotKeyEvent&) override {}
    bool WantsKey(Morvo::GUI::IKeyEvent&) override { return true; }
    void OnSetFocus(Morvo::GUI::IEvent&) override { Add("focus"); }
    void OnKillFocus(Morvo::GUI::IEvent&) override { Add("kill"); }
};

// A light widget of a given place, size and colour that records its input.
class TestLight : public Morvo::GUI::CLightWidget
{
public:
    // Shared by all instances in the process, so a test should compare it with what it created
    // itself.
    static inline int alive = 0;

    TestLight(std::vector<std::string>* log, std::string name, Morvo::Core::C2DRectangle r)
    {
        ++alive;
        recorder.log = log;
        recorder.name = std::move(name);
        fill.SetSize(Morvo::Core::C2DSize(r.width, r.height));
        SetPosition(Morvo::Core::C2DPoint(r.x, r.y));
        GetMouseTarget().SetHandler(&recorder);
        GetKeyboardTarget().SetHandler(&recorder);
        // Called in this body, where fill exists and GetContentGraphics already resolves to the
        // override below; neither holds yet in the base constructor.
        ConnectContentGraphics();
    }
    ~TestLight() override
    {
        // Must happen here: fill is destroyed before the base destructor runs, which would be too
        // late to disconnect from it.
        DisconnectContentGraphics();
        --alive;
    }
    Morvo::Graphics::I2DGraphics* GetContentGraphics() override { return &fill; }

    FillGraphics fill;
    Recorder recorder;
};

} // namespace GUITest
