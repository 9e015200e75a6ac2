#pragma once

#include "core/containers/C2DGeometry.h"

#include "ws/types.h"

namespace Morvo::Graphics
{

class ISimple2DRegion
{
public:
    virtual Core::C2DRectangle GetBoundingBox() const = 0;
    virtual bool IsEmpty() const = 0;
    // A new region the caller owns.
    virtual ISimple2DRegion* Clone() const = 0;
    virtual void IntersectRect(const Core::C2DRectangle& rectangle) = 0;
    virtual void Offset(const Core::C2DPoint& delta) = 0;
    // The box of (rectangle ∩ region); the region stays as it is.
    virtual Core::C2DRectangle GetIntersectionBox(const Core::C2DRectangle& rectangle) const = 0;
    virtual ~ISimple2DRegion() = default;
};

// A region handle, deleted with the object when owned.
class CSimple2DRegion final : public ISimple2DRegion
{
public:
    explicit CSimple2DRegion(const Core::C2DRectangle& rectangle);
    CSimple2DRegion(ws::GdiId region, bool owns);
    ~CSimple2DRegion() override;
    CSimple2DRegion(const CSimple2DRegion&) = delete;
    CSimple2DRegion& operator=(const CSimple2DRegion&) = delete;

    Core::C2DRectangle GetBoundingBox() const override;
    bool IsEmpty() const override;
    ISimple2DRegion* Clone() const override;
    void IntersectRect(const Core::C2DRectangle& rectangle) override;
    void Offset(const Core::C2DPoint& delta) override;
    Core::C2DRectangle GetIntersectionBox(const Core::C2DRectangle& rectangle) const override;

    ws::GdiId GetHandle() const { return m_region; }

private:
    ws::GdiId m_region;
    bool m_owns;
};

} // namespace Morvo::Graphics
