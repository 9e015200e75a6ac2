/*
 * Caches decoded images by path, image and mask pairs by a joined key, and mouse masks in a second
 * map. A request first looks in its map; on a miss the image is checked against the byte budget,
 * loaded and remembered, while the caller gets a share of its own. Pairs and masks are built from
 * images fetched through GetBitmap, so their sources are cached as well. Purge gives back the
 * cache's shares and the bytes counted for them. The free functions at the end load without the
 * cache.
 */
#include "graphics/images/CGraphicResourcesManager.h"

#include "graphics/draw/CBitmap.h"
#include "graphics/images/ImageFile.h"
#include "graphics/images/ImageMasks.h"

#include "ws/text.h"

#include <algorithm>
#include <memory>
#include <string>

namespace Morvo::Graphics
{

namespace
{

bool IsEmpty(const char* text)
{
    return !text || !*text;
}

void SetFlag(bool* flag, bool value)
{
    if (flag)
        *flag = value;
}

// Negative sides count as 0, and the sides are widened before multiplying so that the product is
// not formed in int. 100 by 50 gives 20000.
size_t DecodedBytes(const Core::C2DSize& size)
{
    return size_t(std::max(size.width, 0)) * size_t(std::max(size.height, 0)) * 4;
}

// Pairs live in the same map as plain paths, and the separator keeps their keys apart: "a" with
// "b" becomes "a<+>b".
std::string MaskedKey(const char* path, const char* maskPath)
{
    return std::string(path) + "<+>" + maskPath;
}

} // namespace

CGraphicResourcesManager::~CGraphicResourcesManager()
{
    Purge(true);
}

// A null result alone is ambiguous, as failures and refusals are cached with a null bitmap;
// `found` tells them from a miss. On a miss hasAlpha is left untouched.
ISharedBitmap* CGraphicResourcesManager::Lookup(const char* key, bool* hasAlpha, bool& found) const
{
    const auto at = m_bitmaps.find(key);
    found = at != m_bitmaps.end();
    if (!found)
        return nullptr;
    SetFlag(hasAlpha, at->second.hasAlpha);
    return at->second.bitmap ? at->second.bitmap->Share() : nullptr;
}

void CGraphicResourcesManager::Remember(const char* key, const ISharedBitmap* bitmap, bool hasAlpha)
{
    CEntry entry{bitmap ? bitmap->Share() : nullptr, hasAlpha, bitmap ? DecodedBytes(bitmap->GetSize()) : 0};
    // When the key is already present the old entry stays, so the share just made is dropped and
    // its bytes are not counted.
    if (!m_bitmaps.Insert(key, entry).second)
        delete entry.bitmap;
    else
        m_decodedBytes += entry.bytes;
}

bool CGraphicResourcesManager::FitsBudget(const char* key, size_t bytes)
{
    // Comparing with the remainder avoids the overflow a sum could have. It relies on
    // m_decodedBytes never passing the maximum, else the unsigned subtraction would wrap.
    if (bytes <= m_maxDecodedBytes - m_decodedBytes)
        return true;
    // Images nobody holds any more (a skin that was replaced) make room.
    Purge(false);
    if (bytes <= m_maxDecodedBytes - m_decodedBytes)
        return true;
    // The entry has no bitmap and 0 bytes. Later requests find it in Lookup and get null without
    // reading the header again, until a Purge removes it.
    CEntry refused;
    refused.overBudget = true;
    m_bitmaps.Insert(key, refused);
    return false;
}

bool CGraphicResourcesManager::IsRefusedForBudget(const char* path, const char* maskPath) const
{
    if (IsEmpty(path))
        return false;
    const auto at =
        IsEmpty(maskPath) ? m_bitmaps.find(path) : m_bitmaps.find(MaskedKey(path, maskPath).c_str());
    if (at != m_bitmaps.end() && at->second.overBudget)
        return true;
    // A pair also fails when its colour image was refused.
    return !IsEmpty(maskPath) && IsRefusedForBudget(path);
}

// Passes the caller's share through and stores a second one. A null mask is not stored, so it is
// built again at the next request.
ISharedBitmap* CGraphicResourcesManager::RememberMask(const char* key, ISharedBitmap* mask)
{
    if (mask)
    {
        ISharedBitmap* kept = mask->Share();
        if (!m_masks.Insert(key, kept).second)
            delete kept;
    }
    return mask;
}

ISharedBitmap* CGraphicResourcesManager::GetBitmap(const char* path, bool* hasAlpha)
{
    // Cleared first so that the early returns below leave the flag false.
    SetFlag(hasAlpha, false);
    if (IsEmpty(path))
        return nullptr;
    bool found = false;
    if (ISharedBitmap* cached = Lookup(path, hasAlpha, found); found)
        return cached;
    // The header tells the size before anything is decoded; the loader is
    // held to what is left, should the file change in between.
    if (!FitsBudget(path, DecodedBytes(ReadImageFileSize(path))))
        return nullptr;
    bool alpha = false;
    // The remaining bytes become a pixel limit at 4 bytes each: 1000 bytes left allow 250 pixels.
    ISharedBitmap* loaded = LoadSharedBitmap(path, &alpha, (m_maxDecodedBytes - m_decodedBytes) / 4);
    Remember(path, loaded, alpha);
    SetFlag(hasAlpha, alpha);
    return loaded;
}

ISharedBitmap* CGraphicResourcesManager::GetMaskedBitmap(const char* path, const char* maskPath,
                                                         bool* hasAlpha)
{
    if (IsEmpty(maskPath))
        return GetBitmap(path, hasAlpha);
    SetFlag(hasAlpha, false);
    if (IsEmpty(path))
        return nullptr;
    const std::string key = MaskedKey(path, maskPath);
    bool found = false;
    if (ISharedBitmap* cached = Lookup(key.c_str(), hasAlpha, found); found)
        return cached;
    bool colourAlpha = false;
    // Holding this share also protects the cached image: its share count is above 1, so the
    // Purge(false) that FitsBudget may run below does not drop it.
    std::unique_ptr<ISharedBitmap> colour(GetBitmap(path, &colourAlpha));
    if (!colour)
    {
        Remember(key.c_str(), nullptr, false);
        return nullptr;
    }
    std::unique_ptr<ISharedBitmap> mask(GetBitmap(maskPath, nullptr));
    if (!mask)
    {
        // The mask may appear later: the pair is tried again then.
        SetFlag(hasAlpha, colourAlpha);
        return colour.release();
    }
    // The pair is a further image beside its two sources, so it is charged on its own, at the
    // colour image's size.
    if (!FitsBudget(key.c_str(), DecodedBytes(colour->GetSize())))
        return nullptr;
    ISharedBitmap* combined = MakeMaskedBitmap(*colour, *mask);
    Remember(key.c_str(), combined, true);
    SetFlag(hasAlpha, combined != nullptr);
    return combined;
}

ISharedBitmap* CGraphicResourcesManager::GetMouseMask(const char* maskPath)
{
    if (IsEmpty(maskPath))
        return nullptr;
    if (const auto at = m_masks.find(maskPath); at != m_masks.end())
        return at->second->Share();
    std::unique_ptr<ISharedBitmap> bitmap(GetBitmap(maskPath, nullptr));
    if (!bitmap)
        return nullptr;
    return RememberMask(maskPath, MakeMouseMask(*bitmap));
}

// The key's suffix keeps this mask apart from the one GetMouseMask may store for the same path. An
// image without alpha leaves nothing in m_masks, but its bitmap stays cached, so asking again
// decodes nothing.
ISharedBitmap* CGraphicResourcesManager::GetAlphaMouseMask(const char* path)
{
    if (IsEmpty(path))
        return nullptr;
    const std::string key = std::string(path) + ":alpha";
    if (const auto at = m_masks.find(key.c_str()); at != m_masks.end())
        return at->second->Share();
    bool hasAlpha = false;
    std::unique_ptr<ISharedBitmap> bitmap(GetBitmap(path, &hasAlpha));
    if (!bitmap || !hasAlpha)
        return nullptr;
    return RememberMask(key.c_str(), ExtractAlphaMask(*bitmap));
}

// A share count of 1 means that only the cache holds the object. Plain failures have no bitmap and
// so survive unless `all` is set. Erasing yields the next position, which is why the loops step
// forward only when an entry is kept.
void CGraphicResourcesManager::Purge(bool all)
{
    for (auto at = m_bitmaps.begin(); at != m_bitmaps.end();)
    {
        ISharedBitmap* bitmap = at->second.bitmap;
        // A refusal for the budget is asked again once there may be room.
        if (all || at->second.overBudget || (bitmap && bitmap->GetShareCount() == 1))
        {
            m_decodedBytes -= at->second.bytes;
            delete bitmap;
            at = m_bitmaps.erase(at);
        }
        else
            ++at;
    }
    // Masks were never added to m_decodedBytes, so nothing is subtracted here.
    for (auto at = m_masks.begin(); at != m_masks.end();)
    {
        if (all || at->second->GetShareCount() == 1)
        {
            delete at->second;
            at = m_masks.erase(at);
        }
        else
            ++at;
    }
}

ISharedBitmap* LoadSharedBitmap(const char* path, bool* hasAlpha, size_t maxPixels)
{
    ws::GdiId handle = LoadImageFile(path, hasAlpha, maxPixels);
    return handle ? new CSharedBitmap(handle) : nullptr;
}

ISharedBitmap* LoadMaskedSharedBitmap(const char* path, const char* maskPath, bool* masked)
{
    bool hasAlpha = false;
    std::unique_ptr<ISharedBitmap> colour(LoadSharedBitmap(path, &hasAlpha));
    // Set before the early returns, so that an image handed out without a mask still reports its
    // own alpha.
    SetFlag(masked, hasAlpha);
    if (!colour || IsEmpty(maskPath))
        return colour.release();
    std::unique_ptr<ISharedBitmap> mask(LoadSharedBitmap(maskPath, nullptr));
    if (!mask)
        return colour.release();
    SetFlag(masked, true);
    return MakeMaskedBitmap(*colour, *mask);
}

ws::GdiId GetDefaultGUIFontHandle()
{
    return ws::stock_gui_font();
}

} // namespace Morvo::Graphics
