/*
 * Checks a factory table keyed by a pair of texts, a class identifier and an interface identifier.
 * Some pairs are registered as the program loads, by explicit template instantiations, and one by
 * hand within a test; lookups and object creation then go through that table. The tests share it,
 * so a test that registers a pair has to remove it again.
 */
#include "core/runtime/TObjectFactory.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvo::Runtime;

namespace
{
struct IShape
{
    static constexpr const char* InterfaceId = "{0A2D8A10-5C2E-4b43-9A55-6A1F3C0B7E01}";
    virtual ~IShape() = default;
    virtual int Corners() const = 0;
};

struct IColored
{
    static constexpr const char* InterfaceId = "{0A2D8A10-5C2E-4b43-9A55-6A1F3C0B7E02}";
    virtual ~IColored() = default;
};

// IShape and IColored are separate subobjects at different addresses, so a pointer made for one
// must not be read as the other.
struct CSquare : virtual IShape, virtual IColored
{
    static constexpr const char* ClassId = "{0A2D8A10-5C2E-4b43-9A55-6A1F3C0B7E10}";
    int Corners() const override { return 4; }
};

// Has no static registration, which leaves its pair free for the registration test and missing, as
// expected, in the lookup test.
struct CTriangle : virtual IShape
{
    static constexpr const char* ClassId = "{0A2D8A10-5C2E-4b43-9A55-6A1F3C0B7E11}";
    int Corners() const override { return 3; }
};

// Created as itself.
struct CPoint
{
    static constexpr const char* ClassId = "{0A2D8A10-5C2E-4b43-9A55-6A1F3C0B7E12}";
    int x = 7;
};
} // namespace

// Explicit instantiation also defines the static member registered, whose initializer performs the
// registration; merely naming the type would not.
template struct Morvo::Runtime::TStaticFactory<CSquare, IShape>;
template struct Morvo::Runtime::TStaticFactory<CSquare, IColored>;
template struct Morvo::Runtime::TStaticFactory<CPoint, CPoint>;

TEST(CObjectsFactoryTest, StaticRegistrationsRunAtLoad)
{
    EXPECT_TRUE((TStaticFactory<CSquare, IShape>::registered));
    EXPECT_TRUE((TStaticFactory<CSquare, IColored>::registered));
    EXPECT_TRUE((TStaticFactory<CPoint, CPoint>::registered));
}

TEST(CObjectsFactoryTest, OneClassUnderTwoInterfacesAnswersEachPair)
{
    // The static_cast from an untyped pointer adjusts nothing, so the factory must already have
    // converted the new square to IShape*.
    std::unique_ptr<IShape> shape(static_cast<IShape*>(CreateObject(CSquare::ClassId, IShape::InterfaceId)));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Corners(), 4);

    std::unique_ptr<IColored> colored(
        static_cast<IColored*>(CreateObject(CSquare::ClassId, IColored::InterfaceId)));
    EXPECT_NE(colored, nullptr);
    EXPECT_NE(dynamic_cast<CSquare*>(colored.get()), nullptr);

    EXPECT_EQ(CreateObject(CSquare::ClassId, CPoint::ClassId), nullptr);
    // A class identifier alone finds a class registered as itself, as CPoint is; the square is
    // known only under its two interfaces.
    EXPECT_EQ(CreateObjectByClassId(CSquare::ClassId), nullptr);
}

TEST(CObjectsFactoryTest, LookupsFollowTheTable)
{
    struct Case
    {
        const char* classId;
        const char* interfaceId;
        bool registered;
    };
    const Case cases[] = {
        {CSquare::ClassId, IShape::InterfaceId, true},
        {"{0a2d8a10-5c2e-4b43-9a55-6a1f3c0b7e10}", IShape::InterfaceId, false}, // letter case counts
        {CSquare::ClassId, nullptr, false},
        {nullptr, IShape::InterfaceId, false},
        {CTriangle::ClassId, IShape::InterfaceId, false},
        {CPoint::ClassId, CPoint::ClassId, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsObjectFactoryRegistered(c.classId, c.interfaceId), c.registered)
            << (c.classId ? c.classId : "null") << " - " << (c.interfaceId ? c.interfaceId : "null");
}

TEST(CObjectsFactoryTest, SecondRegistrationKeepsTheFirstFactoryUntilUnregistered)
{
    IObjectFactory* triangles = TObjectFactory<CTriangle, IShape>::GetInstance();
    IObjectFactory* squares = TObjectFactory<CSquare, IShape>::GetInstance();
    ASSERT_TRUE(RegisterObjectFactory(CTriangle::ClassId, IShape::InterfaceId, triangles));
    // Returns false and changes nothing: the object made next has 3 corners, not 4.
    EXPECT_FALSE(RegisterObjectFactory(CTriangle::ClassId, IShape::InterfaceId, squares));

    std::unique_ptr<IShape> shape(
        static_cast<IShape*>(CreateObject(CTriangle::ClassId, IShape::InterfaceId)));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Corners(), 3);

    UnregisterObjectFactory(CTriangle::ClassId, IShape::InterfaceId);
    EXPECT_FALSE(IsObjectFactoryRegistered(CTriangle::ClassId, IShape::InterfaceId));
    EXPECT_EQ(CreateObject(CTriangle::ClassId, IShape::InterfaceId), nullptr);
    EXPECT_TRUE(RegisterObjectFactory(CTriangle::ClassId, IShape::InterfaceId, triangles));
    // Without this the lookup test, which expects the pair to be missing, would fail if run later.
    UnregisterObjectFactory(CTriangle::ClassId, IShape::InterfaceId);
}

TEST(CObjectsFactoryTest, FactoryMakesANewObjectPerCallAndOnlyForItsPair)
{
    IObjectFactory* factory = TObjectFactory<CPoint, CPoint>::GetInstance();
    std::unique_ptr<CPoint> a(static_cast<CPoint*>(factory->Create(CPoint::ClassId)));
    std::unique_ptr<CPoint> b(static_cast<CPoint*>(CreateObjectByClassId(CPoint::ClassId)));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(b->x, 7);
    // Called directly, a factory still checks the class identifier and returns null for one that
    // is not its own.
    EXPECT_EQ(factory->Create(CSquare::ClassId), nullptr);

    Morvo::Core::CCharString key;
    CObjectsFactory::MakeFactoryKey(key, CPoint::ClassId, nullptr);
    EXPECT_EQ(key, "{0A2D8A10-5C2E-4b43-9A55-6A1F3C0B7E12}-");
    CObjectsFactory::MakeFactoryKey(key, CPoint::ClassId, IShape::InterfaceId);
    // Two identifiers of 38 characters and the dash make 77; the call replaces the old key, since
    // appending to its 39 characters would give 116.
    EXPECT_EQ(key.GetLength(), 77);
}
