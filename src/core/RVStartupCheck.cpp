#include "core/RVStartupCheck.h"

#include <algorithm>
#include <functional>
#include <set>

#include "core/StringExtension.h"
#include "core/model/RVCities.h"
#include "core/model/RVCity.h"
#include "core/model/RVEngineInfo.h"
#include "core/model/RVJobInfo.h"
#include "core/model/RVScenery.h"
#include "core/model/RVTrack.h"
#include "core/model/RVTracks.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "platform/Text.h"

std::string RVStartupProblem::message() const {
    return line > 0 ? resource + " line " + std::to_string(line) + ": " + what : resource + ": " + what;
}

namespace {

std::optional<std::string> readText(const char* path) {
    auto* res = platform::services().resources;
    return res ? res->text(path) : std::nullopt;
}

using RowCheck = std::function<std::optional<std::string>(const std::string& row)>;

// Every row after the header must pass; blank lines (a final line feed) are no rows.
std::optional<RVStartupProblem> checkTable(const char* path, const RowCheck& check) {
    const auto text = readText(path);
    if (!text) return RVStartupProblem{path, 0, "is missing or cannot be read"};
    const auto lines = StringExtension::Split(*text, "\n");
    int rows = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        if (StringExtension::Trim(lines[i]).empty()) continue;
        ++rows;
        if (auto fault = check(lines[i])) return RVStartupProblem{path, int(i) + 1, *fault};
    }
    if (rows == 0) return RVStartupProblem{path, 0, "holds no rows"};
    return std::nullopt;
}

// A table the model keeps parsed: its first row that does not parse, then each row through `check`.
template <typename Parse, typename Check>
std::optional<RVStartupProblem> checkParsed(const char* path, Parse parse, Check check) {
    const auto text = readText(path);
    if (!text) return RVStartupProblem{path, 0, "is missing or cannot be read"};
    const auto& table = parse(*text);
    const auto& rows = table.rows();
    const auto& lines = table.lines();
    // Rows and faults in the order of the text: the first fault found names its line.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (table.firstUnreadLine() && table.firstUnreadLine() < lines[i])
            return RVStartupProblem{path, table.firstUnreadLine(), "the row does not read"};
        if (auto fault = check(rows[i])) return RVStartupProblem{path, lines[i], *fault};
    }
    if (table.firstUnreadLine())
        return RVStartupProblem{path, table.firstUnreadLine(), "the row does not read"};
    if (rows.empty()) return RVStartupProblem{path, 0, "holds no rows"};
    return std::nullopt;
}

std::optional<std::string> plain(bool ok) {
    return ok ? std::nullopt : std::optional<std::string>("the row does not read");
}

// Words the game shows: readable characters only (a tab or a line's carriage return aside), so a file
// of other bytes copied over a text is found here and not on the screen.
bool isText(const std::string& line) {
    if (line.find("\xEF\xBF\xBD") != std::string::npos) return false;
    for (char32_t c : platform::utf8Decode(line))
        if (c == 0xFFFD || (c < 0x20 && c != '\t' && c != '\r') || (c >= 0x7F && c < 0xA0)) return false;
    return true;
}

// Daily events: definitions apart at "---" lines, each the story, a car of the car table, "in" or
// anything else for out, and a costume or an empty line.
std::optional<RVStartupProblem> checkEvents(const std::set<int>& carIDs) {
    const char* path = "Text/events";
    const auto text = readText(path);
    if (!text) return RVStartupProblem{path, 0, "is missing or cannot be read"};
    int line = 1, definitions = 0;
    for (const std::string& piece : StringExtension::Split(*text, "---\n")) {
        const int first = line;
        line += int(std::count(piece.begin(), piece.end(), '\n')) + 1;
        if (piece.empty()) continue;
        ++definitions;
        // Lines end at a line feed or a carriage return, as the event reader takes them.
        std::vector<std::string> lines(1);
        for (char ch : piece) {
            if (ch == '\n' || ch == '\r')
                lines.emplace_back();
            else
                lines.back() += ch;
        }
        if (lines.size() < 4) return RVStartupProblem{path, first, "the event has fewer than four lines"};
        if (!isText(lines[0]) || StringExtension::Trim(lines[0]).empty())
            return RVStartupProblem{path, first, "the event's story is no text"};
        const auto car = StringExtension::StrictInt32(StringExtension::Trim(lines[1]));
        if (!car || !carIDs.count(*car))
            return RVStartupProblem{path, first + 1, "the event names no car of Text/cars"};
    }
    if (definitions == 0) return RVStartupProblem{path, 0, "holds no event"};
    return std::nullopt;
}

// Breakdown messages: one a line.
std::optional<RVStartupProblem> checkBreakdowns() {
    const char* path = "Text/breakdown";
    const auto text = readText(path);
    if (!text) return RVStartupProblem{path, 0, "is missing or cannot be read"};
    const auto lines = StringExtension::Split(*text, "\n");
    int messages = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!isText(lines[i])) return RVStartupProblem{path, int(i) + 1, "the message is no text"};
        if (!StringExtension::Trim(lines[i]).empty()) ++messages;
    }
    if (messages == 0) return RVStartupProblem{path, 0, "holds no message"};
    return std::nullopt;
}

}  // namespace

std::optional<RVStartupProblem> RVStartupCheck::CheckTables() {
    // The cities and tracks are checked on the parse the model builds its lists from, so the start
    // reads them once.
    std::set<int> cityIDs;
    if (auto p = checkParsed(
            "Text/cities", [](const std::string& t) -> const auto& { return RVCities::Table(t); },
            [&](const RVCity::Row& city) -> std::optional<std::string> {
                if (!cityIDs.insert(city.cityID).second) return "the city id is used twice";
                return std::nullopt;
            }))
        return p;
    if (auto p = checkParsed(
            "Text/tracks", [](const std::string& t) -> const auto& { return RVTracks::Table(t); },
            [&](const RVTrack::Row& track) -> std::optional<std::string> {
                if (!cityIDs.count(track.cityAID) || !cityIDs.count(track.cityBID))
                    return "the track names a city the city table does not hold";
                return std::nullopt;
            }))
        return p;
    if (auto p = checkTable("Text/sceneries",
                            [](const std::string& row) { return plain(RVScenery::FromRow(row) != nullptr); }))
        return p;
    if (auto p = checkTable("Text/engines", [](const std::string& row) -> std::optional<std::string> {
            if (!RVEngineInfo::RowReads(row)) return "the row does not read, or its speed is not above 0";
            return std::nullopt;
        }))
        return p;
    std::set<int> carIDs;
    if (auto p = checkTable("Text/cars", [&](const std::string& row) -> std::optional<std::string> {
            if (!RVJobInfo::CarRowReads(row))
                return "the row does not read, or its value modifier is missing";
            carIDs.insert(*StringExtension::StrictInt32(StringExtension::Split(row, ",")[0]));
            return std::nullopt;
        }))
        return p;
    if (auto p = checkTable("Text/costumes", [](const std::string& row) {
            const auto cols = StringExtension::Split(row, ",");
            return plain(cols.size() >= 4 && !StringExtension::Trim(cols[0]).empty());
        }))
        return p;
    if (auto p = checkEvents(carIDs)) return p;
    return checkBreakdowns();
}
