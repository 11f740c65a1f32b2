// Test main for code without Qt (the render engine).
#include <gtest/gtest.h>

#include "TSLeakCheckSupport.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    TSTestSupport::keepGLDriversLoaded();
    return result;
}
