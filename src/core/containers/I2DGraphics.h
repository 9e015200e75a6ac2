#pragma once

#include "core/containers/C2DGeometry.h"
#include "core/containers/I2DDrawer.h"
#include "core/containers/I2DSize.h"
#include "core/containers/IConst2DSize.h"

namespace Morvo::Core
{
template <class A>
class TIArgEventProvider;
}

namespace Morvo::Graphics
{

// A sized drawer that asks its host to repaint parts of it. Widgets show
// one as their content or background; action icons are ones too.
class I2DGraphics : public virtual I2DDrawer, public virtual Core::I2DSize, public virtual Core::IConst2DSize
{
public:
    // Fires with the rectangle, in object coordinates, that needs repainting.
    // Owned by the object and living as long as it.
    virtual Core::TIArgEventProvider<const Core::C2DRectangle&>* GetInvalidateEvent() const = 0;
    // Whether anything below shows through somewhere; an opaque object lets
    // its host skip drawing what it covers.
    virtual bool HasTransparency() const = 0;
    ~I2DGraphics() override = default;
};

} // namespace Morvo::Graphics
