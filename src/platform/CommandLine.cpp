/*
 * Turns the argument list into a CommandLine in one pass from left to right, carrying out none of
 * the options itself. The small parsers below report success as a bool and write through reference
 * parameters, so a failed one may leave part of its output filled in. CommandLine::parse answers
 * the first failure by setting the error text and returning at once, which is why a caller has to
 * look at that text before using the other fields.
 */
#include "platform/CommandLine.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/DateTime.h"

namespace platform {

namespace {

// The whole string has to be the number: from_chars stops at the first character it can't use, so
// "12x" leaves r.ptr short of the end and fails. Empty text, a leading space or plus sign and
// values too big for int fail as well.
bool parseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

// Accepts what from_chars does, which includes "inf" and "nan", so a caller that needs a bounded
// value checks the range itself.
bool parseDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return !s.empty() && r.ec == std::errc() && r.ptr == end;
}

bool parseFloat(const std::string& s, float& out) {
    double d;
    if (!parseDouble(s, d)) return false;
    out = float(d);
    return true;
}

// "FRAME:REST"
bool splitFrame(const std::string& s, int& frame, std::string& rest) {
    // Cuts at the first colon: "12:640,360" gives frame 12 and the rest "640,360". The frame is
    // checked here, the rest is left to the caller.
    const auto colon = s.find(':');
    if (colon == std::string::npos) return false;
    rest = s.substr(colon + 1);
    return parseInt(s.substr(0, colon), frame) && frame >= 0;
}

bool parseTap(const std::string& s, CommandLine::Tap& tap) {
    std::string rest;
    if (!splitFrame(s, tap.frame, rest)) return false;
    // With "3:100,200.5" the rest is "100,200.5", giving x 100 and y 200.5. A second comma would
    // end up in the y text and make parseFloat fail.
    const auto comma = rest.find(',');
    return comma != std::string::npos && parseFloat(rest.substr(0, comma), tap.x) &&
           parseFloat(rest.substr(comma + 1), tap.y);
}

// "WxH", each side 16..16384 pixels.
bool parseSize(const std::string& s, int& w, int& h) {
    const auto x = s.find('x');
    return x != std::string::npos && parseInt(s.substr(0, x), w) && parseInt(s.substr(x + 1), h) && w >= 16 &&
           h >= 16 && w <= 16384 && h <= 16384;
}

}  // namespace

CommandLine CommandLine::parse(int argc, const char* const* argv) {
    CommandLine cl;
    // Returns a copy of what was parsed so far along with the reason, so options before the bad
    // one are still filled in.
    auto refuse = [&](const std::string& why) {
        cl.error = why;
        return cl;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves the loop's own index on, so the value isn't read again as an option. It takes
        // whatever comes next, even text that starts with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            cl.help = true;
        } else if (arg == "--frames") {
            if (!value(v) || !parseInt(v, cl.frames) || cl.frames < 0)
                return refuse("--frames needs a count");
            cl.framesGiven = true;
        } else if (arg == "--screenshot") {
            if (!value(cl.screenshot) || cl.screenshot.empty()) return refuse("--screenshot needs a file");
        } else if (arg == "--tap" || arg == "--tap-px") {
            Tap t;
            // Both spellings share one format; this flag alone tells stage points from window
            // pixels.
            t.stagePoints = arg == "--tap";
            if (!value(v) || !parseTap(v, t)) return refuse(arg + " needs FRAME:X,Y");
            // Taps, advances and resizes pile up in the order given, not sorted by frame. For the
            // options with a single value, the last one given wins.
            cl.taps.push_back(t);
        } else if (arg == "--advance") {
            Advance a;
            std::string rest;
            if (!value(v) || !splitFrame(v, a.frame, rest) || !parseDouble(rest, a.seconds))
                return refuse("--advance needs FRAME:SECONDS");
            cl.advances.push_back(a);
        } else if (arg == "--time") {
            // The range test below is a negated "inside" test so that NaN, which fails every
            // comparison, is refused too.
            double t;
            // What the game's dates can show and its saves hold.
            if (!value(v) || !parseDouble(v, t) ||
                !(t >= double(DateTime::FirstGameSecond) && t <= double(DateTime::LastGameSecond)))
                return refuse("--time needs Unix seconds (0001-01-02 to 9999-12-30)");
            cl.startUnixSeconds = t;
        } else if (arg == "--size") {
            if (!value(v) || !parseSize(v, cl.width, cl.height)) return refuse("--size needs WxH");
        } else if (arg == "--resize") {
            Resize r;
            std::string rest;
            if (!value(v) || !splitFrame(v, r.frame, rest) || !parseSize(rest, r.width, r.height))
                return refuse("--resize needs FRAME:WxH");
            cl.resizes.push_back(r);
        } else if (arg == "--data-dir") {
            if (!value(cl.dataDir) || cl.dataDir.empty()) return refuse("--data-dir needs a folder");
        } else if (arg == "--url") {
            // Unlike the file and folder options, an empty value is accepted here.
            if (!value(cl.url)) return refuse("--url needs an address");
        } else if (arg == "--slow-store") {
            int ms;
            if (!value(v) || !parseInt(v, ms) || ms < 0 || ms > 60'000)
                return refuse("--slow-store needs milliseconds (0 to 60000)");
            // Set only when the option was given, so an explicit 0 can be told from no option at
            // all.
            cl.slowStoreMs = ms;
        } else {
            // There are no positional arguments, so a bare word ends here too.
            return refuse("unknown option " + arg);
        }
    }
    return cl;
}

// The defaults and limits in this text are typed by hand, so a change to the fields' initial
// values or to the checks in parse has to be repeated here.
std::string CommandLine::usage() {
    return "usage: railvane [options]\n"
           "  --headless               run without a window (software renderer, fake clock, no sound)\n"
           "  --frames N               headless: frames to run (default 60); in a window: leave after N\n"
           "  --screenshot FILE        headless: write the last frame as PNG\n"
           "  --tap FRAME:X,Y          headless: tap at stage point X,Y on that frame\n"
           "  --tap-px FRAME:X,Y       headless: tap at window pixel X,Y on that frame\n"
           "  --advance FRAME:SECONDS  headless: move the clock forward before that frame\n"
           "  --time UNIXSECONDS       headless: the clock's start (default now; 0001-01-02 to\n"
           "                           9999-12-30)\n"
           "  --size WxH               window size in pixels (default 1280x720)\n"
           "  --resize FRAME:WxH       headless: change the screen's size before that frame\n"
           "  --data-dir DIR           where saves live (default ~/.local/share/railvane)\n"
           "  --url URL                open a deep link (railvane://...)\n"
           "  --slow-store MS          tests: every commit of the save file waits MS more, as on a busy disk\n";
}

}  // namespace platform
