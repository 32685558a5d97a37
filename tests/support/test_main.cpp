// Test entry: quiet log (captures still see every line; FENROOT_TEST_LOG=1 shows it), then GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("FENROOT_TEST_LOG")) engine::log::setLevel(engine::LogLevel::Off);
    return RUN_ALL_TESTS();
}
