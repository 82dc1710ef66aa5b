/*
 * Models one railway line between two cities: its path from the tracks table, its prices, and
 * where a train stands on it. ParseRow turns a table row into a Row whose points are shared, and
 * FromRow makes a track from it without parsing again. Positions and angles both come from locate,
 * which walks the straight pieces from the city the train left, so a journey from city B runs
 * through the same pieces backwards. Whether the track is unlocked or shown is plain state, and
 * updateShouldShow must be called again after a city or the track is unlocked.
 */
#include "core/model/RVTrack.h"

#include <cmath>

#include "core/KWUtils.h"
#include "core/RVModelSignals.h"
#include "core/StringExtension.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVTrackPiece.h"

namespace {
constexpr float mapCordDiff = 1024.0f;

std::optional<Vector2> parsePoint(const std::string& text) {
    // "x.y": whole pixel coordinates separated by a full stop.
    const auto parts = StringExtension::Split(text, ".");
    if (parts.size() != 2) return std::nullopt;
    const auto x = StringExtension::StrictFloat(parts[0]);
    const auto y = StringExtension::StrictFloat(parts[1]);
    if (!x || !y) return std::nullopt;
    // Moves the origin to pixel (1024, 1024) and turns the y axis round: "1124.924" becomes (100,
    // 100).
    return Vector2{*x - mapCordDiff, mapCordDiff - *y};
}
}  // namespace

std::optional<RVTrack::Row> RVTrack::ParseRow(const std::string& trackString) {
    const auto cols = StringExtension::Split(trackString, ",");
    // Columns past the sixth are ignored; fewer than six reject the row.
    if (cols.size() < 6) return std::nullopt;
    const auto id = StringExtension::StrictInt32(cols[0]);
    const auto a = StringExtension::StrictInt32(cols[1]);
    const auto b = StringExtension::StrictInt32(cols[2]);
    const auto scenery = StringExtension::StrictInt32(cols[3]);
    if (!id || !a || !b || !scenery) return std::nullopt;
    std::vector<Vector2> points;
    for (const auto& pt : StringExtension::Split(cols[4], ";")) {
        const auto p = parsePoint(pt);
        if (!p) return std::nullopt;
        points.push_back(*p);
    }
    Row row{*id, *a, *b, *scenery, cols[5], nullptr, 0};
    for (size_t i = 0; i + 1 < points.size(); ++i)
        row.distance += RVTrackPiece::Length(points[i], points[i + 1]);
    row.points = std::make_shared<const std::vector<Vector2>>(std::move(points));
    return row;
}

std::shared_ptr<RVTrack> RVTrack::FromRow(const std::string& trackString) {
    const auto row = ParseRow(trackString);
    return row ? FromRow(*row) : nullptr;
}

std::shared_ptr<RVTrack> RVTrack::FromRow(const Row& row) {
    auto track = std::make_shared<RVTrack>();
    track->trackID = row.trackID;
    track->cityAID = row.cityAID;
    track->cityBID = row.cityBID;
    track->sceneryID = row.sceneryID;
    track->name = row.name;
    track->_points = row.points;
    track->distance = row.distance;
    return track;
}

const std::vector<std::shared_ptr<RVTrackPiece>>& RVTrack::pieces() const {
    if (!_piecesMade && _points) {
        const auto& points = *_points;
        // The guard matters because size() is unsigned: with no points, size() - 1 would wrap to a
        // huge number.
        if (points.size() > 1) _pieces.reserve(points.size() - 1);
        for (size_t i = 0; i + 1 < points.size(); ++i)
            _pieces.push_back(std::make_shared<RVTrackPiece>(points[i], points[i + 1]));
    }
    // Set even when there were no points, so an empty result is not worked out again. Points must
    // therefore be in place before the first call.
    _piecesMade = true;
    return _pieces;
}

float RVTrack::Health() const { return numCarsLastRepair < 20 ? 1.0f : 0.5f; }

int RVTrack::Cost() const {
    const int rate = sceneryID == seaCrossingScenery ? seaCrossingRate : baseBuildRate;
    // The distance loses its fraction before the rate is applied: 100.9 units at 50 coins cost
    // 5000, not 5045.
    return int(distance) * rate;
}

int RVTrack::SellCost() const { return int(std::ceil(float(Cost()) / 10.0f)); }

int RVTrack::BuyCost(const RVEngineInfo& engine) const {
    // A faster engine raises the price. At speed 0.5 the factor is 0.25 * 2 = 0.5, so a track with
    // a Cost of 5000 is bought for 2500.
    return int(std::ceil(float(Cost()) * 0.25f * (2.0f * engine.speed() + 1.0f)));
}

std::vector<std::shared_ptr<RVCity>> RVTrack::cities() const { return RVCities::citiesOnTrack(*this); }

// Gives the opposite end. The start is not checked: an id that is neither end gives city A.
int RVTrack::trackEnd(int start) const { return start == cityAID ? cityBID : cityAID; }

// Gives 1 when the far end lies at a greater x than the city just left, and -1 otherwise, also
// when both have the same x. A city that cannot be found counts as standing at a default Vector2.
int RVTrack::facing(int lastCityID) const {
    const auto cityA = RVCities::cityWithID(cityAID);
    const auto cityB = RVCities::cityWithID(cityBID);
    const Vector2 a = cityA ? cityA->mapPosition : Vector2{};
    const Vector2 b = cityB ? cityB->mapPosition : Vector2{};
    if (lastCityID == cityAID) return a.x < b.x ? 1 : -1;
    return b.x < a.x ? 1 : -1;
}

bool RVTrack::locate(int startCity, float distanceTraveled, Vector2& from, Vector2& to, float& t) const {
    bool forward;
    if (startCity == cityAID)
        forward = true;
    else if (startCity == cityBID)
        forward = false;
    else {
        KWUtils::Log("Position is not on this track!");
        return false;
    }
    const auto& pieces = this->pieces();
    if (pieces.empty()) {
        KWUtils::Log("Train not on piece, returning zero position.");
        return false;
    }
    float d = distanceTraveled;
    if (d < 0) d = 0;
    if (d > distance) d = distance;

    const int n = int(pieces.size());
    const RVTrackPiece* piece = nullptr;
    // Stays 1 when the loop runs out of pieces. Rounding in the repeated subtraction can leave a
    // small rest after the last piece, and the train then stands at that piece's far end.
    t = 1.0f;
    for (int k = 0; k < n; ++k) {
        piece = pieces[forward ? k : n - 1 - k].get();
        // Uses up whole pieces until the rest fits: 40 units along pieces of 30 and 50 leave 10 on
        // the second, so t is 0.2. A rest exactly as long as the piece stays on it with t at 1.
        if (d - piece->dist > 0) {
            d -= piece->dist;
            continue;
        }
        // A zero-length piece takes the train at its start.
        t = piece->dist > 0 ? d / piece->dist : 0.0f;
        break;
    }
    from = forward ? piece->point1 : piece->point2;
    to = forward ? piece->point2 : piece->point1;
    return true;
}

Vector2 RVTrack::positionTrain(int startCity, float distanceTraveled) const {
    Vector2 from, to;
    float t = 0;
    if (!locate(startCity, distanceTraveled, from, to, t)) return {};
    return from + (to - from) * t;
}

// Snaps the direction of travel to one of eight angles in degrees. The slope is not measured, so a
// piece going right and down gives 45 however steep it is. As from and to follow the journey, the
// same piece gives the opposite angle on the way back.
float RVTrack::rotationTrain(int startCity, float distanceTraveled) const {
    Vector2 from, to;
    float t = 0;
    if (!locate(startCity, distanceTraveled, from, to, t)) return 0;
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    if (dy == 0 && dx > 0) return 0;
    if (dy == 0) return 180;
    if (dx == 0 && dy < 0) return 90;
    if (dx == 0 && dy > 0) return -90;
    if (dy < 0 && dx > 0) return 45;
    if (dx < 0 && dy > 0) return -135;
    if (dx > 0 && dy > 0) return -45;
    return 135;
}

void RVTrack::updateShouldShow() {
    if (unlocked) {
        shouldShow = true;
        return;
    }
    const auto a = RVCities::cityWithID(cityAID);
    const auto b = RVCities::cityWithID(cityBID);
    shouldShow = (a && a->unlocked) || (b && b->unlocked);
}

void RVTrack::unlockTrack() { unlocked = true; }

void RVTrack::Redraw() { RVModelSignals::SignalTrackChanged.raise(*this); }

bool RVTrack::trackClicked(const platform::Touch& touch) const {
    for (const auto& piece : pieces())
        if (piece->pieceClicked(touch)) return true;
    return false;
}
