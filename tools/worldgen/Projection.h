#pragma once
// The one projection shared by the map picture, the city dots and the track points: Mercator over a
// 2048 x 2048 square, with a few lenses that give crowded regions room for dots and labels.
#include <vector>

namespace worldgen {

struct Pixel {
    double x = 0, y = 0;
};

class Projection {
public:
    static constexpr int Size = 2048;

    Projection();

    Pixel project(double lon, double lat) const;
    // The longitude and latitude under a picture pixel (used to colour the land).
    void unproject(Pixel p, double& lon, double& lat) const;

private:
    struct Lens {
        double cx, cy;  // centre, in base pixels
        double mx, my;  // magnification inside r, across and up
        double r, R;    // full magnification within r, none beyond R
    };
    Pixel base(double lon, double lat) const;
    static Pixel lensApply(const Lens& l, Pixel p);
    std::vector<Lens> _lenses;
};

}  // namespace worldgen
