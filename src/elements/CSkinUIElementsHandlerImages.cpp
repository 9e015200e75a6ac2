// Images of elements with their mask files.
#include "elements/CSkinUIElementsHandler.h"

#include "graphics/images/CGraphicResourcesManager.h"
#include "gui/resources/CResourcesManager.h"
#include "skin/parser/CSkinParser.h"

#include "core/log/IMessageLog.h"
#include "core/strings/TextExcerpt.h"

#include <string>

namespace Morvo::AppEngine
{

// Returns whether the loaded image is transparent and fills both output pointers, replacing what
// they held. The image may be null on return, so the caller has to check it; the mouse mask is
// requested from the cache even then.
bool CSkinUIElementsHandler::LoadImageWithMasks(const Containers::IConstNamedAttributes& attributes,
                                                std::span<const char* const> parts,
                                                std::unique_ptr<Graphics::ISharedBitmap>& image,
                                                std::unique_ptr<Graphics::ISharedBitmap>& mouseMask)
{
    // The general attribute switches off both kinds of mask file, while the two specific ones
    // below act separately.
    const bool ignoreAll = AttributeEquals(attributes, "ignore_mask_files", "true");
    const bool ignoreMask = ignoreAll || AttributeEquals(attributes, "ignore_mask_file", "true");
    const bool ignoreMouseMask = ignoreAll || AttributeEquals(attributes, "ignore_mouse_mask_file", "true");
    static constexpr const char* kMask[] = {"_mask"};
    static constexpr const char* kMouseMask[] = {"_mouse", "_mask"};

    const std::unique_ptr<char[]> path(m_parser.FindFilePathAttribute(attributes, parts));
    const std::unique_ptr<char[]> maskPath(
        ignoreMask ? nullptr : m_parser.FindFilePathAttributeWithSuffixes(attributes, parts, kMask));
    Graphics::CGraphicResourcesManager& cache = m_resources.GetGraphicResources();
    bool transparent = false;
    image.reset(cache.GetMaskedBitmap(path.get(), maskPath.get(), &transparent));
    // Without an image the flag must not count, or the mouse mask would be taken from the alpha of
    // a bitmap that failed to load.
    if (!image)
        transparent = false;
    // Separates a refusal for memory from other failures, which are not logged here.
    if (!image && cache.IsRefusedForBudget(path.get(), maskPath.get()))
    {
        // The shift by 20 turns bytes into whole MiB, rounding down: 268435456 bytes are shown as
        // 256.
        const std::string message = CoreUtilities::TextExcerpt(path.get()) + ": " +
                                    m_parser.GetCurrentElementName() +
                                    " refused, the skin's images would take more than " +
                                    std::to_string(cache.GetMaxDecodedBytes() >> 20) + " MiB";
        Log(Core::IMessageLog::kError, message.c_str());
    }

    const std::unique_ptr<char[]> mousePath(
        ignoreMouseMask ? nullptr
                        : m_parser.FindFilePathAttributeWithSuffixes(attributes, parts, kMouseMask));
    // A mask file takes precedence, even for a transparent image. Without one, a transparent image
    // derives its mouse mask from its own alpha, and an opaque one passes a null path.
    if (mousePath || !transparent)
        mouseMask.reset(cache.GetMouseMask(mousePath.get()));
    else
        mouseMask.reset(cache.GetAlphaMouseMask(path.get()));
    return transparent;
}

} // namespace Morvo::AppEngine
