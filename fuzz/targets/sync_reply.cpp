// Sync service replies: a new player id, the save version check and the save pull.
#include "ServiceReplies.h"

namespace {

// Covers three exchanges: asking for a player id, checking the save version, and a check that goes
// on to pull the save. Version and pull replies are signed over the id as this function prints it,
// so an id of 7 counts as "7", while a missing, fractional or quoted one counts as "0".
std::string versionText(const nlohmann::json& doc) {
    const auto it = doc.is_object() ? doc.find("id") : doc.end();
    if (it == doc.end()) return "0";
    if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
    return "0";
}

// Only the pull reply's digest covers the data field; a version check leaves it empty.
std::string signedVersion(const std::string& body, bool withData) {
    using namespace fuzz;
    return signBody(body, [&](const nlohmann::json& doc) {
        const std::string data = withData ? str(doc, "data") : "";
        return std::vector<std::string>{
            md5(PlayerID + RequestSalt + versionText(doc) + data + PlayerSalt + ServiceSalt)};
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    static ServiceWorld world;
    if (size < 1) return 0;
    const std::string body = text(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            world.reset(false);
            RVPlayer::setPlayerID(std::nullopt);
            KWSync::getPlayerIDIfNeeded();
            world.answer("/register/", body);
            break;
        case 1:
            world.reset(true);
            KWSync::getSaveIfNeeded();
            if (KWSync::instance) KWSync::instance->_salt = RequestSalt;
            world.answer("/sync/current_version/", signedVersion(body, false));
            break;
        default:
            world.reset(true);
            KWSync::getSaveIfNeeded();
            if (KWSync::instance) KWSync::instance->_salt = RequestSalt;
            // A fixed, correctly signed reply with id 7 takes the place of fuzzed input here, so
            // that every run of this case gets as far as the pull.
            world.answer("/sync/current_version/",
                         "{\"success\":\"Found\",\"id\":7,\"h\":\"" +
                             md5(PlayerID + RequestSalt + "7" + PlayerSalt + ServiceSalt) + "\"}");
            // The pull is a second request, so the salt is set again before its reply is signed.
            if (KWSync::instance) KWSync::instance->_salt = RequestSalt;
            if (!world.answer("/sync/pull/", signedVersion(body, true)))
                fail("the version check did not lead to a pull");
            break;
    }
    return 0;
}
