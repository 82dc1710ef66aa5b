/*
 * Loads the sceneries table into one lazily created instance and finds sceneries by id with a
 * linear search, where the first match wins.
 */
#include "core/model/RVSceneries.h"

#include "core/StringExtension.h"
#include "core/model/RVScenery.h"
#include "platform/Resources.h"
#include "platform/Services.h"

std::unique_ptr<RVSceneries> RVSceneries::_instance;

RVSceneries::RVSceneries() { load(); }

void RVSceneries::load() {
    // Reload runs this on a filled instance, so old rows must go first.
    sceneries.clear();
    auto* res = platform::services().resources;
    sceneryFile = res ? res->text("Text/sceneries") : std::nullopt;
    if (!sceneryFile) return;
    const auto lines = StringExtension::Split(*sceneryFile, "\n");
    // Starts at 1 to pass over the table's first line; rows that FromRow rejects are skipped
    // without failing the load.
    for (size_t i = 1; i < lines.size(); ++i)
        if (auto s = RVScenery::FromRow(lines[i])) sceneries.push_back(std::move(s));
}

RVSceneries& RVSceneries::instance() {
    if (!_instance) _instance.reset(new RVSceneries());
    return *_instance;
}

void RVSceneries::Reload() { instance().load(); }

std::shared_ptr<RVScenery> RVSceneries::sceneryWithID(int sceneryID) {
    for (const auto& s : instance().sceneries)
        if (s->sceneryID == sceneryID) return s;
    return nullptr;
}
