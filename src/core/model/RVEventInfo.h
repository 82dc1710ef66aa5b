#pragma once
#include <optional>
#include <string>

// One daily event definition of the events table.
class RVEventInfo {
public:
    std::string story;  // lower case; "%c" stands for the event city's name
    int jobcar = 0;
    bool jobsIn = false;
    std::optional<std::string> costume;

    RVEventInfo() = default;
    explicit RVEventInfo(const std::string& definition);
};
