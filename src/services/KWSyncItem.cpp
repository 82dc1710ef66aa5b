/*
 * Turns raw entries from the sync service into items by recomputing each entry's signature and
 * then reading its type. getGifts runs itemFromGift over the entries in reply order and either
 * returns those that passed or gives up the whole list. The salt passed in must be the one the
 * request was signed with, because it is part of the hashed text.
 */
#include "services/KWSyncItem.h"

#include <cctype>

#include "services/KWSync.h"

std::optional<KWSyncItemType> ParseSyncItemType(const std::string& text) {
    std::string lower;
    // The cast matters: tolower is undefined for a negative char other than EOF, which a byte
    // above 127 can be.
    for (char c : text) lower += char(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "none" || lower == "0") return KWSyncItemType::None;
    if (lower == "play" || lower == "1") return KWSyncItemType::Play;
    if (lower == "gift" || lower == "2") return KWSyncItemType::Gift;
    return std::nullopt;
}

KWSyncItem KWSyncItem::itemWithValues(const std::string& itemTo, const std::string& itemFrom,
                                      KWSyncItemType itemType, const std::string& itemStr) {
    KWSyncItem item;
    item.itemTo = itemTo;
    item.itemFrom = itemFrom;
    item.itemType = itemType;
    item.itemStr = itemStr;
    return item;
}

KWSyncItem::Check KWSyncItem::itemFromGift(const KWSyncItemsGift& gift, const std::string& salt,
                                           KWSyncItem& out) {
    // gift_type is hashed as received, before it is parsed: "Gift" and "2" name the same type but
    // give different signatures.
    const std::string expect =
        KWSync::genHash(gift.gift_id + gift.gift_to + gift.gift_from + gift.gift_type + gift.gift_str + salt);
    if (expect != gift.h) return Check::BadSignature;
    const auto type = ParseSyncItemType(gift.gift_type);
    if (!type) return Check::BadType;
    out = itemWithValues(gift.gift_to, gift.gift_from, *type, gift.gift_str);
    out.itemId = gift.gift_id;
    return Check::Passed;
}

std::optional<std::vector<KWSyncItem>> KWSyncItem::getGifts(const std::vector<KWSyncItemsGift>& gifts,
                                                            const std::string& salt) {
    std::vector<KWSyncItem> items;
    for (const auto& g : gifts) {
        KWSyncItem item;
        switch (itemFromGift(g, salt, item)) {
            case Check::Passed:
                items.push_back(item);
                break;
            case Check::BadSignature:
                break;
            case Check::BadType:
                // Drops the items already collected too. An empty list, by contrast, means that no
                // entry passed.
                return std::nullopt;
        }
    }
    return items;
}
