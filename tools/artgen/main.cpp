// Draws every atlas element, image and the font from the sources in this folder and
// writes them under assets/. Usage: artgen [--out DIR] [--sheet FILE] [--zoom N] [--only TEXT]
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>

#include "Art.h"
#include "Font.h"
#include "Screens.h"
#include "Trains.h"

namespace fs = std::filesystem;
using namespace art;

namespace {

// Packs the atlas onto one page and writes the page and its JSON under the same base name. Both
// come from one pack call, so the frame positions in the JSON fit the picture. If the PNG fails,
// the JSON is not written. The folder is made by main beforehand.
bool writeAtlas(const Atlas& atlas, const fs::path& dir, int pageWidth) {
    std::vector<Placed> placed;
    Canvas page = atlas.pack(pageWidth, placed);
    return writePng((dir / (atlas.name() + ".png")).string(), page) &&
           writeText((dir / (atlas.name() + ".json")).string(), atlas.json(placed, page.w(), page.h()));
}

}  // namespace

int main(int argc, char** argv) {
    fs::path out = fs::path(RAILVANE_SOURCE_DIR) / "assets";
    fs::path sheet = fs::path(RAILVANE_SOURCE_DIR) / "build" / "art-contact-sheet.png";
    // Starts at 1 and never drops below it: atoi turns text such as "abc" into 0, which max raises
    // to 1.
    int zoom = 1;
    std::string only;
    bool geometry = false;
    std::string screens;
    // An option that takes a value matches only while another argument follows it, so a trailing
    // "--out" falls through to the usage text and exit code 2.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 < argc && a == "--out")
            out = argv[++i];
        else if (i + 1 < argc && a == "--sheet")
            sheet = argv[++i];
        else if (i + 1 < argc && a == "--zoom")
            zoom = std::max(1, std::atoi(argv[++i]));
        else if (i + 1 < argc && a == "--only")
            only = argv[++i];
        else if (a == "--geometry")
            geometry = true;
        else if (i + 1 < argc && a == "--screens")
            screens = argv[++i];
        else {
            std::fprintf(
                stderr,
                "usage: artgen [--out DIR] [--sheet FILE] [--zoom N] [--only TEXT] [--geometry] [--screens DIR]\n");
            return 2;
        }
    }
    // Handled ahead of all drawing, so this mode leaves before the atlases and the font are built.
    if (!screens.empty()) {
        // Review only: draws mock screens from what is in the assets folder, writes no assets.
        if (renderScreens(out.string(), screens)) return 0;
        std::fprintf(stderr, "artgen: could not render the screens\n");
        return 1;
    }
    try {
        // One Art collects what every draw call makes; the table, the files and the contact sheet
        // below all come after the last of them.
        Art art;
        drawFont(art);
        drawInterface(art);
        drawIcons(art);
        drawTrains(art);
        drawDotlings(art);
        drawSceneries(art);
        drawStations(art);

        if (geometry) {
            // The driver and smoke positions as a table for the engines data.
            std::printf(
                "| engine | family | size | driver (bitPos) | chimney top |\n|---|---|---|---|---|\n");
            // A stackX of 0 alone decides on "none"; 40 and 30 print as 40x30. The joined string
            // is a temporary that lives until printf returns, which keeps its c_str() valid.
            for (auto& g : engineGeometry())
                std::printf(
                    "| %d | %s | %d x %d | %dx%d | %s |\n", g.id, g.family.c_str(), g.width, g.height, g.cabX,
                    g.cabY,
                    g.stackX ? (std::to_string(g.stackX) + "x" + std::to_string(g.stackY)).c_str() : "none");
            return 0;
        }
        // Existing folders are left as they are; a failure throws and ends in the catch below with
        // exit code 1.
        fs::create_directories(out / "Atlases");
        fs::create_directories(out / "Images");
        // From here ok chains every write: after the first failure the later ones are skipped,
        // while files already written stay.
        bool ok = writeAtlas(art.game, out / "Atlases", 1024) &&
                  writeAtlas(art.backgrounds, out / "Atlases", 1024) &&
                  writeText((out / "Atlases" / "silkscreen.fnt").string(), art.fontDescription);
        for (auto& [path, image] : art.images) ok = ok && writePng((out / (path + ".png")).string(), image);
        // The sheet has a default path, so a plain run draws it too; an empty --sheet value turns
        // it off.
        if (!sheet.empty()) {
            fs::create_directories(sheet.parent_path());
            ok = ok && writePng(sheet.string(), contactSheet(art, zoom, only));
        }
        if (!ok) {
            std::fprintf(stderr, "artgen: could not write the output\n");
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
