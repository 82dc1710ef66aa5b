#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ParsedTable.h"
#include "core/StringExtension.h"
#include "core/model/RVCity.h"

class BlockWriter;

class RVTrack;

class RVCities {
public:
    using CityList = std::vector<std::shared_ptr<RVCity>>;

    // The newest list; each construction replaces it.
    static RVCities* instance;

    RVCities();
    ~RVCities();
    RVCities(const RVCities&) = delete;
    RVCities& operator=(const RVCities&) = delete;

    std::optional<std::string> cityFile;
    CityList _cities;

    static std::shared_ptr<RVCity> cityWithID(int cityID);
    // The same city without a share of it, for checks that keep no hold of it.
    static RVCity* findCity(int cityID);
    static CityList& cities();
    static CityList visableCities();
    static CityList openCities();
    static CityList citiesOnTrack(const RVTrack& track);

    // Fresh cities from the table with the block's state, or none when the block does not read.
    // Nothing current changes until Adopt.
    static std::optional<CityList> Parse(const Block& block);
    static void Adopt(CityList cities);
    static bool FromBlock(const Block& block);
    static std::string ToBlock();
    static void WriteBlock(BlockWriter& out);

    // The rows of a cities table text, parsed once for the model and the start-up check alike.
    static const ParsedTable<RVCity::Row>& Table(const std::string& text);

private:
    CityList parseTable() const;
};
