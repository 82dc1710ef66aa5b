#include "Land.h"

#include <algorithm>
#include <cmath>

namespace worldgen {

namespace {

struct Edge {
    double x0, y0, x1, y1;
};

Pixel projectClamped(const Projection& proj, double lon, double lat) {
    return proj.project(lon, std::clamp(lat, -85.0, 85.0));
}

// Even-odd scanline fill of one polygon (outer ring and holes), sampled at pixel centres.
void fillPolygon(const std::vector<std::vector<Pixel>>& rings, LandMask& mask) {
    std::vector<Edge> edges;
    double minY = 1e9, maxY = -1e9;
    for (const auto& r : rings) {
        for (size_t i = 0; i + 1 < r.size(); ++i) {
            Edge e{r[i].x, r[i].y, r[i + 1].x, r[i + 1].y};
            if (e.y0 == e.y1) continue;
            edges.push_back(e);
            minY = std::min({minY, e.y0, e.y1});
            maxY = std::max({maxY, e.y0, e.y1});
        }
    }
    if (edges.empty()) return;
    int y0 = std::max(0, int(std::floor(minY)));
    int y1 = std::min(mask.size - 1, int(std::ceil(maxY)));
    std::sort(edges.begin(), edges.end(),
              [](const Edge& a, const Edge& b) { return std::min(a.y0, a.y1) < std::min(b.y0, b.y1); });
    std::vector<const Edge*> active;
    size_t next = 0;
    std::vector<double> xs;
    for (int y = y0; y <= y1; ++y) {
        double sy = y + 0.5;
        while (next < edges.size() && std::min(edges[next].y0, edges[next].y1) <= sy)
            active.push_back(&edges[next++]);
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [&](const Edge* e) { return std::max(e->y0, e->y1) <= sy; }),
                     active.end());
        xs.clear();
        for (const Edge* e : active) {
            double lo = std::min(e->y0, e->y1), hi = std::max(e->y0, e->y1);
            if (sy < lo || sy >= hi) continue;
            double t = (sy - e->y0) / (e->y1 - e->y0);
            xs.push_back(e->x0 + t * (e->x1 - e->x0));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            int xa = std::max(0, int(std::ceil(xs[i] - 0.5)));
            int xb = std::min(mask.size - 1, int(std::floor(xs[i + 1] - 0.5)));
            for (int x = xa; x <= xb; ++x) mask.land[size_t(y) * size_t(mask.size) + size_t(x)] = 1;
        }
    }
}

void strokeLine(Pixel a, Pixel b, LandMask& mask) {
    double dx = b.x - a.x, dy = b.y - a.y;
    int n = int(std::ceil(std::max(std::fabs(dx), std::fabs(dy)))) + 1;
    if (n > 400) return;  // a seam jump, not a border
    for (int i = 0; i <= n; ++i) {
        int x = int(std::floor(a.x + dx * i / n)), y = int(std::floor(a.y + dy * i / n));
        if (x >= 0 && y >= 0 && x < mask.size && y < mask.size)
            mask.border[size_t(y) * size_t(mask.size) + size_t(x)] = 1;
    }
}

}  // namespace

LandMask rasterizeLand(const Geography& geo, const Projection& proj) {
    LandMask mask;
    size_t n = size_t(mask.size) * size_t(mask.size);
    mask.land.assign(n, 0);
    mask.border.assign(n, 0);
    // The square spans a little more than 360 degrees of longitude on the far east, so polygons of the
    // far west (Chukotka, the Aleutians) are drawn once more shifted by a full turn.
    for (double shift : {0.0, 360.0}) {
        for (const auto& poly : geo.landPolygons) {
            bool west = false;
            for (const auto& r : poly)
                for (const auto& p : r) west = west || p.lon < -140;
            if (shift != 0 && !west) continue;
            std::vector<std::vector<Pixel>> rings;
            for (const auto& r : poly) {
                std::vector<Pixel> pr;
                pr.reserve(r.size() + 1);
                // Rings that run over the date line jump by a full turn; unwrap them so every edge
                // is short and the part beyond 180 E lands on the square's east edge.
                double unwrap = 0, prevLon = r.empty() ? 0 : r.front().lon;
                for (const auto& p : r) {
                    if (p.lon - prevLon > 180) unwrap -= 360;
                    if (p.lon - prevLon < -180) unwrap += 360;
                    prevLon = p.lon;
                    pr.push_back(projectClamped(proj, p.lon + unwrap + shift, p.lat));
                }
                if (!pr.empty()) pr.push_back(pr.front());
                rings.push_back(std::move(pr));
            }
            fillPolygon(rings, mask);
        }
        for (const auto& arc : geo.borders) {
            for (size_t i = 0; i + 1 < arc.size(); ++i)
                strokeLine(projectClamped(proj, arc[i].lon + shift, arc[i].lat),
                           projectClamped(proj, arc[i + 1].lon + shift, arc[i + 1].lat), mask);
        }
    }
    return mask;
}

}  // namespace worldgen
