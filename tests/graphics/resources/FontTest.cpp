/*
 * Tests fonts from their description down to the native handle and on to the cairo context that
 * draws with them. A description is turned into a native font when a handle is asked for, and a
 * change to it leads to a new native font at a later request. Shared fonts go through a manager
 * that keeps one counted entry per description. Handle checks against the window system show when
 * a native font has been made or deleted, and the last tests read the selected face, size and
 * antialiasing back from cairo.
 */
#include "../draw/TestImages.h"

#include "graphics/draw/CBitmap.h"
#include "graphics/draw/CSharedHandle.h"
#include "graphics/draw/CairoDrawSurface.h"
#include "graphics/resources/CFont.h"
#include "graphics/resources/CFontManager.h"
#include "graphics/resources/CSharedFont.h"
#include "graphics/resources/NativeFonts.h"

#include "core/events/TCommand.h"

#include "ws/gdi.h"
#include "ws/text.h"

#include <cstring>
#include <memory>
#include <string>

using namespace Morvo::Graphics;
using Morvo::Core::C2DSize;

namespace
{

// Counts change events. The command is bound to this object's address, so the counter has to stay
// in place while it is registered.
struct Counter
{
    int count = 0;
    void Count() { ++count; }
    Morvo::Core::TCommand<Counter> command{this, &Counter::Count};
};

// Unit 1 asks for a character height and unit 0 for a cell height, which includes the internal
// leading. Quality, weight and style keep their defaults.
CFontDescription Description(const char* face, int size, int unit = 1)
{
    CFontDescription description;
    description.SetFaceName(face);
    description.SetSize(size, unit);
    return description;
}

bool IsFont(ws::GdiId handle)
{
    // Also tells whether a handle is still alive: after deletion it no longer counts as a font.
    return ws::gdi_kind(handle) == ws::GdiKind::font;
}

using Fonts = GraphicsTest::GraphicsFixture;

TEST_F(Fonts, FaceNameHashIsFnv1a)
{
    // An empty name leaves the FNV start value. For "a" it is (0x811C9DC5 ^ 0x61) * 0x01000193,
    // cut to 32 bits. The last check shows that size and unit stay out of the hash, so such
    // descriptions collide and must be told apart by comparison.
    EXPECT_EQ(FontDescriptionHash(Description("", 1)), 0x811C9DC5u);
    EXPECT_EQ(FontDescriptionHash(Description("a", 1)), 0xE40C292Cu);
    EXPECT_EQ(FontDescriptionHash(Description("a", 1)), FontDescriptionHash(Description("a", 30, 0)));
}

TEST_F(Fonts, DescriptionsMapOntoNativeFontsAndBack)
{
    // Longer than the native face field, of which 31 characters are expected to survive.
    const std::string longFace(40, 'F');
    struct Case
    {
        const char* name;
        int size, unit, quality, weight;
        const char* face;
        // The sign carries the unit: unit 1 gives a negative height, while 0 and the unknown unit
        // 5 give a positive one.
        int height;
        uint8_t nativeQuality;
    } cases[] = {
        {"character height", 12, 1, 1, 400, "DejaVu Sans", -12, 4},
        {"cell height", 12, 0, 2, 700, "DejaVu Sans", 12, 5},
        {"other unit", 14, 5, 3, 400, "DejaVu Sans", 14, 3},
        {"unknown quality", 10, 1, 7, 400, "DejaVu Sans", -10, 0},
        {"default quality", 10, 1, 0, 400, longFace.c_str(), -10, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CFontDescription description = Description(c.face, c.size, c.unit);
        description.SetQuality(c.quality);
        description.SetWeight(c.weight);
        description.SetItalic(true);
        // The native font belongs to the caller, hence the delete at the end of each pass.
        const ws::GdiId font = NativeFontFromDescription(description);
        ws::FontSpec request;
        ASSERT_TRUE(ws::font_spec(font, request));
        EXPECT_EQ(request.height, c.height);
        EXPECT_EQ(request.quality, c.nativeQuality);
        EXPECT_EQ(request.weight, c.weight);
        EXPECT_TRUE(request.italic);
        EXPECT_FALSE(request.underline);
        EXPECT_EQ(std::string(request.face), std::string(c.face).substr(0, 31));

        CFontDescription back;
        FontDescriptionFromNativeFont(font, back);
        EXPECT_EQ(back.GetSize(), c.size);
        // The round trip loses what the native font can't express: size 14 with unit 5 becomes
        // height 14 and comes back as unit 0. Likewise quality 7 becomes native 0 and returns as
        // 0.
        EXPECT_EQ(back.GetSizeUnit(), c.unit == 1 ? 1 : 0);
        EXPECT_EQ(back.GetQuality(), c.quality == 7 ? 0 : c.quality);
        EXPECT_EQ(back.GetWeight(), c.weight);
        EXPECT_TRUE(back.GetItalic());
        ws::delete_object(font);
    }
}

TEST_F(Fonts, PixelHeightOfCharacterAndCellHeights)
{
    CFont character(Description("DejaVu Sans", 20, 1));
    CFont cell(Description("DejaVu Sans", 20, 0));
    // A character height is already the pixel height, so no leading is taken off.
    EXPECT_EQ(character.GetHeight(nullptr), 20);
    ws::DcId dc = ws::memory_dc(nullptr);
    // Metrics describe the font selected into the context, so the cell font has to be selected
    // first.
    ws::select(dc, cell.GetHandle());
    ws::TextMetrics metrics;
    ASSERT_TRUE(ws::text_metrics(dc, metrics));
    // Selecting the stock font releases the tested font from the context before the context goes
    // away.
    ws::select(dc, ws::stock_gui_font());
    ws::delete_dc(dc);
    EXPECT_GT(metrics.internal_leading, 0);
    // With a leading of 3, for example, a cell of 20 would answer 17.
    EXPECT_EQ(cell.GetHeight(nullptr), 20 - metrics.internal_leading);
    EXPECT_EQ(GetFontPixelHeight(nullptr, nullptr), 0);
}

// Each native font answers its own cell height, asked again or after an
// earlier font of another size was deleted (its handle may come back).
TEST_F(Fonts, CellHeightsFollowEachNativeFont)
{
    // If heights were remembered by handle alone, a reused handle could answer 20 for the font of
    // 31. The repeated 20 and the small 9 check both directions.
    for (int height : {20, 31, 20, 9})
    {
        ws::FontSpec request;
        request.height = height;
        std::strcpy(request.face, "DejaVu Sans");
        const ws::GdiId font = ws::create_font(request);
        ws::DcId dc = ws::memory_dc(nullptr);
        ws::select(dc, font);
        ws::TextMetrics metrics;
        ASSERT_TRUE(ws::text_metrics(dc, metrics));
        ws::select(dc, ws::stock_gui_font());
        ws::delete_dc(dc);
        EXPECT_EQ(GetFontPixelHeight(font, nullptr), height - metrics.internal_leading) << height;
        // The second call must agree with the first even if the answer now comes from a stored
        // value.
        EXPECT_EQ(GetFontPixelHeight(font, nullptr), height - metrics.internal_leading) << height;
        ws::delete_object(font);
    }
}

TEST_F(Fonts, EqualValuesFireNothingAndKeepTheNativeFont)
{
    CFont font(Description("DejaVu Sans", 12, 0));
    Counter changes;
    // The change event is reached through the concrete class; the reference cast throws if the
    // font holds another type.
    auto& description = dynamic_cast<CFontDescription&>(font.GetDescription());
    description.GetChangeEvent().AddListener(changes.command);
    const ws::GdiId first = font.GetHandle();
    // Each setter gets the value already held, which also fixes the defaults: quality 1, weight
    // 400 and no styles.
    description.SetFaceName("DejaVu Sans");
    description.SetSize(12, 0);
    description.SetQuality(1);
    description.SetWeight(400);
    description.SetItalic(false);
    description.SetUnderline(false);
    description.SetStrikeOut(false);
    description.CopyFrom(Description("DejaVu Sans", 12, 0));
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(font.GetHandle(), first);

    // The unit alone is a change: the new font asks for a character height.
    description.SetSize(12, 1);
    description.SetUnderline(true);
    // One event for the unit and one for the underline.
    EXPECT_EQ(changes.count, 2);
    // Asking for the handle builds the replacement; by the time it returns, the old native font
    // must be gone.
    const ws::GdiId second = font.GetHandle();
    EXPECT_FALSE(IsFont(first));
    ws::FontSpec request;
    ASSERT_TRUE(ws::font_spec(second, request));
    EXPECT_EQ(request.height, -12);
    // The counter is declared after the font and so destroyed first; unregistering keeps the event
    // from referring to a dead command.
    description.GetChangeEvent().RemoveListener(&changes.command);
}

TEST_F(Fonts, NullHandleResetsTheDescription)
{
    CFont font(Description("DejaVu Sans Mono", 17, 0));
    const ws::GdiId made = font.GetHandle();
    // Passing null deletes the font made above and puts the description back to no face, size 0,
    // unit 1 and quality 1.
    font.SetHandle(nullptr);
    EXPECT_FALSE(IsFont(made));
    EXPECT_STREQ(font.GetDescription().GetFaceName(), "");
    EXPECT_EQ(font.GetDescription().GetSize(), 0);
    EXPECT_EQ(font.GetDescription().GetSizeUnit(), 1);
    EXPECT_EQ(font.GetDescription().GetQuality(), 1);
    // After the reset no font is built on request until the description changes again, as the
    // SetSize below does.
    EXPECT_EQ(font.GetHandle(), nullptr);
    font.GetDescription().SetSize(9, 1);
    EXPECT_TRUE(IsFont(font.GetHandle()));

    // A handle given to a font is kept and owned.
    CFont owner(ws::create_font(ws::message_font_spec()));
    // The description was filled by reading the adopted native font, not by a setter.
    EXPECT_STREQ(owner.GetDescription().GetFaceName(), "DejaVu Sans");
    EXPECT_EQ(owner.GetDescription().GetSize(), 12);
    // Detaching hands ownership back to the test, which must then delete the font itself.
    const ws::GdiId detached = owner.DetachHandle();
    EXPECT_TRUE(IsFont(detached));
    ws::delete_object(detached);
}

TEST_F(Fonts, SharedFontsShareOneNativeFontPerDescription)
{
    // A local manager starts with no entries, so the counts are exact. It is declared before the
    // fonts because they return their shares to it when destroyed.
    CFontManager manager;
    const CFontDescription sans = Description("DejaVu Sans", 12);
    auto a = std::make_unique<CSharedFont>(&manager, sans);
    auto b = std::make_unique<CSharedFont>(&manager, sans);
    EXPECT_EQ(manager.GetEntryCount(), 0u); // nothing before the first use
    const ws::GdiId handle = a->GetHandle();
    // The second request finds the existing entry and only raises its share count from 1 to 2.
    EXPECT_EQ(b->GetHandle(), handle);
    ASSERT_NE(manager.FindRecord(sans), nullptr);
    EXPECT_EQ(manager.FindRecord(sans)->GetShareCount(), 2);
    a.reset();
    EXPECT_TRUE(IsFont(handle));
    EXPECT_EQ(manager.FindRecord(sans)->GetShareCount(), 1);
    // Dropping the last share deletes the native font and removes the entry with it.
    b.reset();
    EXPECT_FALSE(IsFont(handle));
    EXPECT_EQ(manager.GetEntryCount(), 0u);
    manager.ReleaseFont(sans); // without an entry: ignored
}

TEST_F(Fonts, ChangingASharedFontMovesOnlyItsOwnCounts)
{
    CFontManager manager;
    const CFontDescription small = Description("DejaVu Sans", 10);
    const CFontDescription large = Description("DejaVu Sans", 20);
    CSharedFont a(&manager, small), b(&manager, small), c(&manager, large);
    // Shares are taken on first use, so these calls bring small to 2 and large to 1.
    a.GetHandle(), b.GetHandle(), c.GetHandle();
    a.SetDescription(large);
    EXPECT_EQ(manager.FindRecord(small)->GetShareCount(), 2); // released only at the next use
    // This request gives back the old share and takes the new one: small goes from 2 to 1, large
    // from 1 to 2.
    EXPECT_EQ(a.GetHandle(), c.GetHandle());
    EXPECT_EQ(manager.FindRecord(small)->GetShareCount(), 1);
    EXPECT_EQ(manager.FindRecord(large)->GetShareCount(), 2);

    // Faces differing in case are different entries.
    CSharedFont upper(&manager, Description("DEJAVU SANS", 10));
    EXPECT_NE(upper.GetHandle(), b.GetHandle());
    // The small, the large and the upper-case entry.
    EXPECT_EQ(manager.GetEntryCount(), 3u);

    // A copy fetches its own acquisition.
    std::unique_ptr<IFont> clone(c.Clone());
    // The clone's first request takes a third share of large, beside those of a and c.
    EXPECT_EQ(clone->GetHandle(), c.GetHandle());
    EXPECT_EQ(manager.FindRecord(large)->GetShareCount(), 3);
}

TEST_F(Fonts, DefaultFontIsAcquiredOnce)
{
    IFont& first = GetDefaultFont();
    // This is the process-wide manager, so a count of 1 also requires that no other font holds a
    // share of the default description at this point.
    CFontManager& manager = CFontManager::GetInstance();
    CSharedHandle* record = manager.FindRecord(GetDefaultFontDescription());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetShareCount(), 1);
    EXPECT_EQ(&GetDefaultFont(), &first);
    // A second request returns the same object and takes no further share.
    EXPECT_EQ(record->GetShareCount(), 1);
    EXPECT_STREQ(GetDefaultFontDescription().GetFaceName(), "DejaVu Sans");
    EXPECT_EQ(GetDefaultFontDescription().GetSize(), 11);
    EXPECT_TRUE(IsFont(first.GetHandle()));
}

TEST_F(Fonts, CachedFontsOutliveAWindowSystemReset)
{
    CFontManager manager;
    const CFontDescription sans = Description("DejaVu Sans", 13);
    CSharedFont a(&manager, sans);
    const ws::GdiId first = a.GetHandle();
    // What the end of a test session does to every font it did not start with.
    ws::delete_object(first);
    ASSERT_FALSE(IsFont(first));
    // The entry still holds the deleted handle. The request has to notice that and make a new
    // native font within the same entry.
    const ws::GdiId again = a.GetHandle();
    EXPECT_TRUE(IsFont(again));
    CSharedFont b(&manager, sans);
    EXPECT_EQ(b.GetHandle(), again);
    // One share each for a and b; replacing the dead font did not count a twice.
    EXPECT_EQ(manager.FindRecord(sans)->GetShareCount(), 2);
    EXPECT_EQ(manager.GetEntryCount(), 1u);
}

// A font without a native handle, as a script might hand one.
struct DescribedFont : IFont
{
    CFontDescription description;
    const IFontDescription& GetDescription() const override { return description; }
    IFontDescription& GetDescription() override { return description; }
    double GetHeight(ws::DcId) const override { return 0; }
    IFont* Clone() const override { return nullptr; }
    // With no handle in either overload, selection has to rely on the description alone.
    ws::GdiId GetHandle() const override { return nullptr; }
    ws::GdiId GetHandle() override { return nullptr; }
};

// Provides a 4 by 4 bitmap with a drawing surface and its cairo context. The order of the members
// matters: the surface is made from the bitmap and the context is taken from the surface, which is
// also destroyed before the bitmap.
struct FontSelection : GraphicsTest::GraphicsFixture
{
    CDIBBitmap target{C2DSize(4, 4), 32};
    std::unique_ptr<IDrawSurface> surface{target.CreateDrawSurface(nullptr)};
    cairo_t* context = CairoContextOf(surface.get());

    cairo_antialias_t Antialias()
    {
        cairo_font_options_t* options = cairo_font_options_create();
        // Cairo copies the context's options into this object, which the caller has to create and
        // destroy.
        cairo_get_font_options(context, options);
        const cairo_antialias_t antialias = cairo_font_options_get_antialias(options);
        cairo_font_options_destroy(options);
        return antialias;
    }
    void SetAntialias(cairo_antialias_t antialias)
    {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_antialias(options, antialias);
        // Cairo keeps its own copy, so the options can be destroyed right after.
        cairo_set_font_options(context, options);
        cairo_font_options_destroy(options);
    }
};

TEST_F(FontSelection, FontsWithoutHandleSelectTheirFaceByWeightAndSlant)
{
    DescribedFont font;
    font.description.SetFaceName("DejaVu Sans Mono");
    struct Case
    {
        int weight;
        bool italic;
        cairo_font_weight_t cairoWeight;
        // The step to bold lies just above 400. The last case returns to normal and upright after
        // a bold italic one, so nothing may linger from the previous selection.
        cairo_font_slant_t slant;
    } cases[] = {{400, false, CAIRO_FONT_WEIGHT_NORMAL, CAIRO_FONT_SLANT_NORMAL},
                 {401, true, CAIRO_FONT_WEIGHT_BOLD, CAIRO_FONT_SLANT_ITALIC},
                 {100, false, CAIRO_FONT_WEIGHT_NORMAL, CAIRO_FONT_SLANT_NORMAL}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.weight);
        font.description.SetWeight(c.weight);
        font.description.SetItalic(c.italic);
        surface->GetFont()->SelectFont(&font);
        cairo_font_face_t* face = cairo_get_font_face(context);
        // The toy getters below only give meaningful answers for a toy face, so the test stops
        // here otherwise.
        ASSERT_EQ(cairo_font_face_get_type(face), CAIRO_FONT_TYPE_TOY);
        EXPECT_STREQ(cairo_toy_font_face_get_family(face), "DejaVu Sans Mono");
        EXPECT_EQ(cairo_toy_font_face_get_weight(face), c.cairoWeight);
        EXPECT_EQ(cairo_toy_font_face_get_slant(face), c.slant);
    }
}

TEST_F(FontSelection, QualityChoosesTheAntialiasAndTheHandleTheFaceAndSize)
{
    struct Case
    {
        int quality;
        cairo_antialias_t antialias;
    } cases[] = {{0, CAIRO_ANTIALIAS_SUBPIXEL}, {1, CAIRO_ANTIALIAS_GRAY}, {2, CAIRO_ANTIALIAS_SUBPIXEL},
                 {3, CAIRO_ANTIALIAS_NONE},     {4, CAIRO_ANTIALIAS_FAST}, {-1, CAIRO_ANTIALIAS_FAST}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.quality);
        // None of the known qualities 0 to 3 maps to FAST, so finding it again for 4 and -1 proves
        // that unknown qualities leave the setting alone.
        SetAntialias(CAIRO_ANTIALIAS_FAST);
        DescribedFont font;
        font.description.SetQuality(c.quality);
        surface->GetFont()->SelectFont(&font);
        EXPECT_EQ(Antialias(), c.antialias);
    }

    CFont font(Description("DejaVu Sans", 0));
    font.GetDescription().SetSize(20, 0);
    // This overload gets only the native handle, so quality and size must be recovered from the
    // font itself.
    surface->GetFont()->SelectFont(font.GetHandle());
    EXPECT_EQ(Antialias(), CAIRO_ANTIALIAS_GRAY); // read back from the native font
    EXPECT_EQ(cairo_font_face_get_type(cairo_get_font_face(context)), CAIRO_FONT_TYPE_FT);
    cairo_matrix_t matrix;
    cairo_get_font_matrix(context, &matrix);
    // The font matrix scales by the pixel height, not by the cell height of 20, which still
    // contains the leading.
    EXPECT_EQ(matrix.xx, font.GetHeight(nullptr));
    EXPECT_LT(matrix.xx, 20);

    // The cast picks the overload for font objects. A null font must replace the FreeType face
    // from above with a toy face.
    surface->GetFont()->SelectFont(static_cast<const IFont*>(nullptr));
    EXPECT_EQ(cairo_font_face_get_type(cairo_get_font_face(context)), CAIRO_FONT_TYPE_TOY);
}

} // namespace
