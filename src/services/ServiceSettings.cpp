/*
 * Reads the service settings from a JSON file and puts them into static fields of the clients.
 * Read checks the kind of file, its access rights, the reading, the JSON and the text values in
 * turn; apart from an absent file, a failing step leaves its reason in problem and gives no
 * settings. takeService then switches off a service with an unusable address or salt, so problem
 * can be filled although settings are returned. Nothing takes effect until apply.
 */
#include "services/ServiceSettings.h"

#include <fstream>
#include <iterator>

#include "core/RVPlayer.h"
#include "platform/Json.h"
#include "services/KWAdManager.h"
#include "services/KWSync.h"
#include "services/RVGiftClient.h"

namespace fs = std::filesystem;

namespace {

bool httpsAddress(const std::string& url) {
    static const std::string scheme = "https://";
    // The scheme alone is not enough, and one written in capitals is refused.
    return url.size() > scheme.size() && url.compare(0, scheme.size(), scheme) == 0;
}

void addProblem(std::string& problem, const std::string& text) {
    if (!problem.empty()) problem += "; ";
    problem += text;
}

// Both settings of one service, or neither.
void takeService(std::string& host, std::string& salt, const char* hostKey, const char* saltKey,
                 std::string& problem) {
    // A service with neither setting is simply not set up, which is no problem to report.
    if (host.empty() && salt.empty()) return;
    if (!httpsAddress(host)) {
        addProblem(problem, std::string(hostKey) + " is not an https address, the service stays off");
    } else if (salt.empty()) {
        addProblem(problem, std::string(saltKey) + " is missing, the service stays off");
    } else {
        return;
    }
    host.clear();
    salt.clear();
}

}  // namespace

std::optional<ServiceSettings> ServiceSettings::Read(const fs::path& file, std::string& problem) {
    problem.clear();
    std::error_code ec;
    const auto status = fs::status(file, ec);
    if (ec || !fs::exists(status)) return std::nullopt;
    if (!fs::is_regular_file(status)) {
        problem = "not a file";
        return std::nullopt;
    }
    constexpr auto others = fs::perms::group_all | fs::perms::others_all;
    // Only the bits of group and others are tested and removed: 0644 becomes 0600, and the owner's
    // rights stay.
    if ((status.permissions() & others) != fs::perms::none) {
        fs::permissions(file, others, fs::perm_options::remove, ec);
        // The rights are read again, since a file system can accept the change without applying
        // it.
        if (ec || (fs::status(file, ec).permissions() & others) != fs::perms::none) {
            problem = "others may read it and it cannot be made private";
            return std::nullopt;
        }
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that did not open leaves the stream failed but not at its end.
    if (!in.good() && !in.eof()) {
        problem = "it cannot be read";
        return std::nullopt;
    }
    const auto json = platform::Json::parse(text);
    if (!json || !json->isObject()) {
        problem = "it is not a JSON object";
        return std::nullopt;
    }
    ServiceSettings s;
    if (const char* wrong = json->getStrings({{"sync_host", &s.syncHost},
                                              {"sync_salt", &s.syncSalt},
                                              {"gift_host", &s.giftHost},
                                              {"gift_salt", &s.giftSalt},
                                              {"ads_key", &s.adsKey},
                                              {"attribution_key", &s.attributionKey}})) {
        problem = std::string(wrong) + " is not a text";
        return std::nullopt;
    }
    takeService(s.syncHost, s.syncSalt, "sync_host", "sync_salt", problem);
    takeService(s.giftHost, s.giftSalt, "gift_host", "gift_salt", problem);
    // The clients append their paths: the sync address ends without "/", the gift address with one.
    while (!s.syncHost.empty() && s.syncHost.back() == '/') s.syncHost.pop_back();
    // The test for empty matters: a "/" added to an empty address would make
    // RVGiftClient::configured() true for a service that is off.
    if (!s.giftHost.empty() && s.giftHost.back() != '/') s.giftHost += '/';
    return s;
}

void ServiceSettings::apply() const {
    // Empty values are written as well, so they replace what an earlier call had set.
    KWSync::_host = syncHost;
    KWSync::_ss = syncSalt;
    RVGiftClient::_giftHost = giftHost;
    RVGiftClient::_ss = giftSalt;
    KWAdManager::adID = adsKey;
    RVPlayer::AttributionDevKey = attributionKey;
}
