#pragma once

#include "core/containers/TCharKeyMap.h"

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
class CGraphicResourcesManager
{
public:
    CGraphicResourcesManager() = default;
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

private:
    struct CEntry
    {
        ISharedBitmap* bitmap = nullptr;
        bool hasAlpha = false;
    };

    ISharedBitmap* Lookup(const char* key, bool* hasAlpha, bool& found) const;
    // Caches a further share of the bitmap (or a failure) under the key.
    void Remember(const char* key, const ISharedBitmap* bitmap, bool hasAlpha);
    ISharedBitmap* RememberMask(const char* key, ISharedBitmap* mask);

    CoreUtilities::TCharKeyMap<CEntry> m_bitmaps;
    CoreUtilities::TCharKeyMap<ISharedBitmap*> m_masks;
};

// A loaded image file as a new shared bitmap owned by the caller; null when
// loading fails.
ISharedBitmap* LoadSharedBitmap(const char* path, bool* hasAlpha);
// GetMaskedBitmap without any cache: the flag is true when a mask was
// applied, else the colour image's hasAlpha.
ISharedBitmap* LoadMaskedSharedBitmap(const char* path, const char* maskPath, bool* masked);

// The stock GUI font; never deleted by the caller.
ws::GdiId GetDefaultGUIFontHandle();

} // namespace Morvo::Graphics
