/*
 * Loads the costume rows from the text resource into a list and serves them by name or at random.
 * The pointers handed out lead into that list, so they hold only while it is not changed.
 */
#include "views/KWCostumeTable.h"

#include "core/RVSeededRandom.h"
#include "core/StringExtension.h"
#include "platform/Resources.h"
#include "platform/Services.h"

KWCostumeTable& KWCostumeTable::instance() {
    static KWCostumeTable table;
    return table;
}

KWCostumeTable::KWCostumeTable() {
    // Without the resource service or the text the table is simply empty.
    if (auto* res = platform::services().resources)
        if (auto text = res->text("Text/costumes")) costumeFile = std::move(*text);
    const auto lines = StringExtension::Split(costumeFile, "\n");
    // Starts at 1 because the first line is not read as a costume.
    for (size_t i = 1; i < lines.size(); ++i) {
        // A blank or cut-off line (a final line feed, a stray carriage return) is no costume.
        if (StringExtension::Split(lines[i], ",").size() < 4) continue;
        KWCostume costume(lines[i]);
        if (costume.name.empty()) continue;
        costumes.push_back(std::move(costume));
    }
}

const KWCostume* KWCostumeTable::costumeByName(const std::string& name) const {
    for (const auto& c : costumes)
        if (c.name == name) return &c;
    return nullptr;
}

const KWCostume* KWCostumeTable::randomCostume() const {
    // Next needs at least one index to choose from.
    if (costumes.empty()) return nullptr;
    const int32_t index = RVSeededRandom::engine().Next(0, int32_t(costumes.size()));
    return &costumes[size_t(index)];
}
