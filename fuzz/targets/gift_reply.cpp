// Gift service replies: the gift id, incoming gifts and the answer to a sent part.
#include "ServiceReplies.h"

// Byte one picks an exchange and the rest becomes the reply body: a 4 gives 4 % 3 = 1, the gift
// list. In each case the client asks first and the answer follows, on a world reset for this
// input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    static ServiceWorld world;
    if (size < 1) return 0;
    const std::string body = text(data + 1, size - 1);
    world.reset(true);
    RVGiftClient* client = RVGiftClient::Attach();
    if (!client) fail("no gift client");
    switch (data[0] % 3) {
        case 0:
            RVPlayer::setGiftID(std::nullopt);
            client->getGiftID();
            world.answer("player/id/", body);
            break;
        case 1:
            client->checkForGift();
            world.answer(
                "gift/get_gifts/", signBody(body, [](const nlohmann::json& doc) {
                    std::vector<std::string> sigs;
                    // The reply is arbitrary JSON, and indexing a const document by a missing key
                    // is undefined, so anything without a gifts array yields no signatures.
                    if (!doc.is_object() || !doc.contains("gifts") || !doc["gifts"].is_array()) return sigs;
                    for (const auto& g : doc["gifts"]) {
                        // The amount is hashed as parsed and printed again; one that does not
                        // parse adds nothing.
                        const auto q = RVSyncItems::ParseAmount(str(g, "quantity"));
                        sigs.push_back(md5(str(g, "from_id") + str(g, "from") + str(g, "type") +
                                           str(g, "gift_string") + (q ? std::to_string(*q) : "") + GiftSalt));
                    }
                    return sigs;
                }));
            break;
        default:
            client->sendPart("f1", 3);
            world.answer("gift/send_gift/", body);
            break;
    }
    return 0;
}
