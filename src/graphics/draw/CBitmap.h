#pragma once

#include "graphics/draw/IBitmap.h"

namespace Morvo::Graphics
{

class CSharedHandle;

// A bitmap object on a shared handle record: every object on one record
// shares one native bitmap, deleted with the last of them when owned.
class CBitmap : public virtual IBitmap
{
public:
    // A new owned record with count 1 (a null handle is allowed).
    explicit CBitmap(ws::GdiId handle = nullptr);
    // Shares the record.
    explicit CBitmap(CSharedHandle* record);
    ~CBitmap() override;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Releases the current record and makes a new owned one.
    virtual void SetHandle(ws::GdiId handle);

    ws::GdiId GetHandle() const override;
    Core::C2DSize GetSize() const override;
    int GetBitsPerPixel() const override;
    const void* GetPixels() const override;
    void* GetPixels() override;
    IDrawSurface* CreateDrawSurface(const Runtime::IDynamicObject* reference) const override;
    IDrawSurface* CreateDrawSurface(const Runtime::IDynamicObject* reference) override;
    void Clear() override;
    IImage* CreateImage() override;
    IRGBPixelAccess* CreatePixelAccess() const override;
    IRGBPixelAccess* CreatePixelAccess() override;

protected:
    CSharedHandle* GetRecord() const { return m_record; }

private:
    CSharedHandle* m_record;
};

class CSharedBitmap : public CBitmap, public virtual ISharedBitmap
{
public:
    using CBitmap::CBitmap;

    ISharedBitmap* Share() const override;
    ISharedBitmap* Share() override;
    int GetShareCount() const override;
};

// A DIB section of a fixed depth.
class CDIBBitmap : public CSharedBitmap
{
public:
    CDIBBitmap(const Core::C2DSize& size, int bitsPerPixel);

    int GetBitsPerPixel() const override;
    // Callers call it only when the size changes.
    void SetSize(const Core::C2DSize& size);

private:
    mutable int m_bitsPerPixel;
};

} // namespace Morvo::Graphics
