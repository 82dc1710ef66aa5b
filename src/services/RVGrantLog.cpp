/*
 * Remembers which server items and gifts were granted, in two static lists that can be turned into
 * text and back. New ids and those read by Parse go through the same helper, so both follow one
 * set of rules: plain tokens, no duplicates, the newest last and no more than Limit. Adopt takes
 * lists as they are, without these checks.
 */
#include "services/RVGrantLog.h"

#include <algorithm>

#include "services/KWWebWait.h"

namespace {

bool contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

void remember(std::vector<std::string>& list, const std::string& id) {
    if (!KWWebWait::SafeToken(id) || contains(list, id)) return;
    list.push_back(id);
    // The list is ordered by age, so the front goes first: at 501 ids with a Limit of 500, one is
    // erased.
    if (list.size() > RVGrantLog::Limit) list.erase(list.begin(), list.begin() + long(list.size() - RVGrantLog::Limit));
}

std::string join(const std::vector<std::string>& list) {
    std::string out;
    for (const auto& id : list) {
        // A comma can separate the ids because SafeToken lets none into the lists.
        if (!out.empty()) out += ',';
        out += id;
    }
    return out;
}

}  // namespace

bool RVGrantLog::itemGranted(const std::string& id) { return contains(_items, id); }
void RVGrantLog::rememberItem(const std::string& id) { remember(_items, id); }
bool RVGrantLog::giftGranted(const std::string& signature) { return contains(_gifts, signature); }
void RVGrantLog::rememberGift(const std::string& signature) { remember(_gifts, signature); }

void RVGrantLog::keepOnly(const std::vector<std::string>& listed) {
    std::erase_if(_gifts, [&](const std::string& id) { return !contains(listed, id); });
}

std::string RVGrantLog::itemsText() { return join(_items); }
std::string RVGrantLog::giftsText() { return join(_gifts); }

std::vector<std::string> RVGrantLog::Parse(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    // For "ab,cd" start runs 0, 3, 6 and stops past the size of 5. An empty text or a trailing
    // comma gives one empty piece, which remember rejects.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        remember(out, text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

void RVGrantLog::Adopt(std::optional<std::vector<std::string>> items, std::optional<std::vector<std::string>> gifts) {
    // No value leaves the current list alone, while an empty list replaces it.
    if (items) _items = std::move(*items);
    if (gifts) _gifts = std::move(*gifts);
}

void RVGrantLog::Clear() {
    _items.clear();
    _gifts.clear();
}
