/*
 * Support for tests that need a real skin widget in a host window. The fixture creates the widget,
 * registers a counting action type with its loader and loads skins from text by way of a file in a
 * temporary folder. Tests then reach the model and its parameters through the widget.
 */
#pragma once

#include "ElementsTestSupport.h"

#include "elements/CGUISkinWidget.h"

#include "datamodel/CaptureInterfaces.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/model/ISkinModel.h"
#include "skin/reader/ICustomAction.h"

namespace ElementsTest
{

// A custom action type that counts its runs.
class CountedRunsActionFactory : public Morvo::AppEngine::ICustomActionFactory
{
public:
    void SetMessageLog(Morvo::Core::IMessageLog*) override {}
    Morvo::AppEngine::ICustomAction* Create(const IConstNamedAttributes&) override
    {
        // Each action refers to the factory's counter, so runs adds up over all actions made here,
        // and the factory must outlive them.
        return new Action(runs);
    }

    int runs = 0;

private:
    class Action : public Morvo::AppEngine::ICustomAction
    {
    public:
        explicit Action(int& runs) : m_runs(runs) {}
        // Hands back the log used before, so that a caller can restore it.
        Morvo::Core::IMessageLog* SetMessageLog(Morvo::Core::IMessageLog* log) override
        {
            return std::exchange(m_log, log);
        }
        bool Connect(Morvo::AppEngine::IAppModelConnect&) override { return true; }
        void Disconnect() override {}
        void Execute() override { ++m_runs; }

    private:
        int& m_runs;
        Morvo::Core::IMessageLog* m_log = nullptr;
    };
};

// A skin widget in a 200 x 100 host window, loading skins written into a
// temporary folder. Custom actions of type "Count" count their runs.
struct SkinWidgetFixture : ElementsFixture
{
    // The action type is registered before any Load, since a skin that uses "Count" needs it while
    // it is being parsed.
    SkinWidgetFixture()
    {
        host = ws::test::make_host_window(ws::Rect{0, 0, 200, 100});
        hostWidget = Morvo::GUI::LookupOrCreateWidget(host);
        widget = std::make_unique<Morvo::AppEngine::CGUISkinWidget>();
        widget->GetLoader().GetElementsHandler().GetModelFactory().RegisterCustomActionFactory(
            "Count", &actions, false);
    }
    // The widget goes first, while the action factory known to its loader still exists.
    ~SkinWidgetFixture() override { widget.reset(); }

    // Every call overwrites the same file. Relative names in the skin, such as those of images,
    // are found in this folder.
    bool Load(const std::string& skin)
    {
        return widget->CreateWithSkin(hostWidget, folder.Write("skin.skml", skin).c_str(), true);
    }
    Morvo::AppEngine::ISkinModel& Model() { return widget->GetSkinUI().GetSkinModel(); }
    Morvo::DataModel::ICaptureParam* Param(const char* id)
    {
        return Model().GetObjects().GetParam(id, false);
    }

    TempFolder folder;
    CMemMessageLog lookupLog;
    CountedRunsActionFactory actions;
    ws::WindowId host = nullptr;
    Morvo::GUI::IWidget* hostWidget = nullptr;
    std::unique_ptr<Morvo::AppEngine::CGUISkinWidget> widget;
};

} // namespace ElementsTest
