#pragma once
// The groups --help lists the options in, in this order. Every option of the command line names one.
namespace fenroot::app {

inline constexpr const char* kPlayGroup = "Play";
inline constexpr const char* kTestingGroup = "Headless and testing";
inline constexpr const char* kToolsGroup = "Tools";

}  // namespace fenroot::app
