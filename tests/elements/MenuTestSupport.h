#pragma once

#include "ElementsTestSupport.h"

#include "core/events/TCommand.h"
#include "datamodel/binding/CAction.h"
#include "graphics/2d/C2DEmptyGraphics.h"
#include "gui/lightwidgets/CGraphicsLightWidget.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"

#include "ws/ui.h"

#include <deque>

namespace ElementsTest
{

// A menu as its item texts: "-" a separator, "[x] " a checked item, and
// "Name>" a submenu followed by its items in braces.
inline std::string MenuText(ws::MenuId menu)
{
    std::string text;
    for (int i = 0; i < ws::item_count(menu); ++i)
    {
        ws::ItemInfo info;
        info.mask = ws::miim::string | ws::miim::type | ws::miim::state | ws::miim::submenu;
        ws::item(menu, i, info);
        if (!text.empty())
            text += "|";
        if (info.type & ws::mft::separator)
            text += "-";
        else if (info.submenu)
            text += ws::test::shown_text(info.text) + ">{" + MenuText(info.submenu) + "}";
        else
            text +=
                std::string(info.state & ws::mfs::checked ? "[x] " : "") + ws::test::shown_text(info.text);
    }
    return text;
}

// An action of the model counting its runs.
struct CountedModelAction
{
    int runs = 0;
    void Run() { ++runs; }
    Morvo::Core::TCommand<CountedModelAction> command{this, &CountedModelAction::Run};
    Morvo::DataModel::Objects::CAction action{&command, false};
};

// A skin whose widgets live in a light tree of a real host window, so that
// a menu has something to pop up over.
struct MenuFixture : ElementsFixture
{
    MenuFixture()
    {
        root = new Morvo::GUI::LightWidgets::CGraphicsLightWidget(
            new Morvo::Graphics::C2DEmptyGraphics(true, true), true);
        adapter = std::make_unique<Morvo::GUI::CLightWidgetAdapter>(root, true);
        EXPECT_TRUE(adapter->Create(Morvo::GUI::LookupOrCreateWidget(host)));
        CSkinUIElementsHandler::CHandlerState state;
        state.parent.host = root;
        state.parent.widget = adapter.get();
        skin.handler->SetDefaultSettings(state);
    }
    ~MenuFixture() override
    {
        skin.data.Disconnect();
        skin.handler.reset();
    }

    // Pre-parses, refers to `names` as a skin would, then reads the skin.
    bool Load(const std::string& body, const Texts& names = {})
    {
        const std::string text = "<SKIN>" + body + "</SKIN>";
        EXPECT_TRUE(skin.Parse(text, true));
        for (const std::string& name : names)
            skin.data.GetSkinModel().GetReferencedObjects()->AddExposedPath(name.c_str());
        return skin.Parse(text);
    }
    // The action outlives the skin, whose menus follow it.
    CountedModelAction& AddAction(const char* id, const char* name)
    {
        CountedModelAction& counted = actions.emplace_back();
        counted.action.GetWritableInfo().SetName(name);
        skin.data.GetSkinModel().AddObject(
            id, static_cast<Morvo::DataModel::IConstActionWrapper*>(&counted.action), nullptr, 0);
        return counted;
    }
    Morvo::AppEngine::ISkinDynamicObjectsDictionary& Objects()
    {
        return skin.data.GetSkinModel().GetObjects();
    }
    // Runs "<id>.Popup" and answers with `choice` (dismissed when empty);
    // the menu as it was shown.
    std::string PopupAndChoose(const std::string& id, const Texts& choice = {})
    {
        if (choice.empty())
            session.responder().expect_popup().dismiss();
        else
            session.responder().expect_popup().choose(choice);
        Morvo::DataModel::IConstAction* popup = Objects().GetAction((id + ".Popup").c_str(), false);
        EXPECT_NE(popup, nullptr);
        if (!popup)
            return {};
        popup->Execute();
        const auto requests = session.responder().popup_requests();
        return requests.empty() ? std::string() : MenuText(requests.back().menu);
    }

    std::deque<CountedModelAction> actions;
    ws::WindowId host = ws::test::make_host_window(ws::Rect{0, 0, 300, 200});
    Morvo::GUI::LightWidgets::CGraphicsLightWidget* root = nullptr;
    std::unique_ptr<Morvo::GUI::CLightWidgetAdapter> adapter;
    SkinHarness skin;
};

} // namespace ElementsTest
