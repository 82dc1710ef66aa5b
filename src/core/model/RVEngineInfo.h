#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Vector2.h"

// One engine model of the catalogue combined with a train's loadout of engine units ("E") and
// fuel cars ("F"). Catalogue lists and prices use the loadout "E".
class RVEngineInfo {
public:
    RVEngineInfo() = default;
    RVEngineInfo(int id, const std::string& loadoutStr);
    virtual ~RVEngineInfo() = default;
    RVEngineInfo(const RVEngineInfo&) = default;
    RVEngineInfo& operator=(const RVEngineInfo&) = default;

    int lvl = 0;
    int engineID = 0;
    int engineImg = 0;
    std::optional<std::string> name;  // none when the table has no row for the id
    float _speed = 0;
    int _maxCars = 0;
    int trackID = 0;
    Vector2 smokePos;
    std::string smokeElement;
    std::string chugSound;
    Vector2 bitPos;
    std::string loadout;  // one character per unit; appending a letter adds a unit
    int _fuelCapacity = 0;
    int maxEngines = 0;
    int maxTenders = 0;
    bool special = false;

    // The lines of the engines table, read once per run.
    static std::vector<std::string> cachedEngines;
    // Forgets the cached table (tests that install another one).
    static void ClearCache();
    // A table row the game can run with: every column reads and the speed is above zero (a train
    // at speed 0 never arrives).
    static bool RowReads(const std::string& row);

    virtual int numEngines() const;
    virtual int numFuel() const;
    virtual int fuelCapacity() const;
    virtual float speed() const;
    virtual int maxCars() const;

    static int engineSellPrice(int engineID);
    static std::vector<RVEngineInfo> allEngines(int level);
    static std::vector<RVEngineInfo> allSpecialEngines(int upToLvl);
};
