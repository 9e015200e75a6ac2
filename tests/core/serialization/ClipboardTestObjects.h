/*
 * Supplies the objects that clipboard tests write, read and register: a plain value object, an
 * interface with one class that reports its class id, and a guard that ties the registry entry to
 * a scope. The two ids are the pair under which the guard registers and later unregisters the
 * class.
 */
#pragma once

#include "core/runtime/CObjectsFactory.h"
#include "core/runtime/TObjectFactory.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/ITypeSerializable.h"
#include "core/serialization/IWriteDataStream.h"

namespace ClipboardTest
{

using namespace Morvo::Serialization;

// An object written and read as one int "count".
struct Counter : ISerializable
{
    int count = 0;
    bool SerializeTo(IWriteDataStream& stream) const override { return stream.WriteInt("count", count); }
    bool DeSerializeFrom(const IReadDataStream& stream) override { return stream.ReadInt("count", count); }
};

// An interface and a class registered for it only while a
// ShapeRegistration lives.
struct IShape
{
    static constexpr const char* InterfaceId = "{5E0F3B1A-7C2D-4E8F-9A6B-1D2C3E4F5A6B}";
    virtual ~IShape() = default;
};

// IShape does not derive from ITypeSerializable, so code that holds an IShape* needs a cast across
// to reach the serialising side.
struct Square : IShape, ITypeSerializable
{
    static constexpr const char* ClassId = "{9C8B7A6D-5E4F-4A3B-8C2D-1E0F9A8B7C6D}";
    int side = 0;
    const char* GetTypeId() const override { return ClassId; }
    bool SerializeTo(IWriteDataStream& stream) const override { return stream.WriteInt("side", side); }
    bool DeSerializeFrom(const IReadDataStream& stream) override { return stream.ReadInt("side", side); }
};

struct ShapeRegistration
{
    ShapeRegistration()
    {
        Morvo::Runtime::RegisterObjectFactory(Square::ClassId, IShape::InterfaceId,
                                              Morvo::Runtime::TObjectFactory<Square, IShape>::GetInstance());
    }
    ~ShapeRegistration() { Morvo::Runtime::UnregisterObjectFactory(Square::ClassId, IShape::InterfaceId); }
    // A copied guard would unregister the same pair when it dies, while the first one still lives.
    ShapeRegistration(const ShapeRegistration&) = delete;
    ShapeRegistration& operator=(const ShapeRegistration&) = delete;
};

} // namespace ClipboardTest
