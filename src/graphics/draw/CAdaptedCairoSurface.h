#pragma once

#include "graphics/draw/CairoDrawSurface.h"
#include "graphics/draw/IAdaptedDrawSurface.h"

namespace Morvo::Graphics
{

// A cairo draw surface made for the device context of one paint; it draws
// exactly as CairoDrawSurface. The DC must stay valid until
// ReleaseDeviceContext.
class CAdaptedCairoSurface final : public IAdaptedDrawSurface, public CairoDrawSurface
{
public:
    CAdaptedCairoSurface(cairo_t* context, ws::DcId dc);
    ~CAdaptedCairoSurface() override;

    ws::DcId ReleaseDeviceContext() override;

private:
    ws::DcId m_dc;
};

} // namespace Morvo::Graphics
