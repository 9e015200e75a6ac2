/*
 * Checks that the platform is not WOW64 and counts as Windows 7 or later.
 */
#include "core/system/SystemVersion.h"

#include <gtest/gtest.h>

using namespace Morvo::CoreUtilities;

TEST(SystemVersionTest, AnswersForThisPlatform)
{
    EXPECT_FALSE(IsWow64());
    EXPECT_TRUE(IsWindows7OrLater());
}
