#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What has been granted from outside, kept with the save so that no server item and no gift is granted
// twice, whatever a server sends again.
class RVGrantLog {
public:
    // The most ids (and gift signatures) kept of each kind; the oldest go first.
    static constexpr size_t Limit = 500;

    // Server items, by their gift_id: any text, granted once.
    static bool itemGranted(const std::string& id);
    static void rememberItem(const std::string& id);

    // Gifts carry no id of their own: a gift is known by its signature, so two equal gifts (one friend
    // sending the same part twice) have the same one. Within a reply every listed gift counts; across
    // replies, as many of them as were granted and are still listed are the same gifts served again.
    // A poll reply is read between beginGiftReply and endGiftReply.
    static void beginGiftReply();
    // Counts this entry of the reply; true when it goes beyond the equal gifts already granted.
    static bool giftIsNew(const std::string& signature);
    static void rememberGift(const std::string& signature);
    // After a reply read whole: what it no longer lists the service has handed out and dropped.
    static void endGiftReply();
    static int giftsGranted(const std::string& signature);

    // The save fields. Items: the ids joined by ",", each with "%" and the separators of the save text
    // written as %-escapes. Gifts: each signature as many times as it was granted. An empty text when there
    // is nothing to keep.
    static std::string itemsText();
    static std::string giftsText();
    // The saved fields back (a field that is absent leaves its log as it is). An older save writes each
    // gift once and its item ids as plain tokens, and reads the same.
    static void AdoptSaved(const std::optional<std::string>& items, const std::optional<std::string>& gifts);
    static void Clear();

    static std::string EncodeId(const std::string& id);
    static std::string DecodeId(const std::string& text);

private:
    static inline std::vector<std::string> _items;
    // Signatures in the order they were first granted, with how many equal gifts were granted.
    static inline std::vector<std::pair<std::string, int>> _gifts;
    // How often each signature stands in the reply being read.
    static inline std::map<std::string, int> _seen;
};
