/*
 * Shared ground for the OpenGL tests: a fixture with a host window on a software renderer, and
 * input events made by hand. A test creates its widget in the fixture's parent, calls Paint to
 * handle what is pending and reads the result from the host with At. Fixtures built on this one
 * call its SetUp before their own work and its TearDown after it. The fake events carry fixed
 * answers and pass through no window.
 */
#pragma once

#include "gui/events/IWindowEvents.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/widgets/CWidgetAdapter.h"

#include "ws/gl.h"
#include "ws/paint.h"
#include "ws/test.h"
#include "ws/window.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace OpenGLTest
{

// A session with a host window and its widget, on Mesa's software
// renderer; the chooser stub refuses multisampling unless a test says so.
class GLFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ws::gl::test::display_ready())
            << "no software OpenGL: " << ws::gl::test::display_problem()
            << " (tools/setup installs libegl-dev, libegl-mesa0 and libgl1-mesa-dri)";
        // The stub's settings are global, so they are put back before a test as well as after it.
        ws::gl::test::multisample_answer({});
        ws::gl::test::clear_chooser_calls();
        host = ws::test::make_host_window({0, 0, 320, 240});
        parent = Morvo::GUI::LookupOrCreateWidget(host);
    }
    void TearDown() override
    {
        ws::gl::test::multisample_answer({});
        // Has to be undone here, because SetUp does not reset it and later tests need a context.
        ws::gl::test::fail_context_creation(false);
        Morvo::GUI::DetachAllWidgetAdapters();
    }

    // Paints what is pending now.
    void Paint(ws::WindowId window) { ws::update_now(window); }

    // Takes a new capture of the host at each call. x and y count from its top left, and the value
    // is 0xAARRGGBB, so opaque red is 0xFFFF0000.
    uint32_t At(int x, int y) const { return ws::test::capture(host).argb(x, y); }

    ws::test::Session session;
    ws::WindowId host = nullptr;
    Morvo::GUI::IWidget* parent = nullptr;
};

// Mouse and wheel events made by hand, for driving mouse targets directly.
class FakeMouse : public Morvo::GUI::IMouseEvent
{
public:
    // The left button is down unless told otherwise, so FakeMouse(x, y) serves as a press or a
    // drag; a release passes false.
    FakeMouse(int x, int y, bool left = true, bool right = false, bool control = false)
        : m_x(x), m_y(y), m_left(left), m_right(right), m_control(control)
    {
    }
    Morvo::GUI::INativeEvent& GetNativeEvent() override { return m_native; }
    Morvo::Core::C2DPoint GetPosition() const override { return Morvo::Core::C2DPoint(m_x, m_y); }
    bool IsModifierDown(Morvo::GUI::EModifierKey key) const override
    {
        // Modifiers other than Control read as up.
        return key == Morvo::GUI::EModifierKey::Control && m_control;
    }
    bool IsButtonDown(Morvo::GUI::EMouseButton button) const override
    {
        // A middle button cannot be expressed: with left and right both false, no button is down.
        return (button == Morvo::GUI::EMouseButton::Left && m_left) ||
               (button == Morvo::GUI::EMouseButton::Right && m_right);
    }
    bool IsAnyButtonDown() const override { return m_left || m_right; }

private:
    Morvo::GUI::Private::CDummyEvent m_native;
    int m_x, m_y;
    bool m_left, m_right, m_control;
};

class FakeWheel : public Morvo::GUI::IMouseWheelEvent
{
public:
    // Steps are signed whole notches, and 0 stands for a turn too small to count as one.
    FakeWheel(int steps, bool shift = false) : m_steps(steps), m_shift(shift) {}
    Morvo::GUI::INativeEvent& GetNativeEvent() override { return m_native; }
    int GetWheelSteps() const override { return m_steps; }
    bool IsModifierDown(Morvo::GUI::EModifierKey key) const override
    {
        return key == Morvo::GUI::EModifierKey::Shift && m_shift;
    }

private:
    Morvo::GUI::Private::CDummyEvent m_native;
    int m_steps;
    bool m_shift;
};

} // namespace OpenGLTest
