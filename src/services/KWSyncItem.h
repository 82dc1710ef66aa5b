#pragma once
#include <optional>
#include <string>
#include <vector>

#include "services/KWSyncItemType.h"

// One queued entry of the sync service as it arrives, before verification.
struct KWSyncItemsGift {
    std::string gift_id, gift_to, gift_from, gift_type, gift_str, h;
    std::optional<KWSyncItemType> item_type;
};

// One verified item.
class KWSyncItem {
public:
    std::string itemId;  // the entry's gift_id: each is granted at most once
    std::string itemTo;
    std::string itemFrom;
    KWSyncItemType itemType = KWSyncItemType::None;
    std::string itemStr;

    static KWSyncItem itemWithValues(const std::string& itemTo, const std::string& itemFrom,
                                     KWSyncItemType itemType, const std::string& itemStr);

    enum class Check { Passed, BadSignature, BadType };
    // An entry whose signature matches becomes an item; a matching entry of no known type spoils the reply.
    static Check itemFromGift(const KWSyncItemsGift& gift, const std::string& salt, KWSyncItem& out);
    // The entries that pass, in order; nothing at all when one of them names no type.
    static std::optional<std::vector<KWSyncItem>> getGifts(const std::vector<KWSyncItemsGift>& gifts,
                                                           const std::string& salt);
};
