/*
 * Tests the elements that show content: text, images, image group boxes, edit boxes, tooltips and
 * loaded fonts. Load pre-parses the skin so that the model knows what is referred to, then parses
 * it from a file so that image names resolve in the temporary folder. LAST and PARENT, placed
 * between the elements under test, collect the widgets whose type, size and position are then
 * checked. Some tests go further and look at the captured screen, at a tooltip's state or at the
 * exact errors for files that a skin may not use.
 */
#include "ElementsTestSupport.h"

#include "../graphics/images/ImageTestFiles.h"

#include "controls/widgets/CGUIImageGroupBox.h"
#include "controls/widgets/CGUIStringViewer.h"
#include "controls/widgets/CGUISysParamTooltip.h"
#include "graphics/2d/C2DEmptyGraphics.h"
#include "graphics/2d/CTextDrawer.h"
#include "gui/controls/CTooltip.h"
#include "gui/lightwidgets/CBitmapLightWidget.h"
#include "gui/lightwidgets/CGraphicsLightWidget.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/lightwidgets/CTextLightWidget.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "gui/widgets/IWidget.h"
#include "ws/window.h"

#include <sys/stat.h>

namespace ElementsTest
{

namespace
{

using Morvo::Core::C2DSize;
using Morvo::GUI::ILightWidget;
using Morvo::GUI::LightWidgets::CBitmapLightWidget;
using Morvo::GUI::LightWidgets::CTextLightWidget;

// Skins read from files in a temporary folder, their widgets joining a light
// tree in a 300 x 200 host window. LAST records the widget of the element
// closed last (its light widget, else its native one); PARENT the light
// host current where it stands.
struct ContentElementsFixture : ElementsFixture
{
    ContentElementsFixture()
    {
        auto* graphics = new Morvo::Graphics::C2DEmptyGraphics(true, true);
        // Same size as the host window, so that the light tree covers the whole of it.
        graphics->SetSize(C2DSize(300, 200));
        root = new Morvo::GUI::LightWidgets::CGraphicsLightWidget(graphics, true);
        adapter = std::make_unique<Morvo::GUI::CLightWidgetAdapter>(root, true);
        adapter->SetSize(C2DSize(300, 200));
        EXPECT_TRUE(adapter->Create(Morvo::GUI::LookupOrCreateWidget(host)));
        CSkinUIElementsHandler::CHandlerState state;
        state.parent.host = root;
        state.parent.widget = adapter.get();
        skin.handler->SetDefaultSettings(state);
        skin.Define("LAST",
                    [this](const IConstNamedAttributes&)
                    {
                        // Has to stand directly after the element in question, as the next element
                        // that closes takes its place.
                        const auto& last = skin.handler->GetLastClosed();
                        closed.push_back(last.host);
                        // Pushed together with the light widget, so an index means the same
                        // element in both lists.
                        closedNative.push_back(last.widget);
                        return true;
                    });
        skin.Define("PARENT",
                    [this](const IConstNamedAttributes&)
                    {
                        parents.push_back(skin.handler->GetCurrentParent().host);
                        return true;
                    });
    }
    ~ContentElementsFixture() override
    {
        skin.data.Disconnect();
        skin.handler.reset();
    }

    bool Load(const std::string& body)
    {
        // The pre-parse notes what the skin refers to, so the model makes it.
        const std::string text = "<SKIN>" + body + "</SKIN>";
        EXPECT_TRUE(skin.Parse(text, true));
        // The pre-parse runs LAST and PARENT too. Emptying the lists here makes index 0 the first
        // element of the real parse, also when a test loads more than once.
        closed.clear();
        closedNative.clear();
        parents.clear();
        return skin.ParseFile(folder.Write("skin.xml", text));
    }
    void Png(const std::string& name, int w, int h, uint8_t r, uint8_t g, uint8_t b)
    {
        EXPECT_TRUE(
            GraphicsTest::WritePng(folder.path + "/" + name, GraphicsTest::Filled(w, h, 255, r, g, b)));
    }
    // Walks the native widgets of the skin data and keeps those of type T, in the order they are
    // visited. The tests rely on that order matching the order in the skin.
    template <class T>
    std::vector<T*> NativeWidgets()
    {
        std::vector<T*> found;
        struct Visit : Morvo::Core::TIArgCommand<Morvo::GUI::IWidget*>
        {
            explicit Visit(std::vector<T*>& into) : into(into) {}
            void Execute(Morvo::GUI::IWidget* widget) override
            {
                if (auto* typed = dynamic_cast<T*>(widget))
                    into.push_back(typed);
            }
            std::vector<T*>& into;
        } visit(found);
        skin.data.VisitNativeWidgets(visit);
        return found;
    }

    ws::WindowId host = ws::test::make_host_window(ws::Rect{0, 0, 300, 200});
    ILightWidget* root = nullptr;
    std::unique_ptr<Morvo::GUI::CLightWidgetAdapter> adapter;
    TempFolder folder;
    SkinHarness skin;
    std::vector<ILightWidget*> closed;
    std::vector<Morvo::GUI::IWidget*> closedNative;
    std::vector<ILightWidget*> parents;
};

// Put in front of the elements that bind to it, so that s and p exist when they are looked up.
const std::string kContentModel = "<STRING id=\"s\" default=\"from the model\"/>"
                                  "<PARAM id=\"p\" max=\"10\" default=\"2\"/>";

} // namespace

TEST_F(ContentElementsFixture, TextShowsItsValueUnlessAStringIsNamed)
{
    // An empty string_id counts as not given, so the first TEXT shows its value. With "s" named,
    // the value is ignored and the widget is of another type, bound to the model. A bare TEXT
    // still makes a plain text widget.
    ASSERT_TRUE(Load(kContentModel + "<TEXT string_id=\"\" value=\"Hello\"/><LAST/>"
                                     "<TEXT string_id=\"s\" value=\"ignored\"/><LAST/><TEXT/><LAST/>"));
    auto* fixed = dynamic_cast<CTextLightWidget*>(closed[0]);
    ASSERT_NE(fixed, nullptr);
    EXPECT_STREQ(fixed->GetText().GetValue(), "Hello");
    auto* bound = dynamic_cast<Morvo::DataModel::GUIWidgets::CGUIStringViewer*>(closed[1]);
    ASSERT_NE(bound, nullptr);
    EXPECT_STREQ(bound->GetViewer().GetValue(), "from the model");
    ASSERT_NE(dynamic_cast<CTextLightWidget*>(closed[2]), nullptr);
    EXPECT_EQ(closed[0]->GetParent(), root);
}

TEST_F(ContentElementsFixture, AnUnknownStringFailsTheLoadWithTheLookupMessage)
{
    EXPECT_FALSE(Load("<TEXT string_id=\"nope\"/>"));
    // The model's lookups log to the model's own log.
    ASSERT_GT(skin.lookupLog.GetEntryCount(), 0);
    EXPECT_STREQ(skin.lookupLog.GetEntry(0).text.GetString(),
                 "nope: Unknown identifier (object does not exist).");
}

// The text drawer never wraps: a width limit and "word_break" leave one
// line.
TEST_F(ContentElementsFixture, TextIsOneLineOfItsMeasuredSize)
{
    ASSERT_TRUE(Load("<TEXT value=\"Hello world\" word_break=\"true\"/><LAST/>"
                     "<TEXT value=\"Hello wide world\" width=\"30\" word_break=\"true\"/><LAST/>"
                     "<TEXT value=\"Hi\" width=\"30\" height=\"25\"/><LAST/>"));
    auto* free = dynamic_cast<CTextLightWidget*>(closed[0]);
    auto* limited = dynamic_cast<CTextLightWidget*>(closed[1]);
    ASSERT_TRUE(free && limited);
    // The natural size of the text, which the limited texts below are compared with.
    const C2DSize measured = free->GetTextDrawer().ComputeTextSize(0, nullptr);
    // Makes sure that a width of 30 is a real limit: the second text is longer still and would
    // need more.
    EXPECT_GT(measured.width, 30);
    EXPECT_EQ(free->GetSize(), measured);
    // Bit 2 is the word-break flag. The first text asks for it as well, but without a width there
    // is nothing to break at and the flag stays off.
    EXPECT_EQ(free->GetTextDrawer().GetTextFormat().flags & 2, 0);
    EXPECT_EQ(limited->GetTextDrawer().GetTextFormat().flags & 2, 2);
    // The width is cut to 30 while the height remains that of one line.
    EXPECT_EQ(limited->GetSize(), C2DSize(30, measured.height));
    EXPECT_EQ(closed[2]->GetSize(), C2DSize(30, 25));
}

TEST_F(ContentElementsFixture, ImageSizes)
{
    Png("a.png", 6, 4, 10, 20, 30);
    ASSERT_TRUE(
        Load("<COLUMN width=\"120\" height=\"50\">"
             "<IMAGE image=\"a.png\"/><LAST/>"
             "<IMAGE image=\"a.png\" repeat=\"true\" height=\"4\"/><LAST/>"
             "<IMAGE image=\"missing.png\" width=\"7\" height=\"5\"/><LAST/>"
             "<IMAGE image=\"a.png\" width=\"9\"/><LAST/>"
             "<IMAGE image=\"a.png\" stretch=\"true\" repeat=\"true\" width=\"12\" height=\"3\"/><LAST/>"
             "</COLUMN>"));
    ASSERT_EQ(closed.size(), 5U);
    const auto image = [this](size_t i)
    {
        return dynamic_cast<CBitmapLightWidget*>(closed[i]);
    };
    EXPECT_EQ(closed[0]->GetSize(), C2DSize(6, 4));
    // A repeated image without a width takes the 120 of its column, where an unrepeated one keeps
    // its own 6.
    EXPECT_EQ(closed[1]->GetSize(), C2DSize(120, 4));
    EXPECT_EQ(image(1)->GetImage().GetFillMode(), 1);
    // A file that cannot be found still leaves a widget of the requested size, with an empty
    // image, and the load succeeds.
    EXPECT_EQ(closed[2]->GetSize(), C2DSize(7, 5));
    EXPECT_EQ(image(2)->GetImage().GetImageSize(), C2DSize(0, 0));
    // Only the width is given, so the height comes from the image.
    EXPECT_EQ(closed[3]->GetSize(), C2DSize(9, 4));
    // Both stretch and repeat are set, and stretch wins: the mode is 2, not the 1 of the repeated
    // image above.
    EXPECT_EQ(image(4)->GetImage().GetFillMode(), 2);
    EXPECT_EQ(closed[4]->GetSize(), C2DSize(12, 3));
}

// Eight 8192 x 8192 PNG files (2.1 MB on disk) took 2.19 GB; a FIFO named
// as an image hung the load; a path out of the skin's folder was read.
TEST_F(ContentElementsFixture, ImagesTheSkinMayNotHaveFailTheLoadWithTheReason)
{
    Png("small.png", 8, 8, 1, 2, 3);
    std::vector<uint8_t> huge = GraphicsTest::ReadBytes(folder.path + "/small.png");
    // In a PNG the width is at byte 16 and the height at byte 20, after the 8-byte signature and
    // the header chunk's length and type. Only these are changed, so the file stays tiny while
    // claiming 8192 x 8192 pixels, 256 MiB at four bytes each. The refusal has to come from the
    // header, before the pixels are decoded.
    GraphicsTest::PatchHeader(huge, 16, 8192);
    GraphicsTest::PatchHeader(huge, 20, 8192);
    GraphicsTest::WriteBytes(folder.path + "/huge.png", huge);
    // Opening a pipe to read blocks until something opens it to write, so the file type must be
    // checked before a plain open.
    ASSERT_EQ(mkfifo((folder.path + "/pipe.png").c_str(), 0600), 0);
    const struct
    {
        const char* image;
        std::string error;
    } cases[] = {
        {"huge.png",
         folder.path + "/huge.png: IMAGE refused, the skin's images would take more than 128 MiB"},
        {"pipe.png", folder.path + "/pipe.png: IMAGE refused, not a regular file"},
        {"/etc/passwd", "/etc/passwd: IMAGE refused, outside the skin's folders"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.image);
        // Leaves only the errors of this case to be compared.
        skin.log.Clear();
        Load(std::string("<IMAGE image=\"") + c.image + "\"/>");
        // Once a parse: the pre-parse and the parse.
        const Texts errors = skin.Messages(0);
        // The loop would pass on an empty list, so at least one error is required first.
        EXPECT_FALSE(errors.empty());
        for (const std::string& error : errors)
            EXPECT_EQ(error, c.error);
        EXPECT_LE(errors.size(), 2u);
    }
}

TEST_F(ContentElementsFixture, ImageGroupBoxWithOnlyAWidthFollowsItsChildrenInHeight)
{
    Png("frame.png", 3, 3, 1, 2, 3);
    // The group box has no height of its own; the 40 of its only sized child has to supply it.
    ASSERT_TRUE(Load("<COLUMN width=\"200\" height=\"90\"><IMAGE_GROUP_BOX image=\"frame.png\" width=\"120\">"
                     "<CELL width=\"10\" height=\"40\"/><PARENT/></IMAGE_GROUP_BOX><LAST/></COLUMN>"));
    auto* box = dynamic_cast<Morvo::DataModel::GUIWidgets::CGUIImageGroupBox*>(closed[0]);
    ASSERT_NE(box, nullptr);
    // PARENT stands inside the box, so this shows that the box hosts its own children.
    EXPECT_EQ(parents[0], closed[0]);
    // The piece checked next is the bottom right corner, one 3 x 3 image in from the edges: 120 -
    // 3 = 117 and 40 - 3 = 37.
    EXPECT_EQ(box->GetSize(), C2DSize(120, 40));
    // Every piece falls back to "image".
    EXPECT_EQ(box->GetBoxGraphics().GetPieceRectangle(8), Morvo::Core::C2DRectangle(117, 37, 3, 3));
}

TEST_F(ContentElementsFixture, TextEditBoxWithoutSizeIsHundredByTwenty)
{
    ASSERT_TRUE(Load(kContentModel + "<TEXT_EDIT_BOX string_id=\"s\"/><LAST/>"));
    // An edit box is a native widget, so it is looked up in the second list.
    ASSERT_NE(closedNative[0], nullptr);
    EXPECT_TRUE(closedNative[0]->IsCreated());
    EXPECT_EQ(closedNative[0]->GetSize(), C2DSize(100, 20));
}

TEST_F(ContentElementsFixture, TooltipStyleIsBalloonForATextAndForAString)
{
    Png("a.png", 6, 4, 10, 20, 30);
    ASSERT_TRUE(
        Load(kContentModel +
             "<IMAGE image=\"a.png\"><TOOLTIP tip_style=\"balloon\" text=\"hi\"/><PARENT/></IMAGE><LAST/>"
             "<IMAGE image=\"a.png\"><TOOLTIP tip_style=\"balloon\" string_id=\"s\"/></IMAGE>"
             "<IMAGE image=\"a.png\"><TOOLTIP text=\"plain\"/></IMAGE>"));
    // A tooltip pushes no parent: its enclosing element stays current.
    EXPECT_EQ(parents[0], closed[0]);
    // Tooltips close without becoming entries in the lists, so they are found through the skin
    // data.
    const auto tooltips = NativeWidgets<Morvo::GUI::Widgets::CTooltipBase>();
    ASSERT_EQ(tooltips.size(), 3U);
    std::vector<bool> balloons;
    for (auto* tooltip : tooltips)
    {
        // The style is read from the window itself, so the tooltip must have been created by the
        // load.
        ASSERT_NE(tooltip->GetHandle(), nullptr);
        // Bit 0x40 of the window style is what makes a tooltip a balloon.
        balloons.push_back((ws::style(tooltip->GetHandle()) & 0x40U) != 0);
    }
    EXPECT_EQ(balloons, (std::vector<bool>{true, true, false}));
}

TEST_F(ContentElementsFixture, ParamTooltipShowsTheParameterText)
{
    Png("a.png", 100, 60, 10, 20, 30);
    // The image has to be mouse sensitive for the pointer to bring up its tooltip.
    ASSERT_TRUE(Load(kContentModel + "<IMAGE image=\"a.png\" mouse_sensitive=\"true\">"
                                     "<PARAM_TOOLTIP param_id=\"p\" value_suffix=\"true\"/></IMAGE>"));
    const auto tooltips = NativeWidgets<Morvo::DataModel::GUIWidgets::CGUISysParamTooltip>();
    ASSERT_EQ(tooltips.size(), 1U);
    // The parameter's default is 2, so that digit must be in the text, whatever the suffix adds.
    const std::string text = tooltips[0]->GetViewer().GetValue();
    EXPECT_NE(text.find('2'), std::string::npos) << text;
    // The pointer first enters the image and then moves within it. Time is then advanced past the
    // tooltip's delay, as it does not show at once.
    ws::test::Pointer(host).move_to({20, 20});
    session.pump();
    ws::test::Pointer(host).move_to({30, 25});
    session.pump();
    session.advance(600);
    const ws::TooltipState state = ws::test::tooltip(tooltips[0]->GetHandle());
    EXPECT_TRUE(state.shown);
    EXPECT_EQ(state.text, text);
}

TEST_F(ContentElementsFixture, LoadFontNeedsAFile)
{
    EXPECT_FALSE(Load("<LOAD_FONT/>"));
    EXPECT_TRUE(skin.HasMessage(0, "Cannot load font. \"file\" attribute missing."));
}

// A skin data object that records the fonts it is handed.
class FontRecordingSkinData : public CGUISkinData
{
public:
    using CGUISkinData::CGUISkinData;
    void AddPrivateFont(const char* path) override
    {
        // Recorded before the base class tries to register the font, so a path is kept even when
        // that fails.
        fonts.emplace_back(path);
        CGUISkinData::AddPrivateFont(path);
    }
    Texts fonts;
};

TEST_F(ContentElementsFixture, LoadFontRecordsThePathWhetherItRegistersOrNot)
{
    const std::string system = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
    const std::string serif = folder.path + "/serif.ttf";
    // The copy puts a real font inside the skin's folder, while the original stays outside it for
    // the last LOAD_FONT.
    std::filesystem::copy_file(system, serif);
    const std::string junk = folder.Write("junk.ttf", "not a font");
    CMemMessageLog log;
    // The harness's handler is tied to its own data, so the test builds a separate data object,
    // parser and handler and borrows only the harness's services.
    FontRecordingSkinData data(&skin.timers, &skin.invoker, &skin.lookupLog);
    CSkinParser parser(log);
    parser.SetRootElement("SKIN");
    CSkinUIElementsHandler handler(log, parser, data, skin.resources, nullptr);
    // A font file is read like an image: from the skin's folders only.
    const std::string text = "<SKIN><LOAD_FONT file=\"serif.ttf\"/><LOAD_FONT file=\"junk.ttf\"/>"
                             "<LOAD_FONT file=\"" +
                             system + "\"/></SKIN>";
    EXPECT_FALSE(parser.ParseFile(folder.Write("fonts.xml", text).c_str()));
    // The junk file is handed over and fails later, when it is registered. The font outside the
    // folder is refused earlier and never gets here.
    EXPECT_EQ(data.fonts, (Texts{serif, junk}));
    const Texts errors = [&]
    {
        Texts found;
        for (int i = 0; i < log.GetEntryCount(); ++i)
            if (log.GetEntry(i).type == 0)
                found.emplace_back(log.GetEntry(i).text.GetString());
        return found;
    }();
    EXPECT_EQ(errors, (Texts{"Could not load font " + junk,
                             system + ": LOAD_FONT refused, outside the skin's folders"}));
    // Cleared while the parser and the handler, which are declared after the data, still exist.
    data.Clear();
}

// An image over a repeated background and a text beside it, at their laid-
// out places on screen.
TEST_F(ContentElementsFixture, BackgroundTextAndImageShowAtTheirPlaces)
{
    Png("back.png", 4, 4, 0, 0, 200);
    Png("spot.png", 10, 10, 200, 0, 0);
    ASSERT_TRUE(Load("<LAYER_STACK width=\"120\" height=\"60\">"
                     "<IMAGE image=\"back.png\" repeat=\"true\" width=\"120\" height=\"60\"/>"
                     "<ROW spacing=\"8\"><IMAGE image=\"spot.png\"/><LAST/>"
                     "<TEXT value=\"Hi\" text_color=\"#FFFFFF\"/><LAST/></ROW></LAYER_STACK>"));
    session.pump();
    const ws::test::Image image = ws::test::capture(host);
    // The stack is 120 wide, so a wider capture is needed to compare points beyond it.
    ASSERT_GT(image.w, 120);
    // The image is 10 high in a stack of 60, so centring puts it at (60 - 10) / 2 = 25.
    const auto spot = closed[0]->GetPosition();
    const auto text = closed[1]->GetPosition();
    const C2DSize textSize = closed[1]->GetSize();
    // The row is centred in the stack.
    EXPECT_EQ(spot.y, 25);
    // The text starts after the image's 10 pixels and the row's spacing of 8.
    EXPECT_EQ(text.x, spot.x + 10 + 8);
    EXPECT_EQ(image.argb(2, 2), 0xFF0000C8U);
    // The far corner of the 120 x 60 stack, which the 4 x 4 background reaches only by repeating.
    // 0xC8 is the 200 it was written with.
    EXPECT_EQ(image.argb(119, 59), 0xFF0000C8U);
    EXPECT_EQ(image.argb(spot.x, spot.y), 0xFFC80000U);
    // The opposite corner of the 10 x 10 image, so it is drawn whole and at its own size.
    EXPECT_EQ(image.argb(spot.x + 9, spot.y + 9), 0xFFC80000U);
    // Two points outside the stack have the same colour, so the background does not spill over its
    // width.
    EXPECT_EQ(image.argb(125, 30), image.argb(299, 199));
    // The text's pixels are lighter than anything else there: some have
    // green, which neither image has.
    bool light = false;
    // One pixel with green above half is enough, since the glyphs' exact shapes and soft edges
    // depend on the font.
    for (int y = text.y; y < text.y + textSize.height; ++y)
        for (int x = text.x; x < text.x + textSize.width; ++x)
            light = light || ((image.argb(x, y) >> 8) & 0xFF) > 128;
    EXPECT_TRUE(light);
}

} // namespace ElementsTest
