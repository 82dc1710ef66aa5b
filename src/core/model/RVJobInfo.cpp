#include "core/model/RVJobInfo.h"

#include "core/BlockWriter.h"
#include "core/KWUtils.h"
#include "core/RVSeededRandom.h"
#include "core/StringExtension.h"
#include "platform/Resources.h"
#include "platform/Services.h"

namespace {

struct CarRow {
    int id = 0;
    std::string name;
    std::string kind;
    std::string picture;
    float valueModifier = 0.0f;
    bool active = false;
};

// Car ids below this are found through an index; the table's ids are small.
constexpr int kIndexedIds = 1 << 16;

// The car table does not change while the game runs, so it is parsed once per resource source
// instead of on every LoadFile (a station deals dozens of jobs at a time).
struct CarTable {
    const platform::Resources* source = nullptr;
    std::vector<CarRow> rows;
    std::vector<int> active;
    // The last row of each car id (the one LoadFile ends on) by id, -1 for none; ids outside it are
    // looked up row by row.
    std::vector<int32_t> lastRowOf;
};

CarTable& carTable() {
    static CarTable table;
    const platform::Resources* res = platform::services().resources;
    if (table.source == res && res != nullptr) return table;
    table = CarTable{};
    table.source = res;
    if (!res) return table;
    const auto text = res->text("Text/cars");
    if (!text) return table;
    const auto lines = StringExtension::Split(*text, "\n");
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto cols = StringExtension::Split(lines[i], ",");
        const auto id = StringExtension::StrictInt32(cols[0]);
        if (!id) continue;
        CarRow row;
        row.id = *id;
        if (cols.size() > 1) row.name = cols[1];
        if (cols.size() > 2) row.kind = cols[2];
        if (cols.size() > 3) row.picture = cols[3];
        if (cols.size() > 4) row.valueModifier = StringExtension::LenientFloat(cols[4]);
        row.active = cols.size() >= 6 && StringExtension::Trim(cols[5]) == "y";
        if (row.active) table.active.push_back(row.id);
        table.rows.push_back(std::move(row));
    }
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const int id = table.rows[i].id;
        if (id < 0 || id >= kIndexedIds) continue;
        if (size_t(id) >= table.lastRowOf.size()) table.lastRowOf.resize(size_t(id) + 1, -1);
        table.lastRowOf[size_t(id)] = int32_t(i);
    }
    return table;
}

// The last row of the car table with this id, the one a job takes its car from; none if there is none.
const CarRow* lastRowOf(int carID) {
    const CarTable& table = carTable();
    if (carID >= 0 && carID < kIndexedIds) {
        const int32_t row = size_t(carID) < table.lastRowOf.size() ? table.lastRowOf[size_t(carID)] : -1;
        return row < 0 ? nullptr : &table.rows[size_t(row)];
    }
    const CarRow* last = nullptr;
    for (const CarRow& row : table.rows)
        if (row.id == carID) last = &row;
    return last;
}

// The value modifier LoadFile would give this job, found without copying it.
float plainValueModifier(const RVJobInfo& job) {
    if (job.jobType == RVJobType::Crate || job.jobType == RVJobType::SpecialCrate) return 0.0f;
    const CarRow* row = lastRowOf(job.carID);
    return row ? row->valueModifier : job.valueModifier;
}

}  // namespace

RVJobInfo::RVJobInfo(int carID_, int startCityID_, int endCityID_, int numCars_, RVJobType jobType_,
                     int passSeed_)
    : carID(carID_),
      startCityID(startCityID_),
      endCityID(endCityID_),
      jobType(jobType_),
      numCars(numCars_),
      passSeed(passSeed_) {
    LoadFile();
}

std::shared_ptr<RVJobInfo> RVJobInfo::FromBlock(const Block& block) {
    auto job = std::make_shared<RVJobInfo>();
    int32_t type = 0;
    if (!StringExtension::ReadRequiredInt32(block, "id", job->carID) ||
        !StringExtension::ReadRequiredInt32(block, "s", job->startCityID) ||
        !StringExtension::ReadRequiredInt32(block, "e", job->endCityID) ||
        !StringExtension::ReadRequiredInt32(block, "p", job->passSeed) ||
        !StringExtension::ReadRequiredInt32(block, "c", job->numCars) ||
        !StringExtension::ReadOptionalInt32(block, "t", type))
        return nullptr;
    job->jobType = static_cast<RVJobType>(type);
    job->LoadFile();
    // A value dealt under a job boost; without it the car's own modifier holds, as in older saves.
    if (const auto vm = block.Get("vm")) {
        const auto value = StringExtension::StrictFloat(vm->text());
        if (!value) return nullptr;
        job->valueModifier = *value;
    }
    return job;
}

std::shared_ptr<RVJobInfo> RVJobInfo::FromArgs(const RVArgs& args) {
    auto job = std::make_shared<RVJobInfo>();
    auto required = [&](const char* key, int32_t& out) {
        const auto text = RVArgReader::Text(args, key);
        const auto v = text ? StringExtension::StrictInt32(*text) : std::nullopt;
        if (v) out = *v;
        return v.has_value();
    };
    const auto start = RVArgReader::Text(args, "startTime");
    const auto startSeconds = start ? StringExtension::StrictDouble(*start) : std::nullopt;
    const auto startDate = startSeconds ? KWUtils::DateFromSavedSeconds(*startSeconds) : std::nullopt;
    int32_t type = 0;
    if (!required("id", job->carID) || !required("start", job->startCityID) ||
        !required("end", job->endCityID) || !startDate || !required("pSeed", job->passSeed) ||
        !required("cars", job->numCars))
        return nullptr;
    if (RVArgReader::Has(args, "t") && !required("t", type)) return nullptr;
    job->startTime = *startDate;
    job->jobType = static_cast<RVJobType>(type);
    job->LoadFile();
    return job;
}

std::string RVJobInfo::ToBlock() const {
    return BlockText([&](BlockWriter& out) { WriteBlock(out); });
}

void RVJobInfo::WriteBlock(BlockWriter& out) const {
    out.field("id", carID);
    out.field("s", startCityID);
    out.field("e", endCityID);
    out.field("p", passSeed);
    out.field("c", numCars);
    out.field("t", static_cast<int>(jobType));
    // Only a value that differs from what LoadFile would give (one dealt under a job boost) is kept.
    if (plainValueModifier(*this) != valueModifier) out.field("vm", valueModifier);
}

void RVJobInfo::LoadFile() {
    if (const CarRow* row = lastRowOf(carID)) {
        name = row->name;
        type = row->kind;
        imgName = row->picture;
        valueModifier = row->valueModifier;
    }
    if (jobType == RVJobType::Crate || jobType == RVJobType::SpecialCrate) {
        name = jobType == RVJobType::Crate ? "Train Crate" : "Special Crate";
        valueModifier = 0.0f;
        type = "c";
    }
}

const std::vector<int>& RVJobInfo::activeCars() { return carTable().active; }

bool RVJobInfo::CarRowReads(const std::string& row) {
    const auto cols = StringExtension::Split(row, ",");
    if (cols.size() < 5 || !StringExtension::StrictInt32(cols[0])) return false;
    const auto modifier = StringExtension::StrictFloat(cols[4]);
    return modifier && *modifier >= 0.0f;
}

int RVJobInfo::RandomCar(RVSeededRandom& rand) {
    const auto& cars = activeCars();
    const int32_t draw = rand.Next();
    if (cars.empty()) return 0;
    return cars[static_cast<size_t>(draw) % cars.size()];
}
