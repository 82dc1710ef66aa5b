// Queued server items: the get-items reply and the grants behind it.
#include "ServiceReplies.h"

// Starts the item sync on a reset world, requests the queued items and answers with the input,
// signed so that the fuzzer need not guess digests.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    static ServiceWorld world;
    world.reset(true);
    RVSyncItems::Init();
    world.host.step(1);
    KWSyncItems::getSyncItems();
    // Set after the request and before the answer, because the digests below are built with this
    // same salt.
    if (KWSyncItems::instance) KWSyncItems::instance->_salt = RequestSalt;
    world.answer("/get_items/", signBody(text(data, size), [](const nlohmann::json& doc) {
                     std::vector<std::string> sigs;
                     if (!doc.is_object() || !doc.contains("gifts") || !doc["gifts"].is_array()) return sigs;
                     // One digest per gift, in list order.
                     for (const auto& g : doc["gifts"])
                         sigs.push_back(md5(str(g, "gift_id") + str(g, "gift_to") + str(g, "gift_from") +
                                            str(g, "gift_type") + str(g, "gift_str") + RequestSalt +
                                            PlayerSalt + ServiceSalt));
                     return sigs;
                 }));
    return 0;
}
