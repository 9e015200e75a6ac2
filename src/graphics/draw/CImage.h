/*
 * Defines views of a bitmap and the classes that hold one through a shared record. CImage supplies
 * the queries and manages its share, and CSharedImage adds ways to create further objects on the
 * same record. IImage is inherited virtually, so a CSharedImage has one IImage base and CImage's
 * overrides also answer calls made through ISharedImage.
 */
#pragma once

#include "core/containers/C2DGeometry.h"

#include "ws/types.h"

namespace Morvo::Graphics
{

class CSharedHandle;

// A light view of a bitmap.
class IImage
{
public:
    virtual ws::GdiId GetHandle() const = 0;
    virtual ws::GdiId GetHandle() = 0;
    virtual Core::C2DSize GetSize() const = 0;
    virtual int GetBitsPerPixel() const = 0;
    virtual ~IImage() = default;
};

class ISharedImage : public virtual IImage
{
public:
    virtual ISharedImage* Share() const = 0;
    virtual ISharedImage* Share() = 0;
    virtual int GetShareCount() const = 0;
};

class CImage : public virtual IImage
{
public:
    // A new owned record with count 1.
    explicit CImage(ws::GdiId handle);
    // Shares the record.
    explicit CImage(CSharedHandle* record);
    ~CImage() override;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    ws::GdiId GetHandle() const override;
    ws::GdiId GetHandle() override;
    Core::C2DSize GetSize() const override;
    int GetBitsPerPixel() const override;

protected:
    // Hands out the record without adding a share, so a holder that outlives this object must call
    // Share itself.
    CSharedHandle* GetRecord() const { return m_record; }

private:
    CSharedHandle* m_record;
};

class CSharedImage : public CImage, public virtual ISharedImage
{
public:
    using CImage::CImage;

    ISharedImage* Share() const override;
    ISharedImage* Share() override;
    int GetShareCount() const override;
};

} // namespace Morvo::Graphics
