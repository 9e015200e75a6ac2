/*
 * Checks which bitmaps the handler's LoadCatalogImage picks for a catalog entry, and whether it
 * sets them as a plain or an alpha image. The IMG element passes its attributes on to it with a
 * spy as the target, and the spy records each call. The tests then ask the shared image cache for
 * the same files and compare handles, so an equal handle means that the same cached bitmap was
 * used.
 */
#include "ElementsTestSupport.h"

#include "../graphics/images/ImageTestFiles.h"

#include "graphics/images/CGraphicResourcesManager.h"

namespace ElementsTest
{
namespace
{

using Morvo::Graphics::ISharedBitmap;

// What LoadCatalogImage gave a target: the handles, and the alpha (-1 for a
// plain entry).
struct CatalogCall
{
    int index;
    ws::GdiId image;
    ws::GdiId mask;
    int alpha;

    bool operator==(const CatalogCall&) const = default;
};

// It has no base class: LoadCatalogImage calls these two methods by name on whatever target it is
// given.
struct CatalogSpy
{
    void SetNormalImage(int index, const ISharedBitmap& image, const ISharedBitmap* mask)
    {
        // A null mask is recorded as a null handle, and -1 marks the plain call, so one list can
        // hold both kinds in call order.
        calls.push_back({index, image.GetHandle(), mask ? mask->GetHandle() : nullptr, -1});
    }
    void SetAlphaImage(int index, const ISharedBitmap& image, const ISharedBitmap* mask, int alpha)
    {
        calls.push_back({index, image.GetHandle(), mask ? mask->GetHandle() : nullptr, alpha});
    }
    std::vector<CatalogCall> calls;
};

// "IMG" loads the images of "image" + "_hover" into the entry "index".
struct CatalogImageTest : ElementsFixture
{
    CatalogImageTest()
    {
        skin.Define(
            "IMG",
            [this](const IConstNamedAttributes& attributes)
            {
                static constexpr const char* kParts[] = {"image", "_hover"};
                // The outcome is kept in results and the element itself succeeds, so Load stays
                // true even when an image cannot be loaded.
                results.push_back(skin.handler->LoadCatalogImage(
                    spy, attributes, kParts, Morvo::AppEngine::GetIntAttribute(attributes, "index", 0)));
                return true;
            });
        using GraphicsTest::Filled;
        EXPECT_TRUE(GraphicsTest::WritePng(Path("plain.png"), Filled(2, 1, 255, 10, 20, 30)));
        GraphicsTest::PngSpec alpha = Filled(2, 1, 255, 10, 20, 30);
        // Pixels take four bytes with alpha last, so the second pixel's alpha is byte 4 + 3 = 7.
        alpha.rows[0][7] = 0; // the second pixel is clear
        EXPECT_TRUE(GraphicsTest::WritePng(Path("alpha.png"), alpha));
        GraphicsTest::PngSpec grey = Filled(2, 1, 255, 255, 255, 255);
        grey.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
        EXPECT_TRUE(GraphicsTest::WritePng(Path("mask.png"), grey));
        EXPECT_TRUE(GraphicsTest::WritePng(Path("mouse.png"), grey));
    }
    std::string Path(const std::string& name) const { return folder.path + "/" + name; }
    bool Load(const std::string& elements)
    {
        return skin.ParseFile(folder.Write("skin.xml", "<SKIN>" + elements + "</SKIN>"));
    }
    // Takes ownership of the bitmap object and deletes it on return. The handle is then good for
    // comparison only; null means that there was no bitmap.
    ws::GdiId Handle(ISharedBitmap* bitmap) const
    {
        std::unique_ptr<ISharedBitmap> owned(bitmap);
        return owned ? owned->GetHandle() : nullptr;
    }
    Morvo::Graphics::CGraphicResourcesManager& Cache() { return skin.resources.GetGraphicResources(); }

    TempFolder folder;
    SkinHarness skin;
    CatalogSpy spy;
    std::vector<bool> results;
};

TEST_F(CatalogImageTest, AMissingStateImageFallsBackToTheBaseImage)
{
    // No hover image is named, which must not count as a failure.
    ASSERT_TRUE(Load("<IMG index=\"3\" image=\"plain.png\"/>"));
    EXPECT_EQ(results, std::vector<bool>{true});
    const ws::GdiId plain = Handle(Cache().GetBitmap(Path("plain.png").c_str(), nullptr));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(spy.calls, (std::vector<CatalogCall>{{3, plain, nullptr, -1}}));
}

TEST_F(CatalogImageTest, AnImageWithItsOwnAlphaUsesItAsMouseMask)
{
    // The mask here comes from the image itself and not from a file, so ignore_mask_files makes no
    // difference and both entries are equal.
    ASSERT_TRUE(Load("<IMG image=\"alpha.png\"/><IMG image=\"alpha.png\" ignore_mask_files=\"true\"/>"));
    const ws::GdiId image = Handle(Cache().GetBitmap(Path("alpha.png").c_str(), nullptr));
    const ws::GdiId alphaMask = Handle(Cache().GetAlphaMouseMask(Path("alpha.png").c_str()));
    ASSERT_NE(alphaMask, nullptr);
    const CatalogCall expected{0, image, alphaMask, 255};
    EXPECT_EQ(spy.calls, (std::vector<CatalogCall>{expected, expected}));
}

TEST_F(CatalogImageTest, MaskFilesAreReadUnlessIgnored)
{
    ASSERT_TRUE(Load("<IMG image=\"plain.png\" image_mask=\"mask.png\" image_mouse_mask=\"mouse.png\"/>"
                     "<IMG image=\"plain.png\" image_mask=\"mask.png\" image_mouse_mask=\"mouse.png\" "
                     "ignore_mask_files=\"true\"/>"));
    // The masked image is cached apart from the plain one, so it has to be asked for with both
    // paths.
    const ws::GdiId masked =
        Handle(Cache().GetMaskedBitmap(Path("plain.png").c_str(), Path("mask.png").c_str(), nullptr));
    const ws::GdiId mouse = Handle(Cache().GetMouseMask(Path("mouse.png").c_str()));
    const ws::GdiId plain = Handle(Cache().GetBitmap(Path("plain.png").c_str(), nullptr));
    ASSERT_NE(mouse, nullptr);
    // If the two handles were equal, the comparison below could not tell whether the mask file had
    // been read.
    ASSERT_NE(masked, plain);
    EXPECT_EQ(spy.calls, (std::vector<CatalogCall>{{0, masked, mouse, 255}, {0, plain, nullptr, -1}}));
}

TEST_F(CatalogImageTest, AMissingFileLeavesTheEntryAlone)
{
    // The first entry names an existing mouse mask but no readable image, the second names nothing
    // at all. Neither may reach the target, not even with the mask alone.
    ASSERT_TRUE(Load("<IMG image=\"missing.png\" image_mouse_mask=\"mouse.png\"/><IMG/>"));
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_TRUE(spy.calls.empty());
}

} // namespace
} // namespace ElementsTest
