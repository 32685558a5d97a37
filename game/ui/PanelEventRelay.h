#pragma once
// PanelEventRelay: lets an animation clip on a node inside a panel call the panel's operations
// (the black-hole clip ends with "hideBlackHole"). Clip events reach the components of the
// animated node; this one passes them on to the panel that encloses it.
#include "engine/core/component.h"

class PanelEventRelay : public engine::Component {
  public:
    bool hasOperation(std::string_view name) const override;
    bool invoke(std::string_view name) override;
};
