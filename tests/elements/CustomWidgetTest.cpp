/*
 * Checks how a widget from an outside factory is created, connected, sized and given mouse events
 * when a skin names it as an element. FakeFactory copies the settings of one model widget into
 * each FakeWidget it makes, so the tests change that model before loading. A load makes two
 * passes, and each pass makes its own widget per element, so the build's widgets come after those
 * of the pre-parse. Connection results are read from shared records, which stay readable once a
 * widget is gone. Two tests leave the skin out and wrap a FakeWidget directly.
 */
#include "MenuTestSupport.h"

#include "../opengl/OpenGLTestSupport.h"

#include "elements/CCustomWidgetWrapper.h"
#include "gui/skin/CSkinWidgetMouseTarget.h"
#include "skin/reader/IAppGuiConnect.h"
#include "skin/reader/ICustomWidget.h"

namespace ElementsTest
{

namespace
{

using Morvo::AppEngine::CCustomWidgetWrapper;
using Morvo::AppEngine::IAppGuiConnect;
using Morvo::AppEngine::ICustomWidget;
using Morvo::AppEngine::ICustomWidgetGraphics;
using Morvo::AppEngine::ICustomWidgetKeyboard;
using Morvo::AppEngine::ICustomWidgetMouse;
using Morvo::Core::C2DSize;

struct FakeGraphics : ICustomWidgetGraphics
{
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    void SetWidth(int w) override { width = w; }
    void SetHeight(int h) override { height = h; }
    void Draw(void*) override { ++draws; }
    bool IsTransparent() override { return false; }
    bool HitTest(int, int) override { return true; }
    // The size starts at values no test expects, so one that was never handed over cannot pass for
    // one that was, not even for the zero a negative size becomes.
    int width = -7, height = -7, draws = 0;
};

// Declines every event but counts the right clicks it saw.
struct DecliningMouse : ICustomWidgetMouse
{
    using E = Morvo::GUI::IMouseEvent&;
    bool OnLeftButtonDown(E) override { return false; }
    bool OnLeftButtonUp(E) override { return false; }
    bool OnLeftClick(E) override { return false; }
    bool OnLeftDoubleClick(E) override { return false; }
    bool OnRightButtonDown(E) override { return false; }
    bool OnRightButtonUp(E) override { return false; }
    // The count goes up before the answer is returned, so accepted clicks are counted as well as
    // declined ones.
    bool OnRightClick(E) override { return ++rightClicks, answer; }
    bool OnRightDoubleClick(E) override { return false; }
    bool OnMouseEnter(E) override { return false; }
    bool OnMouseMove(E) override { return false; }
    bool OnMouseHover(E) override { return false; }
    bool OnMouseLeave(Morvo::GUI::IEvent&) override { return false; }
    bool OnMouseDrag(E) override { return false; }
    bool OnMouseWheel(Morvo::GUI::IMouseWheelEvent&) override { return false; }
    int rightClicks = 0;
    bool answer = false;
};

struct FixedSize : Morvo::Core::IConst2DSize
{
    C2DSize size;
    C2DSize GetSize() const override { return size; }
    // No event announces a change, so the size has to be set before the widget is handed out.
    Morvo::Core::IEventProvider* GetSizeChangedEvent() const override { return nullptr; }
};

// What a widget was given; it outlives the widget.
struct SConnectRecord
{
    Morvo::Runtime::IDynamicObject* found = nullptr;
    Morvo::AppEngine::IAppGuiNotifier* notifier = nullptr;
    int connects = 0, disconnects = 0;
};

// Asks for "p" when connected, and records what it was given.
struct FakeWidget : ICustomWidget
{
    Morvo::Core::IMessageLog* SetMessageLog(Morvo::Core::IMessageLog* l) override
    {
        // Stores the new log, which may be null, and gives back the one it replaces.
        return std::exchange(log, l);
    }
    bool Connect(IAppGuiConnect& connect) override
    {
        // Without a log the widget stays silent, so this entry shows the tests which of the passes
        // gave it one.
        if (log)
            log->Log(1, "connecting", 0);
        // The result may be null, as it is in the pre-parse, where asking for the object is what
        // gets it marked as exposed.
        record->found = connect.GetObject("p");
        record->notifier = connect.GetGuiNotifier();
        // Counted even when connectResult then refuses the connection.
        ++record->connects;
        return connectResult;
    }
    void Disconnect() override { ++record->disconnects; }
    const Morvo::Core::IConst2DSize* GetDefaultSize() override { return hasDefault ? &defaultSize : nullptr; }
    ICustomWidgetGraphics* GetGraphicsPart() override { return withGraphics ? &graphics : nullptr; }
    bool IsMouseSensitive() override { return true; }
    ICustomWidgetKeyboard* GetKeyboardPart() override { return nullptr; }
    ICustomWidgetMouse* GetMousePart() override { return withMouse ? &mouse : nullptr; }

    Morvo::Core::IMessageLog* log = nullptr;
    std::shared_ptr<SConnectRecord> record = std::make_shared<SConnectRecord>();
    bool connectResult = true;
    bool hasDefault = true;
    FixedSize defaultSize;
    bool withGraphics = true;
    FakeGraphics graphics;
    bool withMouse = false;
    DecliningMouse mouse;
};

// Makes FakeWidgets set up like `model`, keeping a pointer to each; null
// when `refuse`.
struct FakeFactory : Morvo::AppEngine::ICustomWidgetFactory
{
    Morvo::Core::IMessageLog* SetMessageLog(Morvo::Core::IMessageLog*) const override { return nullptr; }
    ICustomWidget* Create(const IConstNamedAttributes&) const override
    {
        if (refuse)
            return nullptr;
        // The settings are carried over one by one because a copy of the whole model would also
        // copy its record pointer, and all widgets would then count into the same record. The
        // mouse answer and the log are not carried over.
        auto* widget = new FakeWidget();
        widget->hasDefault = model.hasDefault;
        widget->defaultSize.size = model.defaultSize.size;
        widget->withGraphics = model.withGraphics;
        widget->withMouse = model.withMouse;
        widget->connectResult = model.connectResult;
        made.push_back(widget);
        records.push_back(widget->record);
        return widget;
    }
    FakeWidget model;
    bool refuse = false;
    // Only the build's widgets outlive the parse.
    mutable std::vector<FakeWidget*> made;
    // Entry i belongs to made[i], but is shared with the widget and so can be read after the
    // widget is deleted.
    mutable std::vector<std::shared_ptr<SConnectRecord>> records;
};

struct CustomWidgets : MenuFixture
{
    CustomWidgets()
    {
        factory.model.defaultSize.size = C2DSize(50, 40);
        skin.handler->AddCustomWidget("GAUGE", &factory, false);
    }
    // The last widget's wrapper: the last child of the root.
    CCustomWidgetWrapper* Wrapper()
    {
        std::unique_ptr<Morvo::Containers::I2WaysIterator<Morvo::GUI::ILightWidget>> children(
            root->CreateChildIterator());
        // Stays null when no child of the root is a custom widget's wrapper; children of other
        // kinds are passed over.
        CCustomWidgetWrapper* last = nullptr;
        for (children->First(); !children->IsDone(); children->Next())
            if (auto* wrapper = dynamic_cast<CCustomWidgetWrapper*>(children->GetCurrent()))
                last = wrapper;
        return last;
    }
    FakeFactory factory;
};

TEST_F(CustomWidgets, PreParseMarksWhatTheWidgetAsksForAndTheBuildConnectsIt)
{
    ASSERT_TRUE(Load("<MODEL><PARAM id=\"p\"/></MODEL><GAUGE/>"));
    // One GAUGE gives two widgets: records[0] is from the pre-parse and records[1] from the build.
    ASSERT_EQ(factory.records.size(), 2u);
    const SConnectRecord& probe = *factory.records[0];
    EXPECT_EQ(probe.found, nullptr);
    EXPECT_EQ(probe.disconnects, 1);
    EXPECT_TRUE(skin.data.GetSkinModel().GetReferencedObjects()->IsExposed("p"));
    // The pre-parse mutes the widget's messages; the build hands it the log.
    EXPECT_EQ(skin.Messages(1).size(), 1u);
    const SConnectRecord& built = *factory.records[1];
    EXPECT_EQ(built.connects, 1);
    EXPECT_NE(built.found, nullptr);
    // The notifier a widget receives is its own wrapper.
    EXPECT_EQ(built.notifier, Wrapper());
}

TEST_F(CustomWidgets, FactoryGivingNothingFailsThePreParse)
{
    factory.refuse = true;
    // Runs the pre-parse alone, since the failure has to show in that pass, before any build.
    EXPECT_FALSE(skin.Parse("<SKIN><GAUGE/></SKIN>", true));
}

TEST_F(CustomWidgets, RefusedConnectFailsTheBuild)
{
    factory.model.connectResult = false;
    EXPECT_FALSE(Load("<GAUGE/>"));
}

TEST_F(CustomWidgets, SizeComesFromTheAttributesElseTheDefault)
{
    struct SCase
    {
        const char* attributes;
        C2DSize size;
    };
    // Each dimension falls back on its own: with only a width of 30, the height still comes from
    // the 50 x 40 default, giving 30 x 40.
    const SCase cases[] = {
        {"", C2DSize(50, 40)},
        {"width=\"30\"", C2DSize(30, 40)},
        {"width=\"30\" height=\"20\"", C2DSize(30, 20)},
    };
    std::string body;
    for (const SCase& c : cases)
        body += std::string("<GAUGE ") + c.attributes + "/>";
    ASSERT_TRUE(Load("<ROW>" + body + "</ROW>"));
    ASSERT_EQ(factory.made.size(), 6u);
    // Three elements make six widgets, 0 to 2 in the pre-parse and 3 to 5 in the build, so made[3
    // + i] belongs to cases[i]. The first three pointers must not be followed, as their widgets
    // are gone.
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(cases[i].attributes);
        EXPECT_EQ(factory.made[3 + i]->graphics.width, cases[i].size.width);
        EXPECT_EQ(factory.made[3 + i]->graphics.height, cases[i].size.height);
    }
}

TEST_F(CustomWidgets, WithoutGraphicsTheWidgetIsTransparentAndTakesNoHitYetIsLaidOut)
{
    factory.model.withGraphics = false;
    ASSERT_TRUE(Load("<GAUGE width=\"30\" height=\"20\"/>"));
    CCustomWidgetWrapper* wrapper = Wrapper();
    ASSERT_NE(wrapper, nullptr);
    EXPECT_TRUE(wrapper->GetContentGraphics()->HasTransparency());
    // The point lies inside the 30 x 20 widget, so the miss comes from the absent graphics part
    // and not from the position.
    EXPECT_FALSE(wrapper->GetContentGraphics()->HitTest(Morvo::Core::C2DPoint(5, 5)));
    EXPECT_EQ(wrapper->GetSize(), C2DSize(30, 20));
}

TEST_F(CustomWidgets, DeclinedRightClickRunsTheWidgetsOwnAction)
{
    FakeWidget widget;
    widget.withMouse = true;
    // The wrapper is declared after the widget and so is destroyed before it.
    CCustomWidgetWrapper wrapper(&widget, false);
    CountedModelAction action;
    Morvo::AppEngine::CSkinWidgetMouseTarget own;
    own.SetRightClickAction(&action.command);
    wrapper.GetMouseTarget().SetHandler(&own);
    OpenGLTest::FakeMouse click(3, 3, false, true);
    wrapper.GetLightMouseTarget().OnRightClick(click);
    EXPECT_EQ(widget.mouse.rightClicks, 1);
    EXPECT_EQ(action.runs, 1);
    // Once the widget accepts the click, the action set on the skin's own target must not run
    // again, so its count stays at 1.
    widget.mouse.answer = true;
    wrapper.GetLightMouseTarget().OnRightClick(click);
    EXPECT_EQ(action.runs, 1);
}

TEST_F(CustomWidgets, NegativeSizeReachesTheWidgetAsZero)
{
    FakeWidget widget;
    CCustomWidgetWrapper wrapper(&widget, false);
    // Only the negative dimension is changed: -5 arrives as 0, while 12 arrives as it is.
    wrapper.GetContentGraphics()->SetSize(C2DSize(-5, 12));
    EXPECT_EQ(widget.graphics.width, 0);
    EXPECT_EQ(widget.graphics.height, 12);
    wrapper.Disconnect();
    EXPECT_EQ(widget.record->disconnects, 1);
}

TEST_F(CustomWidgets, CustomWidgetNamedLikeABuiltInElementReplacesIt)
{
    skin.handler->AddCustomWidget("TEXT", &factory, false);
    ASSERT_TRUE(Load("<TEXT/>"));
    // One widget for each pass shows that the replacement holds in the pre-parse as well as in the
    // build.
    EXPECT_EQ(factory.made.size(), 2u);
    EXPECT_NE(Wrapper(), nullptr);
}

} // namespace

} // namespace ElementsTest
