/*
 * Turns the city and track rows of the data files into a World, places the labels and prints both
 * lists as tables. Cities must be loaded first, because track rows find their ends by name and
 * take their pixels from them; labels come after both, as they avoid dots and tracks. A track row
 * is routed over a coarse land grid, simplified, cut into short pieces and given a scenery, and
 * only then are the rows ordered and numbered. Problems in single rows are added to the shared
 * error list and loading goes on, so callers have to look at that list as well as at the returned
 * value.
 */
#include "World.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <queue>
#include <sstream>

#include "Biome.h"
#include "Text.h"

namespace worldgen {

namespace {

constexpr int PinnedTrack = 67;  // the tutorial builds this one: Paris to Munich
constexpr const char* PinnedA = "Paris";
constexpr const char* PinnedB = "Munich";
constexpr double MaxPiece = 24.0;  // a sloped piece takes taps anywhere in its bounding box: keep it small

// ---- routing over the land mask -------------------------------------------------------------

constexpr int Cell = 3;

// Path search on a grid of 3 by 3 pixel cells. It keeps a reference to the mask, so the mask must
// outlive it. Pixels left over when the size is no multiple of 3 belong to no cell; route() clamps
// such ends to the last one.
struct Router {
    const LandMask& land;
    int n;
    std::vector<uint8_t> landCell;
    explicit Router(const LandMask& m) : land(m), n(m.size / Cell) {
        landCell.assign(size_t(n) * size_t(n), 0);
        for (int cy = 0; cy < n; ++cy)
            for (int cx = 0; cx < n; ++cx) {
                int count = 0;
                for (int dy = 0; dy < Cell; ++dy)
                    for (int dx = 0; dx < Cell; ++dx) count += land.isLand(cx * Cell + dx, cy * Cell + dy);
                // The majority decides: 5 land pixels of 9 make a land cell (10 >= 9), 4 do not (8
                // < 9).
                landCell[size_t(cy) * size_t(n) + size_t(cx)] = count * 2 >= Cell * Cell;
            }
    }

    // Cheapest path with water ten times dearer than land, so tracks keep to the land and cross
    // only the narrowest water where no land joins the two ends; a ferry route the other way round.
    std::vector<Point> route(Point from, Point to, bool overSea = false) const {
        int sx = std::clamp(from.x / Cell, 0, n - 1), sy = std::clamp(from.y / Cell, 0, n - 1);
        int tx = std::clamp(to.x / Cell, 0, n - 1), ty = std::clamp(to.y / Cell, 0, n - 1);
        int span = std::max(std::abs(tx - sx), std::abs(ty - sy));
        // Only a window around the two ends is searched, to bound the work. Ends 40 cells apart
        // get 40 / 2 + 30 = 50 cells on each side, and a detour that leaves the window is not
        // found.
        int margin = span / 2 + 30;
        int x0 = std::max(0, std::min(sx, tx) - margin), x1 = std::min(n - 1, std::max(sx, tx) + margin);
        int y0 = std::max(0, std::min(sy, ty) - margin), y1 = std::min(n - 1, std::max(sy, ty) + margin);
        int w = x1 - x0 + 1, h = y1 - y0 + 1;
        std::vector<float> dist(size_t(w) * size_t(h), 1e30f);
        std::vector<int> prev(size_t(w) * size_t(h), -1);
        auto idx = [&](int x, int y) { return (y - y0) * w + (x - x0); };
        using Item = std::pair<float, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
        // The straight distance in cells. The cheapest step costs about its own length, so this
        // does not overestimate beyond rounding, and the search can stop as soon as the goal is
        // taken from the queue. A step cost below 1 would break that.
        auto heur = [&](int x, int y) { return float(std::hypot(x - tx, y - ty)); };
        dist[size_t(idx(sx, sy))] = 0;
        open.push({heur(sx, sy), idx(sx, sy)});
        const int dxs[8] = {1, -1, 0, 0, 1, 1, -1, -1}, dys[8] = {0, 0, 1, -1, 1, -1, 1, -1};
        int goal = idx(tx, ty);
        while (!open.empty()) {
            auto [f, cur] = open.top();
            open.pop();
            if (cur == goal) break;
            int cx = cur % w + x0, cy = cur / w + y0;
            float g = dist[size_t(cur)];
            // The queue cannot lower an entry, so a cell is pushed again when a cheaper way to it
            // turns up. The older entry is recognised here by its higher cost and dropped; the
            // small tolerance absorbs float rounding.
            if (f - heur(cx, cy) > g + 1e-3f) continue;
            for (int k = 0; k < 8; ++k) {
                int nx = cx + dxs[k], ny = cy + dys[k];
                if (nx < x0 || ny < y0 || nx > x1 || ny > y1) continue;
                bool wet = !landCell[size_t(ny) * size_t(n) + size_t(nx)];
                // The cell being entered sets the price. The first four directions are the
                // straight ones, so the order of dxs and dys matters. On a land route a diagonal
                // step into water costs 14.142; with overSea the same price falls on land.
                float step = (k < 4 ? 1.0f : 1.4142f) * (wet != overSea ? 10.0f : 1.0f);
                int ni = idx(nx, ny);
                if (g + step < dist[size_t(ni)]) {
                    dist[size_t(ni)] = g + step;
                    prev[size_t(ni)] = cur;
                    open.push({g + step + heur(nx, ny), ni});
                }
            }
        }
        std::vector<Point> cells;
        // Walks back from the goal to the start, which has no predecessor. The + 1 picks the
        // middle pixel of a cell: cell 10 covers 30 to 32 and gives 31.
        for (int c = goal; c != -1; c = prev[size_t(c)])
            cells.push_back({(c % w + x0) * Cell + 1, (c / w + y0) * Cell + 1});
        std::reverse(cells.begin(), cells.end());
        // If the walk did not end at the start cell, the goal was not reached and a straight line
        // stands in.
        if (cells.empty() || !(cells.front() == Point{sx * Cell + 1, sy * Cell + 1})) return {from, to};
        // The exact end pixels replace the cell middles, so that the track meets its cities.
        cells.front() = from;
        cells.back() = to;
        return cells;
    }
};

double segDist(Point p, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    // Clamping keeps the nearest point on the segment: for p (5,3) and a segment from (0,0) to
    // (4,0), t is cut from 1.25 to 1 and the distance is taken to (4,0). A segment of length zero
    // counts as the point a.
    double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Douglas-Peucker: the point farthest from the chord splits the range if it is more than tol away,
// otherwise the whole range becomes one line. Only the end of each range is appended, so the
// caller must put in[i0] into out first; that also keeps the split points from appearing twice.
void simplify(const std::vector<Point>& in, size_t i0, size_t i1, double tol, std::vector<Point>& out) {
    double best = -1;
    size_t bi = i0;
    // With no points in between, best stays -1 and the recursion ends.
    for (size_t i = i0 + 1; i < i1; ++i) {
        double d = segDist(in[i], in[i0], in[i1]);
        if (d > best) best = d, bi = i;
    }
    if (best > tol) {
        simplify(in, i0, bi, tol, out);
        simplify(in, bi, i1, tol, out);
    } else {
        out.push_back(in[i1]);
    }
}

// Cuts each line into equal parts of at most MaxPiece, give or take the rounding to whole pixels:
// length 60 gives ceil(2.5) = 3 parts and two new points. The input must hold at least one point.
// Points equal to the one before them are left out.
std::vector<Point> splitLong(const std::vector<Point>& pts) {
    std::vector<Point> out{pts.front()};
    for (size_t i = 1; i < pts.size(); ++i) {
        Point a = out.back(), b = pts[i];
        double len = std::hypot(b.x - a.x, b.y - a.y);
        int parts = int(std::ceil(len / MaxPiece));
        for (int k = 1; k < parts; ++k) {
            Point m{int(std::lround(a.x + (b.x - a.x) * double(k) / parts)),
                    int(std::lround(a.y + (b.y - a.y) * double(k) / parts))};
            if (!(m == out.back())) out.push_back(m);
        }
        if (!(b == out.back())) out.push_back(b);
    }
    return out;
}

int wetPixels(const std::vector<Point>& pts, const LandMask& land, int& total) {
    int wet = 0;
    total = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        // One sample per pixel along the longer axis. The end of a piece is not sampled, so a
        // corner shared by two pieces counts once, and a piece of length zero is skipped before it
        // could divide by zero.
        int n = std::max(std::abs(pts[i + 1].x - pts[i].x), std::abs(pts[i + 1].y - pts[i].y));
        for (int k = 0; k < n; ++k) {
            int x = pts[i].x + (pts[i + 1].x - pts[i].x) * k / n,
                y = pts[i].y + (pts[i + 1].y - pts[i].y) * k / n;
            ++total;
            wet += !land.isLand(x, y);
        }
    }
    return wet;
}

// The land a track mostly runs over decides its scenery.
int sceneryAlong(const std::vector<Point>& pts, const Projection& proj) {
    std::map<int, int> votes;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        // Two votes per piece whatever its length; the pieces are short by now, so long stretches
        // still win by their number.
        for (double t : {0.25, 0.75}) {
            double lon, lat;
            proj.unproject(
                {pts[i].x + t * (pts[i + 1].x - pts[i].x), pts[i].y + t * (pts[i + 1].y - pts[i].y)}, lon,
                lat);
            votes[sceneryFor(biomeAt(lon, lat))]++;
        }
    }
    // The map is ordered by scenery and the comparison is strict, so a tie goes to the lowest
    // scenery number. Without any piece the answer is 1.
    int best = 1, bestN = -1;
    for (auto [s, nv] : votes)
        if (nv > bestN) best = s, bestN = nv;
    return best;
}

}  // namespace

// Sums the pieces in pixels; fewer than two points give 0. main.cpp cuts the result to a whole
// number to price track 67, so a change of precision here can move the new game's coins.
double Track::length() const {
    double d = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        float dx = float(points[i].x - points[i + 1].x), dy = float(points[i].y - points[i + 1].y);
        d += double(std::sqrt(dx * dx + dy * dy));
    }
    return d;
}

// The pointer leads into the cities vector and is valid only until that vector grows. An unknown
// id gives null.
const City* World::city(int id) const {
    for (const City& c : cities)
        if (c.id == id) return &c;
    return nullptr;
}

// The first match wins, so a second city of the same name cannot be reached by a track row.
const City* World::cityNamed(const std::string& name) const {
    for (const City& c : cities)
        if (c.name == name) return &c;
    return nullptr;
}

// Counts bytes, 5 pixels each: "Paris" is 25 wide, and a letter that takes two bytes in UTF-8
// counts twice.
int labelWidth(const std::string& text) { return int(text.size()) * 5; }

bool loadCities(const std::string& path, const Projection& proj, World& world,
                std::vector<std::string>& errors) {
    auto lines = readDataLines(path, errors);
    if (!lines) return false;
    for (const auto& [lineNo, line] : *lines) {
        auto f = splitTrim(line, '|');
        // A bad row is reported and skipped, yet the function still returns true; false means only
        // that the lines could not be read.
        if (f.size() != 7) {
            errors.push_back(path + ":" + std::to_string(lineNo) + ": a city needs 7 fields");
            continue;
        }
        City c;
        c.region = f[1];
        c.name = f[2];
        if (!parseInt(f[0], c.id) || !parseDouble(f[3], c.lat) || !parseDouble(f[4], c.lon) ||
            !parseInt(f[5], c.scenery) || !parseInt(f[6], c.station)) {
            errors.push_back(path + ":" + std::to_string(lineNo) + ": bad number");
            continue;
        }
        Pixel p = proj.project(c.lon, c.lat);
        c.x = int(std::lround(p.x));
        c.y = int(std::lround(p.y));
        world.cities.push_back(c);
    }
    return true;
}

// Each row is "A - B", optionally followed by a scenery and a route hint. An empty hint routes
// over land, "straight" joins the cities directly, "sea" prefers water, and an arrow with a number
// forces the first step out of city A.
bool loadTracks(const std::string& path, const Projection& proj, const LandMask& land, World& world,
                std::vector<std::string>& errors) {
    auto lines = readDataLines(path, errors);
    if (!lines) return false;
    Router router(land);
    std::vector<Track> tracks;
    for (const auto& [lineNo, line] : *lines) {
        auto f = splitTrim(line, '|');
        std::string where = path + ":" + std::to_string(lineNo) + ": ";
        // City names hold no " - ", so split on the spaced dash only.
        size_t dash = f[0].find(" - ");
        if (dash == std::string::npos) {
            errors.push_back(where + "expected 'A - B'");
            continue;
        }
        std::string na = trim(f[0].substr(0, dash)), nb = trim(f[0].substr(dash + 3));
        const City* a = world.cityNamed(na);
        const City* b = world.cityNamed(nb);
        if (!a || !b) {
            errors.push_back(where + "unknown city in '" + f[0] + "'");
            continue;
        }
        Track t;
        t.a = a->id;
        t.b = b->id;
        t.name = na + " to " + nb;
        if (f.size() > 1 && !f[1].empty() && !parseInt(f[1], t.scenery))
            errors.push_back(where + "bad scenery");
        std::string hint = f.size() > 2 ? f[2] : "";
        Point pa{a->x, a->y}, pb{b->x, b->y};
        std::vector<Point> pts;
        if (hint == "straight") {
            pts = {pa, pb};
        } else if (hint == "sea") {
            std::vector<Point> cells = router.route(pa, pb, true);
            pts = {cells.front()};
            // Grid paths run in staircases; bends of up to 2 pixels are flattened. The first point
            // is already in pts, as simplify expects.
            if (cells.size() > 1) simplify(cells, 0, cells.size() - 1, 2.0, pts);
        } else {
            Point start = pa;
            std::vector<Point> head{pa};
            if (!hint.empty() && std::string("<>^v").find(hint[0]) != std::string::npos) {
                // The number is a distance in pixels: ">12" on a city at (100,80) starts the
                // search at (112,80), and head keeps the straight stub from the city to that
                // point.
                int nstep = 0;
                if (!parseInt(hint.substr(1), nstep)) errors.push_back(where + "bad route hint");
                int dx = hint[0] == '>' ? nstep : hint[0] == '<' ? -nstep : 0;
                int dy = hint[0] == 'v' ? nstep : hint[0] == '^' ? -nstep : 0;
                start = {pa.x + dx, pa.y + dy};
                head.push_back(start);
            } else if (!hint.empty()) {
                errors.push_back(where + "unknown route hint '" + hint + "'");
            }
            std::vector<Point> cells = router.route(start, pb);
            std::vector<Point> simple{cells.front()};
            if (cells.size() > 1) simplify(cells, 0, cells.size() - 1, 2.0, simple);
            pts = head;
            // A route of several cells begins at the point that head ends with, so its first point
            // is left out.
            pts.insert(pts.end(), simple.begin() + 1, simple.end());
        }
        pts = splitLong(pts);
        // A piece that wanders needlessly is still a piece; drop repeated points.
        pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
        t.points = pts;
        // A scenery of 0 means the row did not choose one, and the land decides.
        if (t.scenery == 0) {
            int total = 0;
            int wet = wetPixels(pts, land, total);
            // More than a quarter of the samples must be wet for scenery 11: of 100, 26 are enough
            // and 25 are not.
            t.scenery = (total > 0 && wet * 4 > total) ? 11 : sceneryAlong(pts, proj);
        }
        tracks.push_back(std::move(t));
    }
    // Row order matters to the tutorial's tap on the Paris - Munich strip: tracks are tested in row
    // order, so the rows before it must keep clear of the strip. Rows that would not are moved after it.
    auto pinned = std::find_if(tracks.begin(), tracks.end(), [&](const Track& t) {
        const City* a = world.city(t.a);
        const City* b = world.city(t.b);
        // The direction counts too: a row written "Munich - Paris" does not match.
        return a && b && a->name == PinnedA && b->name == PinnedB;
    });
    if (pinned == tracks.end()) {
        errors.push_back(path + ": the tutorial track Paris - Munich is missing");
        // The rows are kept so that later steps can still run on them, but their ids stay 0.
        world.tracks = tracks;
        return false;
    }
    // Copied first, because erasing destroys the element the iterator points to.
    Track pin = *pinned;
    tracks.erase(pinned);
    // Cannot be null here, since the pinned row was matched through this city's name.
    const City* paris = world.cityNamed(PinnedA);
    // Compares the bounding box of each piece, not the line itself, with a strip reaching 64
    // pixels east of Paris and 6 up and down. A vertical piece at x = 200 is widened to 194 to 204
    // first.
    auto crossesStrip = [&](const Track& t) {
        for (size_t i = 0; i + 1 < t.points.size(); ++i) {
            int minx = std::min(t.points[i].x, t.points[i + 1].x),
                maxx = std::max(t.points[i].x, t.points[i + 1].x);
            int miny = std::min(t.points[i].y, t.points[i + 1].y),
                maxy = std::max(t.points[i].y, t.points[i + 1].y);
            if (maxx == minx) minx -= 6, maxx += 4;  // the tap bands of straight pieces
            if (maxy == miny) miny -= 5, maxy += 5;
            if (maxx >= paris->x && minx <= paris->x + 64 && maxy >= paris->y - 6 && miny <= paris->y + 6)
                return true;
        }
        return false;
    };
    std::vector<Track> before, after;
    for (Track& t : tracks) {
        // Clear rows fill the first 66 places in their old order; rows that cross the strip, and
        // those left once the places are full, go behind. The pinned track therefore becomes
        // number 67 only if at least 66 rows keep clear.
        if (int(before.size()) < PinnedTrack - 1 && !crossesStrip(t))
            before.push_back(std::move(t));
        else
            after.push_back(std::move(t));
    }
    world.tracks = std::move(before);
    world.tracks.push_back(std::move(pin));
    for (Track& t : after) world.tracks.push_back(std::move(t));
    // Ids are positions counted from 1, so track 67 is at index 66, where main.cpp reads it.
    for (size_t i = 0; i < world.tracks.size(); ++i) world.tracks[i].id = int(i) + 1;
    return true;
}

// Places labels greedily: each city takes the cheapest of eight positions given the dots and the
// labels placed so far, and nothing is moved afterwards. The order of the cities therefore affects
// the result.
void placeLabels(World& world, const LandMask& land, const Projection& proj) {
    struct Rect {
        int x0, y0, x1, y1;
        // The right and bottom edges are exclusive, so rectangles that merely touch do not
        // overlap.
        bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };
    std::vector<Rect> taken;
    // Every dot is entered before any label, as a 7 by 7 box. The positions below start 4 or 5
    // pixels from the city, which just clears its own dot.
    for (const City& c : world.cities) taken.push_back({c.x - 3, c.y - 3, c.x + 4, c.y + 4});
    // A label over a track hides the line and reads badly: avoid it unless every place is taken.
    auto labelRect = [](const City& c, int pos) {
        int w = labelWidth(c.name), h = LabelHeight;
        switch (pos) {
            case 0:
                return Rect{c.x + 5, c.y - h / 2, c.x + 5 + w, c.y - h / 2 + h};  // east
            case 1:
                return Rect{c.x - 5 - w, c.y - h / 2, c.x - 5, c.y - h / 2 + h};  // west
            case 2:
                return Rect{c.x - w / 2, c.y - 5 - h, c.x - w / 2 + w, c.y - 5};  // north
            case 3:
                return Rect{c.x - w / 2, c.y + 5, c.x - w / 2 + w, c.y + 5 + h};  // south
            case 4:
                return Rect{c.x + 4, c.y - 4 - h, c.x + 4 + w, c.y - 4};  // north-east
            case 5:
                return Rect{c.x + 4, c.y + 4, c.x + 4 + w, c.y + 4 + h};  // south-east
            case 6:
                return Rect{c.x - 4 - w, c.y - 4 - h, c.x - 4, c.y - 4};  // north-west
            default:
                return Rect{c.x - 4 - w, c.y + 4, c.x - 4, c.y + 4 + h};  // south-west
        }
    };
    std::vector<Rect> trackBoxes;
    for (const Track& t : world.tracks)
        for (size_t i = 0; i + 1 < t.points.size(); ++i) {
            // sample points along the piece
            for (int k = 0; k <= 4; ++k) {
                // Five samples per piece, each a 3 by 3 box. With pieces of about 24 pixels at
                // most they lie some 6 pixels apart, which is close enough for a label 7 high not
                // to slip between them.
                int x = t.points[i].x + (t.points[i + 1].x - t.points[i].x) * k / 4;
                int y = t.points[i].y + (t.points[i + 1].y - t.points[i].y) * k / 4;
                trackBoxes.push_back({x - 1, y - 1, x + 2, y + 2});
            }
        }
    // The tutorial's cities choose first, and no label may lie over the strip east of Paris where
    // tutorial step 17 asks the player to tap track 67.
    const City* paris = world.cityNamed(PinnedA);
    Rect strip = paris ? Rect{paris->x, paris->y - 6, paris->x + 60, paris->y + 7} : Rect{0, 0, 0, 0};
    // Holds pointers into world.cities, which must not grow or be reordered while they are used.
    std::vector<City*> order;
    for (City& c : world.cities)
        if (c.id >= 48 && c.id <= 54) order.push_back(&c);
    for (City& c : world.cities)
        if (c.id < 48 || c.id > 54) order.push_back(&c);
    for (City* cp : order) {
        City& c = *cp;
        int bestPos = 0;
        double bestCost = 1e18;
        for (int pos = 0; pos < 8; ++pos) {
            Rect r = labelRect(c, pos);
            // At most 3.5, so the position only breaks ties between otherwise equal places, with
            // east first.
            double cost = pos * 0.5;
            // The penalties are added up, not ranked: leaving the map costs 1e6, the strip 5000
            // and a dot or label 1000 each, so six overlaps weigh more than the strip. The least
            // bad place is taken even if all are poor.
            if (r.x0 < 2 || r.y0 < 2 || r.x1 > land.size - 2 || r.y1 > land.size - 2) cost += 1e6;
            for (const Rect& o : taken)
                if (r.overlaps(o)) cost += 1000;
            if (r.overlaps(strip)) cost += 5000;
            // White text does not read on ice.
            for (int sy = r.y0 + 1; sy < r.y1; sy += 3)
                for (int sx = r.x0 + 1; sx < r.x1; sx += 4) {
                    if (!land.isLand(sx, sy)) continue;
                    double lon, lat;
                    proj.unproject({double(sx), double(sy)}, lon, lat);
                    // Charged per sample, so a label half on ice costs half as much. "Paris" has 6
                    // by 2 samples and can reach 480, still less than one overlap with a dot or
                    // label.
                    if (biomeAt(lon, lat) == Biome::Ice) cost += 40;
                }
            for (const Rect& o : trackBoxes)
                if (r.overlaps(o)) cost += 20;
            if (cost < bestCost) bestCost = cost, bestPos = pos;
        }
        Rect r = labelRect(c, bestPos);
        taken.push_back(r);
        // The game draws the label's bottom-left corner 3 left of and 3 below the anchor.
        c.lx = r.x0 + 3;
        c.ly = r.y1 - 3;
    }
}

// Fields are written as they are, without quotes, so a region or name must not contain a comma.
std::string citiesTable(const World& world) {
    std::ostringstream out;
    out << "cityID,region,name,sceneryID,stationID,x,y,labelX,labelY";
    for (const City& c : world.cities)
        out << "\n"
            << c.id << "," << c.region << "," << c.name << "," << c.scenery << "," << c.station << "," << c.x
            << "," << c.y << "," << c.lx << "," << c.ly;
    out << "\n";
    return out.str();
}

std::string tracksTable(const World& world) {
    std::ostringstream out;
    out << "trackID,cityAID,cityBID,sceneryID,points,name";
    for (const Track& t : world.tracks) {
        out << "\n" << t.id << "," << t.a << "," << t.b << "," << t.scenery << ",";
        // Points are joined by semicolons, and the dot separates x from y and is no decimal point:
        // (12,34) and (15,40) become "12.34;15.40".
        for (size_t i = 0; i < t.points.size(); ++i)
            out << (i ? ";" : "") << t.points[i].x << "." << t.points[i].y;
        out << "," << t.name;
    }
    out << "\n";
    return out.str();
}

}  // namespace worldgen
