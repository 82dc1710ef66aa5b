/*
 * Keeps two logs of what was granted, so that a server repeating itself grants nothing twice: item
 * ids, each held once, and gift signatures, each with a count. A gift reply runs as
 * beginGiftReply, then giftIsNew for an entry and rememberGift once it is granted, then
 * endGiftReply, which trims the counts to what the reply listed. itemsText and giftsText write the
 * logs out and AdoptSaved reads them back. All state is static, so the whole program shares one
 * log.
 */
#include "services/RVGrantLog.h"

#include <algorithm>

namespace {

bool contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

template <class T>
void keepLast(std::vector<T>& list) {
    // New entries are appended at the back, so the front holds the oldest: with 502 entries the
    // first 2 go.
    if (list.size() > RVGrantLog::Limit)
        list.erase(list.begin(), list.begin() + long(list.size() - RVGrantLog::Limit));
}

void remember(std::vector<std::string>& list, const std::string& id) {
    if (id.empty() || contains(list, id)) return;
    list.push_back(id);
    keepLast(list);
}

std::vector<std::pair<std::string, int>>::iterator findGift(std::vector<std::pair<std::string, int>>& gifts,
                                                            const std::string& signature) {
    return std::find_if(gifts.begin(), gifts.end(), [&](const auto& g) { return g.first == signature; });
}

// The non-empty pieces of a saved list.
std::vector<std::string> pieces(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool RVGrantLog::itemGranted(const std::string& id) { return contains(_items, id); }
void RVGrantLog::rememberItem(const std::string& id) { remember(_items, id); }

void RVGrantLog::beginGiftReply() { _seen.clear(); }

bool RVGrantLog::giftIsNew(const std::string& signature) {
    // The entry is counted before the comparison. With one equal gift granted and two listed, the
    // first gives 1 > 1, a repeat, and the second 2 > 1, a new one.
    return ++_seen[signature] > giftsGranted(signature);
}

void RVGrantLog::rememberGift(const std::string& signature) {
    if (signature.empty()) return;
    if (auto it = findGift(_gifts, signature); it != _gifts.end()) {
        ++it->second;
        return;
    }
    _gifts.emplace_back(signature, 1);
    keepLast(_gifts);
}

void RVGrantLog::endGiftReply() {
    for (auto& g : _gifts) {
        const auto seen = _seen.find(g.first);
        // A gift granted 3 times but listed once drops to 1, so a second equal entry in a later
        // reply is new again. An unlisted one falls to 0 and is erased below.
        g.second = std::min(g.second, seen == _seen.end() ? 0 : seen->second);
    }
    std::erase_if(_gifts, [](const auto& g) { return g.second <= 0; });
    _seen.clear();
}

int RVGrantLog::giftsGranted(const std::string& signature) {
    const auto it = findGift(_gifts, signature);
    return it == _gifts.end() ? 0 : it->second;
}

std::string RVGrantLog::EncodeId(const std::string& id) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : id) {
        // The escape sign is escaped too, or DecodeId would misread an id that holds it: "a,b%"
        // becomes "a%2Cb%25".
        if (c == '%' || c == ',' || c == '|' || c == '[' || c == ']') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string RVGrantLog::DecodeId(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape counts only with two hex digits after the sign; a broken one, as in "5%" or
        // "%zz", stays as it is.
        const int hi = text[i] == '%' && i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        const int lo = hi >= 0 ? hexValue(text[i + 2]) : -1;
        if (lo >= 0) {
            out += char(hi * 16 + lo);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string RVGrantLog::itemsText() {
    std::string out;
    for (const auto& id : _items) {
        if (!out.empty()) out += ',';
        out += EncodeId(id);
    }
    return out;
}

std::string RVGrantLog::giftsText() {
    std::string out;
    for (const auto& [signature, count] : _gifts)
        for (int i = 0; i < count; ++i) {
            if (!out.empty()) out += ',';
            out += signature;
        }
    return out;
}

void RVGrantLog::AdoptSaved(const std::optional<std::string>& items,
                            const std::optional<std::string>& gifts) {
    if (items) {
        std::vector<std::string> list;
        for (const auto& piece : pieces(*items)) remember(list, DecodeId(piece));
        _items = std::move(list);
    }
    if (gifts) {
        _gifts.clear();
        // Each repetition adds one to the count, so "s,s" comes back as s granted twice.
        for (const auto& signature : pieces(*gifts)) rememberGift(signature);
    }
}

void RVGrantLog::Clear() {
    _items.clear();
    _gifts.clear();
    _seen.clear();
}
