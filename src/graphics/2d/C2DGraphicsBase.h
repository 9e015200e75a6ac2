#pragma once

#include "core/containers/I2DGraphics.h"
#include "core/events/CEventProvider.h"
#include "core/events/TArgEventProvider.h"

namespace Morvo::Graphics
{

// Size and events of a 2D graphics object; subclasses draw, hit-test and
// say whether they are transparent.
class C2DGraphicsBase : public virtual I2DGraphics
{
public:
    C2DGraphicsBase() = default;
    C2DGraphicsBase(const C2DGraphicsBase&) = delete;
    C2DGraphicsBase& operator=(const C2DGraphicsBase&) = delete;

    Core::C2DSize GetSize() const override { return m_size; }
    Core::IEventProvider* GetSizeChangedEvent() const override { return &m_sizeChanged; }
    // Negative sides become 0; an equal size fires nothing. Never redraws.
    void SetSize(const Core::C2DSize& size) override;
    Core::TIArgEventProvider<const Core::C2DRectangle&>* GetInvalidateEvent() const override
    {
        return &m_invalidate;
    }
    bool SetOpacity(double opacity) override;

protected:
    // Asks for the whole object to be repainted.
    void InvalidateAll();

private:
    Core::C2DSize m_size;
    mutable Core::CEventProvider m_sizeChanged;
    mutable Core::TArgEventProvider<const Core::C2DRectangle&> m_invalidate;
};

} // namespace Morvo::Graphics
