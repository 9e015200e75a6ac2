#pragma once

#include "graphics/draw/CBitmap.h"

namespace Morvo::Graphics
{

// A bitmap over a native bitmap that belongs to someone else: never
// deleted by the adapter, which must not outlive it.
class CBitmapAdapter : public CBitmap
{
public:
    explicit CBitmapAdapter(ws::GdiId handle);

    void SetHandle(ws::GdiId handle) override;
    virtual ws::GdiId DetachHandle();

private:
    void ClearOwnership();
};

} // namespace Morvo::Graphics
