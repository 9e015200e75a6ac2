#pragma once

#include "../ControlsTestSupport.h"
#include "../ImageWidgetsTestSupport.h"

#include "gui/widgets/ILightWidget.h"

#include "core/events/TCommand.h"
#include "datamodel/binding/CAction.h"

#include "ws/codes.h"
#include "ws/input.h"
#include "ws/queue.h"
#include "ws/test.h"
#include "ws/ui.h"

#include <memory>
#include <string>
#include <vector>

namespace ControlsTests
{

// One menu item as the popup showed it.
struct ShownItem
{
    std::string text;
    bool checked;
    bool operator==(const ShownItem&) const = default;
};

// Records the items of every popup menu, then lets the session's script
// answer it; `answer`, when set, overrides the script with a raw position.
class MenuSnoop : public ws::Responder
{
public:
    explicit MenuSnoop(ws::test::Session& session) : m_script(session.responder())
    {
        ws::set_responder(this);
    }
    ~MenuSnoop() override { ws::set_responder(&m_script); }
    MenuSnoop(const MenuSnoop&) = delete;
    MenuSnoop& operator=(const MenuSnoop&) = delete;

    int message_box(const ws::MessageBoxRequest& request) override { return m_script.message_box(request); }
    std::vector<int> popup_menu(const ws::MenuRequest& request) override
    {
        ++popups;
        at = request.at;
        items.clear();
        for (int i = 0; i < ws::item_count(request.menu); ++i)
        {
            ws::ItemInfo info;
            info.mask = ws::miim::string | ws::miim::state;
            ws::item(request.menu, i, info);
            items.push_back({info.text, (info.state & ws::mfs::checked) != 0});
        }
        if (answer)
            return {*answer};
        return m_script.popup_menu(request);
    }

    int popups = 0;
    ws::Point at;
    std::vector<ShownItem> items;
    std::optional<int> answer;

private:
    ws::test::ScriptedResponder& m_script;
};

// An action that counts its runs.
struct CountingAction
{
    void Run() { ++runs; }

    int runs = 0;
    Morvo::Core::TCommand<CountingAction> command{this, &CountingAction::Run};
    Morvo::DataModel::Objects::CAction action{&command, false};
};

// A host window of 320 x 240 and a real parameter from 0 to 1 (default
// 0.25, at 0) whose gestures and value changes the log records.
struct PushControlsTest : ImageFolderTest
{
    void SetUp() override
    {
        ImageFolderTest::SetUp();
        Describe(param, Morvo::DataModel::Objects::kParamReal, 0, 1, 0, 0.25);
        host = std::make_unique<HostWindow>(session, 320, 240, 0xFF202020);
    }
    void TearDown() override
    {
        ws::input::key(ws::key::menu, false);
        for (Morvo::GUI::ILightWidget* widget : added)
            host->Root().RemoveChild(widget);
        added.clear();
        host.reset();
        ImageFolderTest::TearDown();
    }

    // Puts the widget at (x, y), sized when `size` is not empty; the log
    // starts after it.
    template <class T>
    T& Add(std::unique_ptr<T>& widget, int x, int y, Morvo::Core::C2DSize size = {})
    {
        if (size.width > 0)
            widget->SetSize(size);
        widget->SetPosition({x, y});
        host->Root().AddChild(widget.get(), false);
        added.push_back(widget.get());
        Settle();
        Watch();
        return *widget;
    }
    // Starts the log afresh; it listens from the first call on.
    void Watch()
    {
        if (!watching)
        {
            log.Watch(param.GetBeginCaptureEvent(), "begin");
            log.Watch(param.GetEndCaptureEvent(), "end");
            log.Watch(param.GetValueChangedEvent(), "value");
            watching = true;
        }
        log.entries.clear();
    }
    // Past the double-click time, so the next press is a press of its own.
    void Settle()
    {
        session.pump();
        session.advance(1000);
    }
    ws::test::Pointer Mouse() { return ws::test::Pointer(host->window); }
    void Click(int x, int y)
    {
        Settle();
        Mouse().move_to({x, y}).click();
        session.pump();
    }
    void Hold(uint8_t vk, bool down)
    {
        ws::input::key(vk, down);
        session.pump();
    }

    Morvo::DataModel::Objects::CCaptureParam param;
    EventLog log;
    bool watching = false;
    std::unique_ptr<HostWindow> host;
    std::vector<Morvo::GUI::ILightWidget*> added;
};

} // namespace ControlsTests
