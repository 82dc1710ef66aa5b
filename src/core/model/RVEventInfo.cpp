#include "core/model/RVEventInfo.h"

#include <cctype>
#include <vector>

#include "core/StringExtension.h"

RVEventInfo::RVEventInfo(const std::string& definition) {
    // Lines end at a line feed or a carriage return; empty pieces keep their place.
    std::vector<std::string> lines(1);
    for (char ch : definition) {
        if (ch == '\n' || ch == '\r')
            lines.emplace_back();
        else
            lines.back() += ch;
    }
    auto line = [&](size_t i) -> const std::string& {
        static const std::string empty;
        return i < lines.size() ? lines[i] : empty;
    };
    story = line(0);
    for (char& ch : story) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    jobcar = StringExtension::LenientInt32(line(1));
    jobsIn = line(2) == "in";
    if (!line(3).empty()) costume = line(3);
}
