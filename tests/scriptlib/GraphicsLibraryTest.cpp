/*
 * Drives the drawing library from scripts and checks the results from C++: pixels in a bitmap,
 * files on disk, calls noted by a recording surface, or errors in the log. Each test starts with
 * the library loaded and a module of empty global handles, so one run can store a context, pattern
 * or bitmap and a later run can use it. Much of this turns on lifetime, since a context works only
 * while its draw surface or bitmap lasts, and what was taken from it ends with it. Reading and
 * writing image files is tested against the engine's path policy.
 */
#include "script/ScriptTestSupport.h"
#include "support/RecordingDrawSurface.h"

#include "graphics/draw/CBitmap.h"
#include "graphics/draw/CairoDrawSurface.h"
#include "graphics/images/ImageFile.h"
#include "gui/dialogs/CCurrentDrawSurfaceScope.h"
#include "scriptlib/GraphicsWrappers.h"

#include "ws/test.h"

#include <cairo.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace AngelScript;
using namespace Morvo;
using Graphics::CDIBBitmap;

namespace
{

using RecordingSurface = TestSupport::RecordingDrawSurface;

// An engine with "Mv::Graphics" and a few script globals that outlive one
// run.
class GraphicsLibraryTest : public ScriptFolderTest
{
protected:
    void SetUp() override
    {
        ScriptFolderTest::SetUp();
        // The library comes first, because the globals below name its types and would not compile
        // without it.
        ASSERT_TRUE(m_engine.RequestLibrary("Mv::Graphics"));
        ASSERT_TRUE(m_engine.AddScriptCode("globals",
                                           "Mv::Graphics::Context@ kept;"
                                           "Mv::Graphics::Context@ other;"
                                           "Mv::Graphics::DrawSettings@ keptSettings;"
                                           "Mv::Graphics::DrawPattern@ keptPattern;"
                                           "Mv::Graphics::Bitmap@ keptBitmap;",
                                           nullptr));
        // Tests run against this one module, so what a script stores in these handles is still
        // there in its next run.
        ASSERT_TRUE(m_engine.BuildModule(nullptr)) << AllMessages();
    }

    // Reports no test failure of its own, since many tests expect the script to fail.
    bool Run(const std::string& code) { return m_engine.ExecuteString(code.c_str(), nullptr); }

    // The code must return a bool. A script that does not run is recorded as a failure here and
    // gives false, so a check for false cannot pass quietly on a broken script.
    bool Evaluate(const std::string& code)
    {
        bool result = false;
        EXPECT_TRUE(m_engine.EvaluateString(code.c_str(), &result, asTYPEID_BOOL, nullptr)) << code << "\n"
                                                                                            << AllMessages();
        return result;
    }

    // Starts from -1, which is what the caller gets if the script fails.
    int EvaluateInt(const std::string& code)
    {
        int result = -1;
        EXPECT_TRUE(m_engine.EvaluateString(code.c_str(), &result, asTYPEID_INT32, nullptr)) << code << "\n"
                                                                                             << AllMessages();
        return result;
    }

    // Counts in whole 32-bit pixels with no gap between rows, so it suits only 32-bit bitmaps. In
    // one 4 wide, (3, 3) is entry 3 * 4 + 3 = 15.
    static uint32_t Pixel(const CDIBBitmap& bitmap, int x, int y)
    {
        const auto* pixels = static_cast<const uint32_t*>(bitmap.GetPixels());
        return pixels[y * bitmap.GetSize().width + x];
    }

    ws::test::Session m_session;
};

TEST_F(GraphicsLibraryTest, RegistersTheLibraryOnceInItsNamespace)
{
    asIScriptEngine* engine = m_engine.GetScriptEngine();
    // Registering has to put the default namespace back, or whatever is registered next would land
    // in the library's.
    EXPECT_STREQ(engine->GetDefaultNamespace(), "");
    const char* types[] = {"Bitmap",
                           "DrawSettings",
                           "DrawPath",
                           "DrawTransform",
                           "DrawPattern",
                           "GradientDrawPattern",
                           "DrawPatternSelect",
                           "DrawPatternFactory",
                           "DrawFont",
                           "Context"};
    std::vector<std::string> found;
    for (asUINT i = 0; i < engine->GetObjectTypeCount(); ++i)
        if (std::string(engine->GetObjectTypeByIndex(i)->GetNamespace()) == "Mv::Graphics")
            found.push_back(engine->GetObjectTypeByIndex(i)->GetName());
    // The comparison covers order as well as names, so a type that is added, dropped or moved
    // shows up here.
    EXPECT_EQ(found, std::vector<std::string>(std::begin(types), std::end(types)));
    std::vector<std::string> enums;
    for (asUINT i = 0; i < engine->GetEnumCount(); ++i)
        if (std::string(engine->GetEnumByIndex(i)->GetNamespace()) == "Mv::Graphics")
            enums.push_back(engine->GetEnumByIndex(i)->GetName());
    EXPECT_EQ(enums, (std::vector<std::string>{"PatternExtend", "PatternFilter", "FontSlant", "FontWeight",
                                               "EPixelFormat"}));

    // The count is taken before the second request, which must be refused and must register
    // nothing twice.
    const asUINT functions = engine->GetGlobalFunctionCount();
    EXPECT_FALSE(m_engine.RequestLibrary("Mv::Graphics"));
    EXPECT_EQ(engine->GetGlobalFunctionCount(), functions);
    // Uses one value from each of two enums, to show that scripts can reach both by their
    // qualified names.
    EXPECT_EQ(EvaluateInt("return Mv::Graphics::kFilterBilinear + Mv::Graphics::k24Bits;"), 28);
}

TEST_F(GraphicsLibraryTest, DrawsIntoABitmapAndSavesItAsPNG)
{
    // The name has no extension, so the file has to come out as PNG without a hint from it.
    const std::string png = PathOf("home/Docs/drawn");
    // Without this permission the save inside the script would be refused.
    m_engine.GetWritePolicy().AllowPickedPath(png.c_str());
    // The script lets go of its context before it saves. It reads the width as a property and the
    // height through its getter, so both spellings are covered.
    ASSERT_TRUE(
        Evaluate("Mv::Graphics::Bitmap@ bmp = Mv::Graphics::CreateBitmap(4, 4);"
                 "Mv::Graphics::Context@ ctx = bmp.BuildContext();"
                 "ctx.source.SetRGB(1, 0, 0);"
                 "ctx.path.Rectangle(0, 0, 2, 4);"
                 "ctx.settings.lineWidth = 2;"
                 "ctx.FillPath();"
                 "@ctx = null;"
                 "return bmp.width == 4 && bmp.get_height() == 4 && Mv::Graphics::SaveImageFile(bmp, \"" +
                 png + "\");"));
    bool alpha = false;
    ws::GdiId handle = Graphics::LoadPNGFile(png.c_str(), &alpha);
    // A null handle means that the saved file could not be read as PNG.
    ASSERT_NE(handle, nullptr) << "not PNG data";
    const Graphics::CBitmap loaded(handle);
    EXPECT_EQ(loaded.GetSize().width, 4);
    const auto* pixels = static_cast<const uint32_t*>(loaded.GetPixels());
    // Opaque red, with alpha in the top byte. The rectangle covers columns 0 and 1, so entry 5,
    // which is (1, 1), is red too, while column 3 keeps its zero.
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[1 * 4 + 1], 0xFFFF0000u);
    EXPECT_EQ(pixels[3], 0u);
}

TEST_F(GraphicsLibraryTest, BitmapsOfImpossibleSizesOrFormatsAreNull)
{
    EXPECT_TRUE(Evaluate(
        "Mv::Graphics::Bitmap@ b = Mv::Graphics::CreateBitmap(4, 3); return b.width == 4 && b.height == 3;"));
    // Zero and negative sides fail, and so do sizes that are positive but too large: 16384 by 4097
    // is one row more than 67108864 pixels. A format number outside the enum and files that cannot
    // be loaded give null as well, not a script error.
    for (const char* call : {"CreateBitmap(0, 5)", "CreateBitmap(-1, 5)", "CreateBitmap(20000, 20000)",
                             "CreateBitmap(16384, 4097)", "CreateBitmap(4, 4, Mv::Graphics::EPixelFormat(7))",
                             "LoadImageFile(\"\")", "LoadImageFile(\"missing.png\")"})
        EXPECT_TRUE(Evaluate(std::string("return Mv::Graphics::") + call + " is null;")) << call;

    ASSERT_TRUE(Run("@keptBitmap = Mv::Graphics::CreateBitmap(4, 3);"));
    // The script global is a handle, so its address points to a pointer to the wrapper.
    auto** global =
        static_cast<AngelScriptEngine::BitmapWrapper**>(m_engine.GetModule()->GetAddressOfGlobalVar(
            m_engine.GetModule()->GetGlobalVarIndexByName("keptBitmap")));
    ASSERT_NE(*global, nullptr);
    // The script named no format, so this is the default one.
    EXPECT_EQ((*global)->GetBitmap()->GetBitsPerPixel(), 32);
}

TEST_F(GraphicsLibraryTest, ImagesAreWrittenOnlyWhereScriptsMayWrite)
{
    ASSERT_TRUE(Run("@keptBitmap = Mv::Graphics::CreateBitmap(2, 2);"));
    // Permission is given for this one path, not for its folder.
    m_engine.GetWritePolicy().AllowPickedPath(PathOf("home/Docs/a.bmp").c_str());
    EXPECT_TRUE(
        Evaluate("return Mv::Graphics::SaveImageFile(keptBitmap, \"" + PathOf("home/Docs/a.bmp") + "\");"));
    EXPECT_TRUE(std::filesystem::exists(PathOf("home/Docs/a.bmp")));
    // The last path lies in the same folder as the permitted one and differs only in not having
    // been picked.
    for (const std::string& refused :
         {std::string("/vandrel-refused.png"), PathOf("outside/b.png"), PathOf("home/Docs/unpicked.png")})
    {
        EXPECT_FALSE(Evaluate("return Mv::Graphics::SaveImageFile(keptBitmap, \"" + refused + "\");"))
            << refused;
        // A refusal must come before the file is created, so that not even an empty one is left.
        EXPECT_FALSE(std::filesystem::exists(refused)) << refused;
    }
}

// A skin's script read any image the user could; it reads the skin's own.
TEST_F(GraphicsLibraryTest, ImagesAreReadOnlyWhereTheSkinsScriptsMayRead)
{
    ASSERT_TRUE(Run("@keptBitmap = Mv::Graphics::CreateBitmap(2, 2);"));
    std::filesystem::create_directories(PathOf("skin"));
    std::filesystem::create_directories(PathOf("outside"));
    m_engine.GetWritePolicy().SetSkinFolder(PathOf("skin").c_str());
    // A relative name is taken from the skin folder; the copy below finds the file there.
    ASSERT_TRUE(Evaluate("return Mv::Graphics::SaveImageFile(keptBitmap, \"own.png\");"));
    std::filesystem::copy_file(PathOf("skin/own.png"), PathOf("outside/other.png"));
    // The link sits inside the skin folder but leads out of it, so checking the written path alone
    // would let it through.
    std::filesystem::create_symlink(PathOf("outside/other.png"), PathOf("skin/link.png"));
    EXPECT_TRUE(Evaluate("return Mv::Graphics::LoadImageFile(\"own.png\") !is null;"));
    // An absolute path, a climb through the parent folder and the link all lead to the same good
    // image, so null can only mean a refusal and not a file that failed to decode.
    for (const std::string& refused :
         {PathOf("outside/other.png"), std::string("../outside/other.png"), std::string("link.png")})
        EXPECT_TRUE(Evaluate("return Mv::Graphics::LoadImageFile(\"" + refused + "\") is null;")) << refused;
}

TEST_F(GraphicsLibraryTest, CurrentContextsDrawOnlyInsideTheirScope)
{
    // No surface is current yet, and asking for one gives null, not an error.
    EXPECT_TRUE(Evaluate("return Mv::Graphics::GetCurrentContext() is null;"));

    CDIBBitmap target(Core::C2DSize(4, 4), 32);
    std::unique_ptr<Graphics::IDrawSurface> surface(target.CreateDrawSurface(nullptr));
    ASSERT_NE(surface, nullptr);
    {
        // The surface is current only until this block ends, while the surface itself lives on to
        // the end of the test.
        const GUI::CCurrentDrawSurfaceScope scope(surface.get());
        // Takes two contexts for one surface, then stores settings and a pattern made from the
        // first. The pattern is selected through the first context but filled through the second,
        // so the source has to belong to the surface that both share.
        ASSERT_TRUE(Run("@kept = Mv::Graphics::GetCurrentContext();"
                        "@other = Mv::Graphics::GetCurrentContext();"
                        "@keptSettings = kept.settings;"
                        "@keptPattern = kept.patterns.NewRGB(0, 0, 1);"
                        "kept.source.SetRGB(0, 1, 0); kept.path.Rectangle(0, 0, 1, 1); kept.FillPath();"
                        "other.path.Clear();"
                        "keptPattern.SelectAsSource(); other.path.Rectangle(3, 3, 1, 1); other.FillPath();"))
            << AllMessages();
        EXPECT_TRUE(Evaluate("return kept !is other;"));
        // Drawing may still be pending in the surface, so it is flushed before the pixels are
        // read.
        surface->Flush();
        EXPECT_EQ(Pixel(target, 0, 0), 0xFF00FF00u);
        // Blue here shows that the pattern reached the fill made through the other context.
        EXPECT_EQ(Pixel(target, 3, 3), 0xFF0000FFu);
    }
    EXPECT_TRUE(Evaluate("return Mv::Graphics::GetCurrentContext() is null;"));
    // Covers the context, its settings, its pattern and its path, since each handle could reach
    // the surface by a way of its own.
    for (const char* late : {"kept.Paint();", "keptSettings.lineWidth = 3;", "keptPattern.SelectAsSource();",
                             "other.path.Clear();"})
    {
        // Cleared for each call, so that an earlier message cannot satisfy the check below.
        m_log.Clear();
        EXPECT_FALSE(Run(late)) << late;
        EXPECT_TRUE(LoggedError("Context no longer valid")) << late << "\n" << AllMessages();
    }
    // The late Paint would have covered the whole bitmap, so one pixel that no rectangle touched
    // is enough to show that it drew nothing.
    EXPECT_EQ(Pixel(target, 1, 1), 0u);
}

TEST_F(GraphicsLibraryTest, BuiltContextsEndWithTheirBitmap)
{
    // The bitmap is a local of this script and goes when the run ends, while the context, settings
    // and pattern stay in globals. The filter number 99 lies outside the enum and must not stop
    // the run.
    ASSERT_TRUE(
        Run("Mv::Graphics::Bitmap@ b = Mv::Graphics::CreateBitmap(4, 4);"
            "@kept = b.BuildContext();"
            "@keptSettings = kept.settings;"
            "@keptPattern = kept.patterns.NewRGBA(0, 0, 1, 0.5);"
            "Mv::Graphics::GradientDrawPattern@ g = kept.patterns.NewRadialGradient(0, 0, 1, 0, 0, 4);"
            "g.AddColorStopRGBA(0, 1, 0, 0, 1); g.SetExtend(Mv::Graphics::kExtendPad);"
            "g.SetFilter(Mv::Graphics::PatternFilter(99));"
            "g.SelectAsSource(); kept.Paint();"))
        << AllMessages();
    // The handles are still there, but the bitmap is gone, so each use has to end in a script
    // error and not in a draw.
    for (const char* late :
         {"kept.FillPath();", "keptSettings.lineWidth = 3;", "keptPattern.SelectAsMask();"})
    {
        m_log.Clear();
        EXPECT_FALSE(Run(late)) << late;
        EXPECT_TRUE(LoggedError("Context no longer valid")) << late;
    }
}

TEST_F(GraphicsLibraryTest, OptionalArgumentsTakeTheirDefaults)
{
    // The recording surface notes the arguments that reach it, which shows the defaults filled in
    // on the way.
    auto surface = RecordingSurface::Make();
    const GUI::CCurrentDrawSurfaceScope scope(surface.get());
    // The first two calls leave out their optional arguments. The third passes a weight that is
    // not in the enum, and the script must still run to its end.
    ASSERT_TRUE(Run("Mv::Graphics::Context@ c = Mv::Graphics::GetCurrentContext();"
                    "c.source.SetBitmap(Mv::Graphics::CreateBitmap(2, 2));"
                    "c.font.SelectFontFace(\"DejaVu Sans\");"
                    "c.font.SelectFontFace(\"DejaVu Sans\", Mv::Graphics::kFontSlantItalic, "
                    "Mv::Graphics::FontWeight(5));"))
        << AllMessages();
    ASSERT_EQ(surface->bitmaps.size(), 1u);
    EXPECT_EQ(surface->bitmaps[0].x, 0);
    EXPECT_EQ(surface->bitmaps[0].y, 0);
    EXPECT_EQ(surface->bitmaps[0].extend, Graphics::kExtendNone);
    // Position 0, 0, no extend and the bilinear filter are what a lone bitmap argument stands for.
    EXPECT_EQ(surface->bitmaps[0].filter, Graphics::kFilterBilinear);
    // Two font calls were made, but only the first is recorded.
    ASSERT_EQ(surface->fonts.size(), 1u) << "an unknown weight reaches no font call";
    EXPECT_EQ(surface->fonts[0].family, "DejaVu Sans");
    EXPECT_EQ(surface->fonts[0].slant, Graphics::kFontSlantNormal);
    EXPECT_EQ(surface->fonts[0].weight, Graphics::kFontWeightNormal);
}

} // namespace

namespace
{

// String arguments made by expressions live on the script stack, which keeps
// only 4-byte alignment; each library function must read them either way.
TEST_F(GraphicsLibraryTest, StringArgumentsAreReadWhereverTheScriptKeepsThem)
{
    auto surface = RecordingSurface::Make();
    const GUI::CCurrentDrawSurfaceScope scope(surface.get());
    // Different locals in front move the later values to other places on the stack, so a string
    // cannot end up well aligned by luck in each pass.
    const char* paddings[] = {"", "int a = 1;", "int a = 1; int b = 2;", "int a = 1; int b = 2; int8 d = 3;"};
    for (const char* padding : paddings)
    {
        // Emptied for each padding, so the count of one below belongs to this pass alone.
        surface->fonts.clear();
        // Each argument is joined from two parts, which makes it a temporary and not a named
        // variable. The missing image gives null without an error, so the run still counts as a
        // success.
        ASSERT_TRUE(Run(std::string(padding) +
                        "Mv::Graphics::Context@ c = Mv::Graphics::GetCurrentContext();"
                        "string s = \"Sans\";"
                        "c.font.SelectFontFace(\"DejaVu \" + s);"
                        "c.path.Text(\"t\" + s);"
                        "c.WriteText(\"w\" + s);"
                        "Mv::Graphics::LoadImageFile(\"missing\" + s + \".png\");"))
            << padding << AllMessages();
        ASSERT_EQ(surface->fonts.size(), 1u) << padding;
        // Only the font name can be compared here; for the other calls it is enough that the
        // script ran to its end.
        EXPECT_EQ(surface->fonts[0].family, "DejaVu Sans") << padding;
    }
}

} // namespace
