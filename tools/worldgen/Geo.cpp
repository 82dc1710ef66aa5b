/*
 * Loads a TopoJSON file and turns it into land polygons and border lines in plain coordinates. The
 * arcs are decoded first into one list, and everything after refers to them by index, so that list
 * must keep the order of the file. Land is built by joining arcs into rings; borders are found by
 * counting how many country rings use each arc. An unreadable file, broken JSON or missing
 * top-level keys give no result and a message in error.
 */
#include "Geo.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace worldgen {

namespace {

using nlohmann::json;

// Arcs are quantized and delta-encoded; decode every arc once.
std::vector<Ring> decodeArcs(const json& topo) {
    const auto& tr = topo["transform"];
    double sx = tr["scale"][0].get<double>(), sy = tr["scale"][1].get<double>();
    double tx = tr["translate"][0].get<double>(), ty = tr["translate"][1].get<double>();
    std::vector<Ring> arcs;
    for (const auto& arc : topo["arcs"]) {
        Ring r;
        // Restarts for each arc, as its first point is absolute and the rest are steps. Points
        // (4000, 100) and (5, -3) decode to x = 4000 and 4005; with a scale of 0.01 and an offset
        // of -180 that is -140 and -139.95.
        long x = 0, y = 0;
        for (const auto& p : arc) {
            x += p[0].get<long>();
            y += p[1].get<long>();
            r.push_back({x * sx + tx, y * sy + ty});
        }
        arcs.push_back(std::move(r));
    }
    return arcs;
}

Ring ringFromArcs(const json& indices, const std::vector<Ring>& arcs) {
    Ring ring;
    for (const auto& jv : indices) {
        int i = jv.get<int>();
        bool reversed = i < 0;
        // A negative index means the arc is walked backwards, and ~ gives the real one: -1 is arc
        // 0, -3 is arc 2.
        const Ring& a = arcs[size_t(reversed ? ~i : i)];
        Ring piece = a;
        if (reversed) piece.assign(a.rbegin(), a.rend());
        // Consecutive arcs share their joint point.
        size_t start = ring.empty() ? 0 : 1;
        ring.insert(ring.end(), piece.begin() + long(start), piece.end());
    }
    return ring;
}

// Keeps the ring order of the file, in which the outline comes first and holes follow.
void addPolygon(const json& poly, const std::vector<Ring>& arcs, std::vector<std::vector<Ring>>& out) {
    std::vector<Ring> rings;
    for (const auto& r : poly) rings.push_back(ringFromArcs(r, arcs));
    out.push_back(std::move(rings));
}

void countArcs(const json& geom, std::map<int, int>& uses) {
    auto visitRing = [&](const json& r) {
        for (const auto& jv : r) {
            int i = jv.get<int>();
            // Neighbours walk a shared arc in opposite directions, so 2 and -3 must add to the
            // same count.
            uses[i < 0 ? ~i : i]++;
        }
    };
    std::string type = geom.value("type", "");
    if (type == "Polygon") {
        for (const auto& r : geom["arcs"]) visitRing(r);
    } else if (type == "MultiPolygon") {
        for (const auto& p : geom["arcs"])
            for (const auto& r : p) visitRing(r);
    }
}

}  // namespace

std::optional<Geography> loadTopology(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // With false as the last argument a syntax error gives a discarded value instead of an
    // exception.
    json topo = json::parse(ss.str(), nullptr, false);
    if (topo.is_discarded() || !topo.contains("arcs") || !topo.contains("objects")) {
        error = path + " is not a topology";
        return std::nullopt;
    }
    std::vector<Ring> arcs = decodeArcs(topo);
    Geography geo;
    for (const auto& g : topo["objects"]["land"]["geometries"]) {
        std::string type = g.value("type", "");
        // A Polygon's arcs are a list of rings; a MultiPolygon has one more level, so each entry
        // is added as a polygon of its own.
        if (type == "Polygon") addPolygon(g["arcs"], arcs, geo.landPolygons);
        if (type == "MultiPolygon")
            for (const auto& p : g["arcs"]) addPolygon(p, arcs, geo.landPolygons);
    }
    std::map<int, int> uses;
    if (topo["objects"].contains("countries"))
        for (const auto& g : topo["objects"]["countries"]["geometries"]) countArcs(g, uses);
    // An arc used once is coast, and one used twice or more lies between countries. It is added
    // once however many share it; a file without countries gives no borders.
    for (auto [i, n] : uses)
        if (n >= 2) geo.borders.push_back(arcs[size_t(i)]);
    return geo;
}

}  // namespace worldgen
