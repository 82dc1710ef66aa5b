// Deep links: any text the phone hands over, opened while running or stored while closed. The codes
// read from a link are whole path segments, and one link sends at most one code.
#include "ServiceReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    static ServiceWorld world;
    const std::string url = text(data, size);
    for (const auto& code : RVGame::RegistrationCodes(url))
        if (code.empty() || code.find('/') != std::string::npos) fail("a code that is not one path segment");
    world.reset(false);
    URLScheme::SetCallback([](const std::string& link) {
        if (world.game) world.game->HandleUrl(link);
    });
    const size_t before = world.services.web.requests().size();
    URLScheme::onOpenUrl(url);
    if (world.services.web.requests().size() > before + 1) fail("one link sent more than one code");
    world.answer("/verify_device/", "{\"success\":\"Found\",\"player_email\":\"a@b.c\"}");
    world.services.prefs.setString(URLScheme::StoredUrlKey, url);
    URLScheme::HandleApplicationPause(false);
    world.host.step(2);
    return 0;
}
