#pragma once
// Resources: loads assets by kind and path under the asset root.
// (Skeleton: the resources-and-settings work fills this in.)

namespace engine {

class Resources {};

}  // namespace engine
