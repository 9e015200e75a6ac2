/*
 * A skin mouse target wraps an ordinary handler and turns a right click, or a left click with
 * Control held, into one action. The test feeds it events whose Control state is fixed at
 * construction, counts the runs of the action and records what the wrapped handler receives.
 * Clicks are sent both before and after the action is set, because they must be swallowed in both
 * cases.
 */
#include "gui/skin/CSkinWidgetMouseTarget.h"

#include "gui/lightwidgets/CLightWidgetAdapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Morvo::AppEngine::CSkinWidgetMouseTarget;

namespace
{

class ClickEvent : public Morvo::GUI::IMouseEvent
{
public:
    explicit ClickEvent(bool control) : m_control(control) {}
    Morvo::GUI::INativeEvent& GetNativeEvent() override { return m_native; }
    Morvo::Core::C2DPoint GetPosition() const override { return {}; }
    bool IsModifierDown(Morvo::GUI::EModifierKey key) const override
    {
        return key == Morvo::GUI::EModifierKey::Control && m_control;
    }
    bool IsButtonDown(Morvo::GUI::EMouseButton) const override { return false; }
    bool IsAnyButtonDown() const override { return false; }

private:
    Morvo::GUI::Private::CDummyEvent m_native;
    bool m_control;
};

struct ForwardLog : Morvo::GUI::CMouseTarget
{
    void OnLeftButtonDown(Morvo::GUI::IMouseEvent&) override { seen.push_back("down"); }
    void OnLeftClick(Morvo::GUI::IMouseEvent&) override { seen.push_back("click"); }
    void OnRightClick(Morvo::GUI::IMouseEvent&) override { seen.push_back("rclick"); }
    std::vector<std::string> seen;
};

struct Counter : Morvo::Core::ICommand
{
    void Execute() override { ++runs; }
    int runs = 0;
};

TEST(CSkinWidgetMouseTargetTest, RightClickOrControlClickRunsTheActionAndNeitherIsForwarded)
{
    ForwardLog handler;
    Counter action;
    CSkinWidgetMouseTarget target(&handler);
    ClickEvent plain(false);
    ClickEvent control(true);

    target.OnRightClick(plain);
    target.OnLeftClick(plain);
    EXPECT_EQ(action.runs, 0) << "no action set";

    target.SetRightClickAction(&action);
    target.OnRightClick(plain);
    target.OnLeftClick(control);
    // A left click without Control adds no run, so the count stays at two: one right click and one
    // Control click.
    target.OnLeftClick(plain);
    EXPECT_EQ(action.runs, 2);

    target.OnLeftButtonDown(plain);
    // The log spans the whole test, so the clicks sent before an action was set were not forwarded
    // either.
    EXPECT_EQ(handler.seen, std::vector<std::string>{"down"}) << "other events go on";
}

} // namespace
