#include "core/runtime/CObjectsFactory.h"

#include <gtest/gtest.h>

// This binary references no serialization class, so the object files that
// register them are only present because the library is linked whole.
TEST(StaticRegistrationTest, FactoriesOfUnreferencedObjectFilesAreRegistered)
{
    const char dataBuffer[] = "{E39EF26D-BED5-40a7-8E3F-F563B4FC5CCE}";
    EXPECT_TRUE(Morvo::Runtime::IsObjectFactoryRegistered(dataBuffer, dataBuffer));
}
