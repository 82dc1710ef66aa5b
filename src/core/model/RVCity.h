#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/StringExtension.h"
#include "core/Vector2.h"

class BlockWriter;

class RVCityDot;
class RVJobInfo;

class RVCity {
public:
    // What one row of the cities table holds.
    struct Row {
        int cityID = 0;
        std::string region, name;
        int sceneryID = 0, stationID = 0;
        Vector2 mapPosition, labelPosition;
    };
    // One row of the cities table; none when the row is malformed.
    static std::optional<Row> ParseRow(const std::string& cityString);
    static std::shared_ptr<RVCity> FromRow(const std::string& cityString);
    // A new city of the row, announced to the views.
    static std::shared_ptr<RVCity> FromRow(const Row& row);

    // The map node, made by the views when the city is read; the model keeps the geometry itself.
    std::shared_ptr<RVCityDot> cityDot;
    Vector2 mapPosition;    // map units, y up
    Vector2 labelPosition;  // anchor of the name label
    int cityID = 0;
    std::string name;
    int sceneryID = 0;
    int stationID = 0;
    int _maxLayovers = 5;
    bool unlocked = false;
    bool shouldShow = false;
    std::string region;
    std::vector<std::shared_ptr<RVJobInfo>> layovers;

    // Stockyard capacity in cars, doubled for a VIP player.
    int maxLayovers() const;
    void upgradeLayovers();
    int layoverCount() const;
    int weightToCity(const RVCity& destCity) const;
    void updateShouldShow();
    void unlockCity();
    // Brings the map node up to date with the city.
    void Redraw();

    // Reads "mlo" and the parked jobs; false when the block does not read (this city is then unchanged).
    bool FromBlock(const Block& block);
    std::string ToBlock() const;
    void WriteBlock(BlockWriter& out) const;
};
