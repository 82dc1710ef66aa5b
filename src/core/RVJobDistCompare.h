#pragma once
#include <memory>

class RVCity;
class RVJobInfo;

// Orders a station's jobs: farther destinations first, then higher fares to the same destination,
// then destination names.
class RVJobDistCompare {
public:
    std::shared_ptr<RVCity> inCity;

    RVJobDistCompare() = default;
    explicit RVJobDistCompare(std::shared_ptr<RVCity> city) : inCity(std::move(city)) {}

    // Negative when a comes first, positive when b does, 0 when they are equal.
    int Compare(const RVJobInfo& a, const RVJobInfo& b) const;
    // For std::sort and friends.
    bool operator()(const std::shared_ptr<RVJobInfo>& a, const std::shared_ptr<RVJobInfo>& b) const {
        return Compare(*a, *b) < 0;
    }

    // Culture-aware, case-sensitive order of two names: letters compare without case first, and only
    // names equal but for case put the lower-case one first.
    static int CompareNames(const std::string& a, const std::string& b);
};
