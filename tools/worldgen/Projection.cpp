#include "Projection.h"

#include <algorithm>
#include <cmath>

namespace worldgen {

namespace {
constexpr double Pi = 3.14159265358979323846;
constexpr double CentreLon = 20.0;  // the square runs from about 142.5 W to 182.5 E
constexpr double CentreLat = 22.0;
constexpr double Scale = 6.3;  // pixels per degree of longitude before the lenses

double mercY(double lat) {
    double phi = lat * Pi / 180.0;
    return std::log(std::tan(Pi / 4 + phi / 2));
}
double invMercY(double y) { return (2 * std::atan(std::exp(y)) - Pi / 2) * 180.0 / Pi; }

double smoothstep(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t * t * (3 - 2 * t);
}
}  // namespace

Projection::Projection() {
    auto lens = [&](double lon, double lat, double mx, double my, double r) {
        Pixel c = base(lon, lat);
        // Wide enough a fall-off that the lens never folds the plane.
        double m = std::max(mx, my);
        double R = r / (1.0 - 1.6 * (m - 1.0));
        _lenses.push_back({c.x, c.y, mx, my, r, R});
    };
    // Europe is stretched up more than across: its labels are wide and short, and the tutorial's
    // Paris - Munich run must stay inside the narrowest mini map (136 units on a 4:3 screen).
    lens(12.0, 49.0, 1.0, 1.32, 185);
    lens(-96.0, 39.0, 1.42, 1.42, 160);  // the United States
    lens(118.0, 33.0, 1.30, 1.30, 140);  // China, Korea and Japan
}

Pixel Projection::base(double lon, double lat) const {
    double R = Scale * 180.0 / Pi;
    return {1024.0 + (lon - CentreLon) * Scale, 1024.0 - (mercY(lat) - mercY(CentreLat)) * R};
}

Pixel Projection::lensApply(const Lens& l, Pixel p) {
    double dx = p.x - l.cx, dy = p.y - l.cy;
    double d = std::sqrt(dx * dx + dy * dy);
    if (d >= l.R) return p;
    double fade = 1.0 - smoothstep((d - l.r) / (l.R - l.r));
    return {l.cx + dx * (1.0 + (l.mx - 1.0) * fade), l.cy + dy * (1.0 + (l.my - 1.0) * fade)};
}

Pixel Projection::project(double lon, double lat) const {
    Pixel p = base(lon, lat);
    for (const Lens& l : _lenses) p = lensApply(l, p);
    return p;
}

void Projection::unproject(Pixel p, double& lon, double& lat) const {
    for (auto it = _lenses.rbegin(); it != _lenses.rend(); ++it) {
        // Newton-free: the lens changes slowly, so stepping by the residual converges.
        Pixel q = p;
        for (int i = 0; i < 40; ++i) {
            Pixel f = lensApply(*it, q);
            q = {q.x + (p.x - f.x) / std::max(it->mx, 1.0), q.y + (p.y - f.y) / std::max(it->my, 1.0)};
        }
        p = q;
    }
    double R = Scale * 180.0 / Pi;
    lon = (p.x - 1024.0) / Scale + CentreLon;
    lat = invMercY((1024.0 - p.y) / R + mercY(CentreLat));
}

}  // namespace worldgen
