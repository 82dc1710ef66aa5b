/*
 * Builds a scenery from one comma-separated row, reading all six values before creating the
 * object, so a half-filled scenery is never returned.
 */
#include "core/model/RVScenery.h"

#include "core/StringExtension.h"

std::shared_ptr<RVScenery> RVScenery::FromRow(const std::string& row) {
    const auto c = StringExtension::Split(row, ",");
    // Guards the indexing up to c[5] below; columns beyond the sixth are ignored.
    if (c.size() < 6) return nullptr;
    const auto id = StringExtension::StrictInt32(c[0]);
    const auto bg = StringExtension::StrictFloat(c[1]);
    const auto mid = StringExtension::StrictFloat(c[2]);
    const auto fly = StringExtension::StrictFloat(c[3]);
    const auto count = StringExtension::StrictInt32(c[4]);
    const auto freq = StringExtension::StrictFloat(c[5]);
    if (!id || !bg || !mid || !fly || !count || !freq) return nullptr;
    auto s = std::make_shared<RVScenery>();
    s->sceneryID = *id;
    s->bgScroll = *bg;
    s->midgroundScroll = *mid;
    s->flybyScroll = *fly;
    s->flybyCount = *count;
    s->flybyFreq = *freq;
    return s;
}
