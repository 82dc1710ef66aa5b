/*
 * Reads one comma-separated costume row, trimming the fields and turning the shoe colour into
 * channels from 0 to 1.
 */
#include "views/KWCostume.h"

#include "core/StringExtension.h"

namespace {

std::string trimmed(std::string_view s) { return std::string(StringExtension::Trim(s)); }

}  // namespace

KWCostume::KWCostume(const std::string& line) {
    const auto fields = StringExtension::Split(line, ",");
    if (fields.size() > 0) name = trimmed(fields[0]);
    if (fields.size() > 1) file = trimmed(fields[1]);
    if (fields.size() > 2) cost = trimmed(fields[2]);
    if (fields.size() > 3) {
        // Dots part the channels because commas already part the fields: "255.51.0" becomes 1, 0.2
        // and 0.
        const auto parts = StringExtension::Split(StringExtension::Trim(fields[3]), ".");
        if (parts.size() == 3) {
            const auto r = StringExtension::StrictDouble(parts[0]);
            const auto g = StringExtension::StrictDouble(parts[1]);
            const auto b = StringExtension::StrictDouble(parts[2]);
            // One unreadable channel leaves the whole colour at its default.
            if (r && g && b) shoe = {float(*r / 255.0), float(*g / 255.0), float(*b / 255.0), 1.0f};
        }
    }
}
