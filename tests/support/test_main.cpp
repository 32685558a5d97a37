// Test entry: stores read the checkout's assets; a quiet log (captures still see every line;
// FENROOT_TEST_LOG=1 shows it), then GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/assets/resources.h"
#include "engine/platform/log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Resources::setDefaultRoot(FENROOT_SOURCE_ASSETS);  // the tests read the checkout's assets
    if (!std::getenv("FENROOT_TEST_LOG")) engine::log::setLevel(engine::LogLevel::Off);
    return RUN_ALL_TESTS();
}
