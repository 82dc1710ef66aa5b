#pragma once
#include <memory>
#include <string>

class RVScenery {
public:
    // One row of the sceneries table; none when the row is malformed.
    static std::shared_ptr<RVScenery> FromRow(const std::string& row);

    int sceneryID = 0;
    float bgScroll = 0;
    float midgroundScroll = 0;
    float flybyScroll = 0;
    int flybyCount = 0;
    float flybyFreq = 0;
};
