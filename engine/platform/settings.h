#pragma once
// Settings: the stored settings (integers and texts by key) kept in one file in the data folder.
// (Skeleton: the resources-and-settings work fills this in.)

namespace engine {

class Settings {};

}  // namespace engine
