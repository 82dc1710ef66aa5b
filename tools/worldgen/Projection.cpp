#include "Projection.h"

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
    auto lens = [&](double lon, double lat, double m, double r) {
        Pixel c = base(lon, lat);
        // Wide enough a fall-off that the lens never folds the plane.
        double R = r / (1.0 - 1.6 * (m - 1.0));
        _lenses.push_back({c.x, c.y, m, r, R});
    };
    lens(12.0, 49.0, 1.30, 185);   // Europe
    lens(-96.0, 39.0, 1.42, 160);  // the United States
    lens(118.0, 33.0, 1.30, 140);  // China, Korea and Japan
}

Pixel Projection::base(double lon, double lat) const {
    double R = Scale * 180.0 / Pi;
    return {1024.0 + (lon - CentreLon) * Scale, 1024.0 - (mercY(lat) - mercY(CentreLat)) * R};
}

double Projection::lensRadius(const Lens& l, double d) {
    double k = 1.0 + (l.m - 1.0) * (1.0 - smoothstep((d - l.r) / (l.R - l.r)));
    return d * k;
}

double Projection::lensInverse(const Lens& l, double d2) {
    double lo = 0, hi = d2 + 1.0;
    for (int i = 0; i < 48; ++i) {
        double mid = (lo + hi) / 2;
        if (lensRadius(l, mid) < d2)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2;
}

Pixel Projection::project(double lon, double lat) const {
    Pixel p = base(lon, lat);
    for (const Lens& l : _lenses) {
        double dx = p.x - l.cx, dy = p.y - l.cy;
        double d = std::sqrt(dx * dx + dy * dy);
        if (d <= 0 || d >= l.R) continue;
        double f = lensRadius(l, d) / d;
        p = {l.cx + dx * f, l.cy + dy * f};
    }
    return p;
}

void Projection::unproject(Pixel p, double& lon, double& lat) const {
    for (auto it = _lenses.rbegin(); it != _lenses.rend(); ++it) {
        const Lens& l = *it;
        double dx = p.x - l.cx, dy = p.y - l.cy;
        double d2 = std::sqrt(dx * dx + dy * dy);
        if (d2 <= 0 || d2 >= l.R) continue;
        double f = lensInverse(l, d2) / d2;
        p = {l.cx + dx * f, l.cy + dy * f};
    }
    double R = Scale * 180.0 / Pi;
    lon = (p.x - 1024.0) / Scale + CentreLon;
    lat = invMercY((1024.0 - p.y) / R + mercY(CentreLat));
}

}  // namespace worldgen
