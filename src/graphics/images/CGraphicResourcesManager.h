#pragma once

#include "core/containers/TCharKeyMap.h"
#include "graphics/draw/BitmapFunctions.h"

#include "ws/types.h"

namespace Morvo::Graphics
{

class ISharedBitmap;

// Loads each image file of a skin once per path and hands out shares of the
// loaded bitmap; also keeps the colour images combined with mask files and
// the 1-bit mouse masks. Keys are exact text (letter case counts). Every
// object handed out is a new share owned by the caller; the cache keeps one
// of its own, so a cached object's share count is 1 exactly when nothing
// else uses it. GUI thread only.
//
// The images the cache holds take at most the budget given at construction
// together (counted at 4 bytes a pixel, mouse masks aside): an image that would pass
// it is refused from its header, before any pixel is decoded, and the
// refusal is remembered like a failed load.
class CGraphicResourcesManager
{
public:
    static constexpr size_t kMaxDecodedBytes = size_t(128) << 20;

    explicit CGraphicResourcesManager(size_t maxDecodedBytes = kMaxDecodedBytes)
        : m_maxDecodedBytes(maxDecodedBytes)
    {
    }
    ~CGraphicResourcesManager();
    CGraphicResourcesManager(const CGraphicResourcesManager&) = delete;
    CGraphicResourcesManager& operator=(const CGraphicResourcesManager&) = delete;

    // Null for a null or empty path and for a file that cannot be loaded;
    // a failed load is remembered too, until Purge(true).
    ISharedBitmap* GetBitmap(const char* path, bool* hasAlpha);
    // The colour image with the mask file's grey level as alpha (hasAlpha
    // true). Without a mask path, GetBitmap. When the mask file is missing,
    // the colour image itself, and the pair is not remembered.
    ISharedBitmap* GetMaskedBitmap(const char* path, const char* maskPath, bool* hasAlpha);
    // A 1-bit mask set where the mask file is lighter than 20 % grey.
    ISharedBitmap* GetMouseMask(const char* maskPath);
    // A 1-bit mask set where the image's alpha is above 20 %; null for an
    // image without alpha.
    ISharedBitmap* GetAlphaMouseMask(const char* path);

    // all: releases every cached object and failure. Otherwise only the
    // objects nobody else shares; entries without an object stay.
    void Purge(bool all);

    // True when the image at the path (or the pair with its mask) was
    // refused because it would have passed the budget.
    bool IsRefusedForBudget(const char* path, const char* maskPath = nullptr) const;
    // The bytes the cached images take now, as counted against the budget.
    size_t GetDecodedBytes() const { return m_decodedBytes; }
    size_t GetMaxDecodedBytes() const { return m_maxDecodedBytes; }

private:
    struct CEntry
    {
        ISharedBitmap* bitmap = nullptr;
        bool hasAlpha = false;
        size_t bytes = 0;
        bool overBudget = false;
    };

    ISharedBitmap* Lookup(const char* key, bool* hasAlpha, bool& found) const;
    // Caches a further share of the bitmap (or a failure) under the key.
    void Remember(const char* key, const ISharedBitmap* bitmap, bool hasAlpha);
    // Null, remembered as refused, when `bytes` more would pass the budget.
    bool FitsBudget(const char* key, size_t bytes);
    ISharedBitmap* RememberMask(const char* key, ISharedBitmap* mask);

    CoreUtilities::TCharKeyMap<CEntry> m_bitmaps;
    CoreUtilities::TCharKeyMap<ISharedBitmap*> m_masks;
    size_t m_maxDecodedBytes;
    size_t m_decodedBytes = 0;
};

// A loaded image file as a new shared bitmap owned by the caller; null when
// loading fails or it has more than maxPixels pixels.
ISharedBitmap* LoadSharedBitmap(const char* path, bool* hasAlpha, size_t maxPixels = kMaxBitmapPixels);
// GetMaskedBitmap without any cache: the flag is true when a mask was
// applied, else the colour image's hasAlpha.
ISharedBitmap* LoadMaskedSharedBitmap(const char* path, const char* maskPath, bool* masked);

// The stock GUI font; never deleted by the caller.
ws::GdiId GetDefaultGUIFontHandle();

} // namespace Morvo::Graphics
