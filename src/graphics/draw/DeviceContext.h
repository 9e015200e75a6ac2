#pragma once

#include "core/containers/C2DGeometry.h"

#include "ws/types.h"

#include <cstdint>

namespace Morvo::Graphics
{

void SaveDeviceContext(ws::DcId dc);
// Back to the last saved state.
void RestoreDeviceContext(ws::DcId dc);
void OffsetViewport(ws::DcId dc, int dx, int dy);
void IntersectClipRectangle(ws::DcId dc, const Core::C2DRectangle& rectangle);
// Copies the bitmap's area at `source` to `destination` through a
// temporary memory DC.
void BlitBitmap(ws::DcId dc, ws::GdiId bitmap, const Core::C2DPoint& source, const Core::C2DPoint& destination,
                const Core::C2DSize& size);
// Source-over with the constant alpha; a 32-bit bitmap's own alpha counts
// too. Nothing for a null DC.
void AlphaBlendBitmap(ws::DcId dc, ws::GdiId bitmap, const Core::C2DPoint& source,
                      const Core::C2DPoint& destination, const Core::C2DSize& size, uint8_t alpha);
// Releases a window's DC, deletes any other; nothing for null.
void ReleaseOrDeleteDC(ws::DcId dc);
bool IsRegionEmpty(ws::GdiId region);
void DeleteGDIObject(ws::GdiId object);
// The bitmap selected in the DC when it is a DIB section, else null.
ws::GdiId GetDIBSectionOfDC(ws::DcId dc);
// The bitmap selected in the DC when it is not a DIB section, else null.
ws::GdiId GetDeviceBitmapOfDC(ws::DcId dc);

} // namespace Morvo::Graphics
