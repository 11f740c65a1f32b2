/*
 * Gives each GL test a current EGL context, made once and shared by the whole test program.
 */
#pragma once

#include "mxGLContext.h"

#include <gtest/gtest.h>

#include <cstdlib>

// A surfaceless root context (Mesa llvmpipe) made current for each test.
class GLTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The last argument of 0 keeps a platform already set in the environment.
        setenv("EGL_PLATFORM", "surfaceless", 0);
        if (!root)
            root = mxGLWrapContext(nullptr, nullptr);
    }

    void SetUp() override
    {
        ASSERT_NE(root, nullptr) << "no EGL context (Mesa surfaceless)";
        ASSERT_EQ(mxGLSetCurrentContext(root), 0);
    }

    void TearDown() override { mxGLSetCurrentContext(nullptr); }

    static inline mxGLContextObj root = nullptr;
};
