#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Vector2.h"

class RVTrackPiece;
class RVTrackLine;
class RVEngineInfo;
class RVCity;
namespace platform {
struct Touch;
}

class RVTrack {
public:
    // Coins per map unit of a track outside the sea crossing.
    static constexpr int baseBuildRate = 50;
    static constexpr int seaCrossingScenery = 11;
    static constexpr int seaCrossingRate = 150;

    // What one row of the tracks table holds.
    struct Row {
        int trackID = 0, cityAID = 0, cityBID = 0, sceneryID = 0;
        std::string name;
        // Shared by every track made from the row: a save read makes every track of the table again.
        std::shared_ptr<const std::vector<Vector2>> points;
        float distance = 0;  // the lengths of the straight pieces between the points, added up
    };
    // One row of the tracks table; none when the row is malformed.
    static std::optional<Row> ParseRow(const std::string& trackString);
    static std::shared_ptr<RVTrack> FromRow(const std::string& trackString);
    static std::shared_ptr<RVTrack> FromRow(const Row& row);
    virtual ~RVTrack() = default;

    // The straight pieces between the points, made when first asked for: most tracks of a save that is
    // read are never drawn or travelled.
    const std::vector<std::shared_ptr<RVTrackPiece>>& pieces() const;
    float distance = 0;
    int trackID = 0;
    int cityAID = 0;
    int cityBID = 0;
    int sceneryID = 0;
    int ownerID = -1;
    bool unlocked = false;
    bool shouldShow = false;
    std::string name;
    int numCarsLastRepair = 0;
    RVTrackLine* mapLine = nullptr;

    virtual float Health() const;
    virtual int Cost() const;
    virtual int SellCost() const;
    virtual std::vector<std::shared_ptr<RVCity>> cities() const;

    int BuyCost(const RVEngineInfo& engine) const;
    int trackEnd(int start) const;
    int facing(int lastCityID) const;
    Vector2 positionTrain(int startCity, float distanceTraveled) const;
    float rotationTrain(int startCity, float distanceTraveled) const;
    // True at the first piece, in piece order, whose tap area holds the touch.
    bool trackClicked(const platform::Touch& touch) const;
    void updateShouldShow();
    void unlockTrack();
    // Redraws the newest map line in the track's own colours; nothing without one.
    void Redraw();

private:
    std::shared_ptr<const std::vector<Vector2>> _points;
    mutable std::vector<std::shared_ptr<RVTrackPiece>> _pieces;
    mutable bool _piecesMade = false;

    // The piece a train stands on and its from/to ends; false when off the track.
    bool locate(int startCity, float distanceTraveled, Vector2& from, Vector2& to, float& t) const;
};
