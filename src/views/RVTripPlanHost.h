#pragma once
#include <memory>

class RVButton;

// The screen a map plans a trip for (the job picker around the mini map): the map tells it when the plan
// changes, and points the tutorial at its depart button.
class RVTripPlanHost {
public:
    // The planned trip changed: its status line is due.
    virtual void UpdateStatusLabel() = 0;
    // The depart button; none without a train.
    virtual std::shared_ptr<RVButton> departButton() const = 0;
    // Expires when the host dies, so that a map outliving it calls it no more.
    virtual std::weak_ptr<void> hostLife() const = 0;

protected:
    ~RVTripPlanHost() = default;
};
