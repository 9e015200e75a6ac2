/*
 * Checks a record of product texts that can be filled from strings, from another product's
 * interface or by Copy, and that announces changes through one event provider. The getters don't
 * treat missing texts alike: the maker turns null into an empty text, the short name falls back on
 * the name, and the others return null. The setters differ too, as some fire even when the text
 * stays the same. The tests pin down these differences, since listeners and callers can depend on
 * them.
 */
#include "datamodel/objects/CProductInfo.h"

#include "DataModelTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvo::DataModel::Objects;
using DataModelTests::EventLog;

namespace
{

CProductInfo FullProduct()
{
    // Leaves the short name unset, so GetShortName answers "Product" until a test sets one.
    return CProductInfo("Maker", "Product", "1.2", "(c) Maker", "A product");
}

TEST(CProductInfoTest, NullTextsStayNullButTheMakerIsAlwaysText)
{
    const CProductInfo info(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(info.GetName(), nullptr);
    EXPECT_EQ(info.GetShortName(), nullptr);
    EXPECT_EQ(info.GetVersion(), nullptr);
    EXPECT_EQ(info.GetCopyright(), nullptr);
    EXPECT_EQ(info.GetComment(), nullptr);
    ASSERT_NE(info.GetManufacturer(), nullptr);
    EXPECT_STREQ(info.GetManufacturer(), "");
}

TEST(CProductInfoTest, EmptyShortNameAnswersWithTheName)
{
    CProductInfo info = FullProduct();
    EXPECT_STREQ(info.GetShortName(), "Product");
    info.SetShortName("Prod");
    EXPECT_STREQ(info.GetShortName(), "Prod");
    // Null clears the short name, which brings the name back as the answer.
    info.SetShortName(nullptr);
    EXPECT_STREQ(info.GetShortName(), "Product");
}

TEST(CProductInfoTest, WhichSettersFireWithTheSameText)
{
    CProductInfo info = FullProduct();
    EventLog log;
    log.Watch(&info.GetEventProvider(), "changed");
    // Maker and short name compare first and stay silent for an equal text; for the short name,
    // null and empty both equal the unset state.
    info.SetMaker("Maker");
    info.SetShortName("");
    info.SetShortName(nullptr);
    EXPECT_TRUE(log.entries.empty());
    // These four setters don't compare, so each fires once although nothing changes.
    info.SetName("Product");
    info.SetVersion("1.2");
    info.SetCopyright("(c) Maker");
    info.SetDescription("A product");
    EXPECT_EQ(log.entries.size(), 4u);
    // Null is stored as an empty text, which differs from "Maker" and so fires.
    info.SetMaker(nullptr);
    EXPECT_EQ(log.entries.size(), 5u);
}

TEST(CProductInfoTest, ConstructorsTakeTheSourceTexts)
{
    CProductInfo product = FullProduct();
    product.SetShortName("Prod");
    // Seen as the interface, the source selects the converting constructors instead of the class's
    // own copy constructor.
    const IConstProductInfo& source = product;
    for (const bool throughPointer : {false, true})
    {
        SCOPED_TRACE(throughPointer);
        const CProductInfo copy = throughPointer ? CProductInfo(&source) : CProductInfo(source);
        EXPECT_STREQ(copy.GetManufacturer(), "Maker");
        EXPECT_STREQ(copy.GetName(), "Product");
        EXPECT_STREQ(copy.GetShortName(), "Prod");
        EXPECT_STREQ(copy.GetVersion(), "1.2");
        EXPECT_STREQ(copy.GetCopyright(), "(c) Maker");
        EXPECT_STREQ(copy.GetComment(), "A product");
    }
    // The cast picks the pointer constructor; a null source gives a product without texts.
    const CProductInfo empty(static_cast<const IConstProductInfo*>(nullptr));
    EXPECT_EQ(empty.GetName(), nullptr);
}

TEST(CProductInfoTest, CopyFiresFiveTimesFromAnIdenticalSource)
{
    // The short name stored, as the source answers it: an empty one would
    // take the name over and fire once more.
    CProductInfo info = FullProduct();
    info.SetShortName("Product");
    const CProductInfo same(static_cast<const IConstProductInfo&>(info));
    EventLog log;
    log.Watch(&info.GetEventProvider(), "changed");
    info.Copy(same);
    EXPECT_EQ(log.entries.size(), 5u);
}

TEST(CProductInfoTest, CopyTakesTheNameForAnEmptyShortName)
{
    CProductInfo info(nullptr, "Old", nullptr, nullptr, nullptr);
    info.SetShortName("O");
    // The source is a temporary that dies with this statement, so the texts checked below must be
    // copies. Its short name is unset and answers "New", which replaces the stored "O".
    info.Copy(CProductInfo("Maker", "New", nullptr, nullptr, nullptr));
    EXPECT_STREQ(info.GetShortName(), "New");
    EXPECT_STREQ(info.GetName(), "New");
    EXPECT_EQ(info.GetVersion(), nullptr);
}

// Run under ASan: the old buffer must outlive the copy of itself.
TEST(CProductInfoTest, SettingItsOwnTextsIsSafe)
{
    CProductInfo info = FullProduct();
    info.SetName(info.GetName());
    info.SetVersion(info.GetVersion());
    info.SetCopyright(info.GetCopyright());
    info.SetDescription(info.GetComment());
    info.SetMaker(info.GetManufacturer());
    // No short name is stored yet, so this passes in the buffer of the name, which then becomes
    // the short name's text.
    info.SetShortName(info.GetShortName());
    info.Copy(info);
    EXPECT_STREQ(info.GetName(), "Product");
    EXPECT_STREQ(info.GetShortName(), "Product");
    EXPECT_STREQ(info.GetComment(), "A product");
    EXPECT_STREQ(info.GetManufacturer(), "Maker");
}

} // namespace
