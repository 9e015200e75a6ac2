#pragma once

#include "core/containers/C2DGeometry.h"
#include "core/runtime/IDynamicObject.h"

#include "ws/types.h"

namespace Morvo::Graphics
{

class CSharedHandle;
class IDrawSurface;

// A bitmap that keeps a widget's picture between paints.
class IOffscreen
{
public:
    virtual ws::GdiId GetHandle() const = 0;
    virtual ws::GdiId GetHandle() = 0;
    // 0 x 0 without a bitmap.
    virtual Core::C2DSize GetSize() const = 0;
    // A new surface drawing into the bitmap, owned by the caller; it must go
    // before the buffer. Null without a bitmap.
    virtual IDrawSurface* CreateDrawSurface(const Runtime::IDynamicObject* reference) const = 0;
    virtual IDrawSurface* CreateDrawSurface(const Runtime::IDynamicObject* reference) = 0;
    virtual ~IOffscreen() = default;
};

class COffscreen : public IOffscreen
{
public:
    // A new owned record with count 1.
    explicit COffscreen(ws::GdiId bitmap);
    // Shares the other's record.
    explicit COffscreen(const COffscreen& other);
    ~COffscreen() override;
    COffscreen& operator=(const COffscreen&) = delete;

    ws::GdiId GetHandle() const override;
    ws::GdiId GetHandle() override;
    Core::C2DSize GetSize() const override;
    IDrawSurface* CreateDrawSurface(const Runtime::IDynamicObject* reference) const override;
    IDrawSurface* CreateDrawSurface(const Runtime::IDynamicObject* reference) override;

    // Releases the record and makes a new owned one.
    void SetHandle(ws::GdiId bitmap);
    // The bitmap is no longer deleted with the record.
    ws::GdiId DetachHandle();

private:
    CSharedHandle* m_record;
};

// A device bitmap in the display's format, compatible with the DC the
// reference hands out (the screen's without one).
class CDDBOffscreen : public COffscreen
{
public:
    CDDBOffscreen(const Core::C2DSize& size, const Runtime::IDynamicObject* reference);

    // A new bitmap when the size differs; a zero side leaves none.
    void Resize(const Core::C2DSize& size, const Runtime::IDynamicObject* reference);

private:
    static ws::GdiId MakeBitmap(const Core::C2DSize& size, const Runtime::IDynamicObject* reference);
};

} // namespace Morvo::Graphics
