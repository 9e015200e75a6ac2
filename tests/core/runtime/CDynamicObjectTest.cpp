/*
 * Checks an object that files interfaces under identifier texts, with a flag that says whether it
 * owns the target or only borrows it. Instance counters show when an owned target is deleted: on
 * removal, on refusal, or with the object. The last test checks the shared type records that give
 * an interface its name and identifier.
 */
#include "core/runtime/CDynamicObject.h"
#include "core/runtime/TTypeInfo.h"

#include <gtest/gtest.h>

using namespace Morvo::Runtime;

namespace
{
struct Facet : IDynamicObject
{
    static inline int live = 0;
    Facet() { ++live; }
    ~Facet() override { --live; }
    const IDynamicObject* GetInterface(const char*) const override { return nullptr; }
    IDynamicObject* GetInterface(const char*) override { return nullptr; }
};

const char kFirstId[] = "{D8677D56-C42F-4831-BB39-F0F1036244A9}";
const char kSecondId[] = "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}";
} // namespace

TEST(CDynamicObjectTest, InterfacesAreFoundByIdentifierText)
{
    Facet borrowed;
    {
        CDynamicObject object;
        auto* owned = new Facet;
        EXPECT_TRUE(object.AddInterface(kFirstId, new CDynamicObject::Holder(owned, true)));
        EXPECT_TRUE(object.AddInterface(kSecondId, new CDynamicObject::Holder(&borrowed, false)));

        // A duplicate id: the new holder (and its owned object) is deleted.
        EXPECT_FALSE(object.AddInterface(kFirstId, new CDynamicObject::Holder(new Facet, true)));
        EXPECT_FALSE(object.AddInterface("", new CDynamicObject::Holder(new Facet, true)));
        // borrowed and owned are left; the two refused Facets went with their holders, so a caller
        // must not use either after a false return.
        EXPECT_EQ(Facet::live, 2);

        // A copy at another address shows that lookup compares the characters, not the pointer.
        const std::string copy = kFirstId;
        EXPECT_EQ(object.GetInterface(copy.c_str()), owned);
        EXPECT_EQ(object.GetInterface(kSecondId), &borrowed);
        EXPECT_EQ(object.GetInterface(nullptr), nullptr);
        EXPECT_EQ(object.GetInterface("{00000000-0000-0000-0000-000000000000}"), nullptr);

        object.RemoveInterface(kFirstId);
        EXPECT_EQ(object.GetInterface(kFirstId), nullptr);
        EXPECT_EQ(Facet::live, 1);
        // Once removed, the identifier is free again; this Facet is deleted when object leaves the
        // scope.
        object.AddInterface(kFirstId, new CDynamicObject::Holder(new Facet, true));
    }
    EXPECT_EQ(Facet::live, 1); // only the borrowed one is left
}

namespace
{
struct Period : Morvo::Core::IRefreshTime
{
    static inline int live = 0;
    Period() { ++live; }
    ~Period() override { --live; }
    void SetRefreshTime(int) override {}
    int GetRefreshTime() const override { return 40; }
};
} // namespace

TEST(CDynamicObjectTest, RefreshTimeIsFiledAsItselfAndDeletedOnlyWhenOwned)
{
    Period lent;
    {
        CDynamicObject object;
        EXPECT_TRUE(object.AddRefreshTime(&lent, false));
        auto* filed = object.GetInterface(TTypeTexts<Morvo::Core::IRefreshTime>::Id);
        // The cast adjusts nothing, so this holds only if the pointer was filed as the
        // IRefreshTime itself, and a caller must cast back to that same type before using it.
        EXPECT_EQ(reinterpret_cast<Morvo::Core::IRefreshTime*>(filed), &lent);
        EXPECT_FALSE(object.AddRefreshTime(new Period, true)); // one per object; the owned one goes
        EXPECT_EQ(Period::live, 1);
    }
    {
        CDynamicObject object;
        EXPECT_TRUE(object.AddRefreshTime(new Period, true));
        // Counts lent and the owned one; the object's destructor then deletes the latter.
        EXPECT_EQ(Period::live, 2);
    }
    EXPECT_EQ(Period::live, 1);
}

TEST(TTypeInfoTest, RecordsGiveTheFixedTextsOfTheirInterface)
{
    const Morvo::Runtime::IRTTypeInfo* record = Morvo::Runtime::TTypeInfo<IDynamicObject>::GetInstance();
    EXPECT_STREQ(record->GetName(), "Runtime::IDynamicObject");
    EXPECT_STREQ(record->GetId(), kFirstId);
    // The same record comes back on a second call, so the two can be compared by address.
    EXPECT_EQ(record, Morvo::Runtime::TTypeInfo<IDynamicObject>::GetInstance());
    EXPECT_STREQ(Morvo::Runtime::TTypeInfo<Morvo::Core::IEventProvider>::GetInstance()->GetName(),
                 "IEventProvider");
}
