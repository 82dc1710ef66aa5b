#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What has been granted from outside, kept with the save so that no server item and no gift is granted
// twice, whatever a server sends again.
class RVGrantLog {
public:
    // The most ids kept of each kind; the oldest go first.
    static constexpr size_t Limit = 500;

    // Server items, by their gift_id.
    static bool itemGranted(const std::string& id);
    static void rememberItem(const std::string& id);

    // Gifts carry no id of their own: a gift is known by its signature while the service still lists it.
    static bool giftGranted(const std::string& signature);
    static void rememberGift(const std::string& signature);
    // After a whole poll reply: what it no longer lists the service has handed out and dropped, so an
    // equal gift later is a new one.
    static void keepOnly(const std::vector<std::string>& listed);

    // The save fields: ids joined by ","; an empty text when there is nothing to keep.
    static std::string itemsText();
    static std::string giftsText();
    // A saved list back; pieces that are no id are left out.
    static std::vector<std::string> Parse(const std::string& text);
    static void Adopt(std::optional<std::vector<std::string>> items, std::optional<std::vector<std::string>> gifts);
    static void Clear();

private:
    static inline std::vector<std::string> _items;
    static inline std::vector<std::string> _gifts;
};
