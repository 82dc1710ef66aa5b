// Registration replies: the e-mail registration, the activation code and the player details.
#include "ServiceReplies.h"
#include "menus/RVOptionsMenu.h"

// Runs one of three registration exchanges, picked by the first byte, and feeds the remaining
// bytes back as the reply. The e-mail and code replies go in as they are, while the player details
// are signed first, since random bytes would hardly ever carry a matching digest.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    static ServiceWorld world;
    if (size < 1) return 0;
    const std::string body = text(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            world.reset(false);
            KWSync::registerEmail("player@example.test", [](bool, bool) {});
            world.answer("/register_email/", body);
            break;
        case 1:
            world.reset(false);
            KWSync::registerCode("AB12", &RVOptionsMenu::StaticHandleCodeResponse);
            world.answer("/verify_device/", body);
            break;
        default:
            // Both kinds of reset are reached here although the remainder by 3 is fixed at 2: byte
            // 2 is even and passes true, byte 5 is odd and passes false.
            world.reset(data[0] % 2 == 0);
            KWSync::getUpdatePlayerDetails([](bool) {});
            if (KWSync::instance) KWSync::instance->_salt = RequestSalt;
            world.answer("/player_details/", signBody(body, [](const nlohmann::json& doc) {
                             const nlohmann::json p =
                                 doc.is_object() && doc.contains("player") ? doc["player"] : nlohmann::json();
                             // A reply without a player still gets exactly one digest, made from a
                             // null value.
                             return std::vector<std::string>{md5(str(p, "player_id") + str(p, "registered") +
                                                                 str(p, "email") + str(p, "blacklisted") +
                                                                 str(p, "saveVersion") + RequestSalt +
                                                                 PlayerSalt + ServiceSalt)};
                         }));
            break;
    }
    return 0;
}
