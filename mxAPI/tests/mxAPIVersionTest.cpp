/*
 * Checks that the library reports a version text that is not empty.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "mxAPI.h"

TEST(mxAPI, ReportsItsVersion)
{
    // Stops the test on null, which strlen must not be given.
    ASSERT_NE(mxAPIVersion(), nullptr);
    EXPECT_GT(std::strlen(mxAPIVersion()), 0u);
}
