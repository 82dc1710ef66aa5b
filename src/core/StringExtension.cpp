#include "core/StringExtension.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <functional>
#include <cmath>
#include <cstring>

namespace {
// Where the text between the first two "[key]" lies: (start, length).
std::optional<std::pair<size_t, size_t>> searchBlock(std::string_view text, std::string_view key) {
    std::string marker;
    marker.reserve(key.size() + 2);
    marker += '[';
    marker += key;
    marker += ']';
    if (text.size() < 1024) {
        // A short record: setting up the skipping search below would cost more than the search.
        // Records are dense in '[': look at the closing bracket before comparing the key.
        auto findFrom = [&](size_t from) {
            const size_t last = marker.size() - 1;
            for (size_t i = from; i + last < text.size(); ++i) {
                if (text[i] == '[' && text[i + last] == ']' &&
                    (key.empty() || std::memcmp(text.data() + i + 1, key.data(), key.size()) == 0))
                    return i;
            }
            return std::string_view::npos;
        };
        const size_t first = findFrom(0);
        if (first == std::string_view::npos) return std::nullopt;
        const size_t start = first + marker.size();
        const size_t second = findFrom(start);
        if (second == std::string_view::npos) return std::nullopt;
        return std::pair{start, second - start};
    }
    // Save texts are long and full of "[", so a skipping search beats a scan for the first character.
    const std::boyer_moore_horspool_searcher searcher(marker.begin(), marker.end());
    const auto first = std::search(text.begin(), text.end(), searcher);
    if (first == text.end()) return std::nullopt;
    const auto start = first + marker.size();
    const auto second = std::search(start, text.end(), searcher);
    if (second == text.end()) return std::nullopt;
    return std::pair{size_t(start - text.begin()), size_t(second - start)};
}
}  // namespace

std::optional<std::string> StringExtension::GetBlock(std::string_view text, std::string_view key) {
    const auto at = searchBlock(text, key);
    if (!at) return std::nullopt;
    return std::string(text.substr(at->first, at->second));
}

namespace {
// Keys are a few characters long: their first eight bytes as one number compare and hash at once.
uint64_t keyWord(std::string_view key) {
    uint64_t w = 0;
    const size_t n = std::min<size_t>(key.size(), 8);
    for (size_t i = 0; i < n; ++i) w |= uint64_t(static_cast<unsigned char>(key[i])) << (8 * i);
    return w;
}

// A multiplicative hash: its high bits pick the slot.
uint64_t keyHash(std::string_view key, uint64_t word) {
    uint64_t h = word ^ (uint64_t(key.size()) << 58);
    for (size_t i = 8; i < key.size(); ++i) h = (h ^ static_cast<unsigned char>(key[i])) * 1099511628211ull;
    return h * 0x9E3779B97F4A7C15ull;
}

// One bit (the top bit of its byte) for each byte of x that is '[' or ']'; exact, no false hits.
uint64_t bracketBytes(uint64_t x) {
    constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    const auto zeroBytes = [](uint64_t v) { return ~(((v & low7) + low7) | v | low7); };
    return zeroBytes(x ^ 0x5B5B5B5B5B5B5B5Bull) | zeroBytes(x ^ 0x5D5D5D5D5D5D5D5Dull);
}

// Keys are a few characters long: a plain loop beats a library call.
bool sameKey(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}
}  // namespace

bool BlockIndex::Slot::holds(std::string_view k, uint64_t w) const {
    return word == w && keyLength == k.size() && (k.size() <= 8 || sameKey(key + 8, k.data() + 8, k.size() - 8));
}

const BlockIndex::Slot* BlockIndex::find(std::string_view key) const {
    if (_slots.empty()) return nullptr;
    const uint64_t word = keyWord(key);
    const size_t mask = _slots.size() - 1;
    for (size_t i = keyHash(key, word) >> _shift;; i = (i + 1) & mask) {
        const Slot& s = _slots[i];
        if (!s.key) return nullptr;
        if (s.holds(key, word)) return &s;
    }
}

uint32_t BlockIndex::intern(std::string_view key, uint64_t word) {
    const uint64_t hash = keyHash(key, word);
    // At most a quarter full, so that a probe rarely looks past its first slot.
    if ((_keys + 1) * 4 > _slots.size()) {
        std::vector<Slot> old(std::max<size_t>(256, _slots.size() * 2));
        old.swap(_slots);
        _shift = 64 - std::countr_zero(_slots.size());
        const size_t mask = _slots.size() - 1;
        for (const Slot& s : old) {
            if (!s.key) continue;
            size_t i = keyHash({s.key, s.keyLength}, s.word) >> _shift;
            while (_slots[i].key) i = (i + 1) & mask;
            _slots[i] = s;
        }
    }
    const size_t mask = _slots.size() - 1;
    for (size_t i = hash >> _shift;; i = (i + 1) & mask) {
        Slot& s = _slots[i];
        if (!s.key) {
            s = Slot{key.data(), uint32_t(key.size()), _keys++, word};
            return s.id;
        }
        if (s.holds(key, word)) return s.id;
    }
}

BlockIndex::BlockIndex(std::string_view text) : _text(text) {
    // A short record is searched directly: a table costs more than the few searches it saves. Positions
    // are kept in 32 bits; a text too long for that (no save comes near) is searched as well.
    if (text.size() < SearchBelow || text.size() >= UINT32_MAX) return;
    _indexed = true;
    // Keys hold no brackets, so every occurrence of "[key]" is exactly one marker and no two overlap.
    _markers.reserve(text.size() / 4);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* open = nullptr;
    // The key of the marker before: a field's closing marker repeats it, and needs no lookup.
    std::string_view previous;
    uint64_t previousWord = 0;
    uint32_t previousId = 0;
    // The ids of short keys seen lately, by a few bits of their word: a record's keys come back again
    // and again, and a hit costs no lookup in the table.
    struct Seen {
        uint64_t word = 0;
        size_t length = SIZE_MAX;
        uint32_t id = 0;
    };
    std::array<Seen, 64> seen{};
    const auto bracket = [&](const char* q) {
        if (*q == '[') {
            open = q;
        } else if (open) {
            const std::string_view key(open + 1, size_t(q - open - 1));
            const uint64_t word = keyWord(key);
            if (_markers.empty() || word != previousWord || key.size() != previous.size() ||
                (key.size() > 8 && !sameKey(key.data() + 8, previous.data() + 8, key.size() - 8))) {
                if (key.size() <= 8) {
                    Seen& s = seen[((word + key.size()) * 0x9E3779B97F4A7C15ull) >> 58];
                    if (s.word == word && s.length == key.size()) {
                        previousId = s.id;
                    } else {
                        previousId = intern(key, word);
                        s = {word, key.size(), previousId};
                    }
                } else {
                    previousId = intern(key, word);
                }
            }
            previous = key;
            previousWord = word;
            _markers.push_back({uint32_t(open - begin), previousId});
            open = nullptr;
        }
    };
    // Eight characters at a time: the brackets among them found at once, then visited in order.
    const char* q = begin;
    for (; end - q >= 8; q += 8) {
        uint64_t chunk = 0;
        for (int i = 0; i < 8; ++i) chunk |= uint64_t(static_cast<unsigned char>(q[i])) << (8 * i);
        for (uint64_t hits = bracketBytes(chunk); hits; hits &= hits - 1) bracket(q + std::countr_zero(hits) / 8);
    }
    for (; q < end; ++q)
        if (*q == '[' || *q == ']') bracket(q);
    // Group the markers by key, keeping text order inside each group.
    _byKeyStart.assign(size_t(_keys) + 1, 0);
    for (const Marker& m : _markers) ++_byKeyStart[m.key + 1];
    for (uint32_t k = 0; k < _keys; ++k) _byKeyStart[k + 1] += _byKeyStart[k];
    std::vector<uint32_t> next(_byKeyStart.begin(), _byKeyStart.end() - 1);
    _byKey.resize(_markers.size());
    for (uint32_t i = 0; i < _markers.size(); ++i) _byKey[next[_markers[i].key]++] = i;
}

std::optional<std::string_view> BlockIndex::Get(std::string_view key) const {
    const auto b = root().Get(key);
    if (!b) return std::nullopt;
    return b->text();
}

Block BlockIndex::root() const { return Block(*this); }

Block::Block(const BlockIndex& index)
    : _text(index.text()),
      _index(index._indexed ? &index : nullptr),
      _endMarker(uint32_t(index._markers.size())) {}

std::optional<Block> Block::Get(std::string_view key) const {
    const auto search = [&]() -> std::optional<Block> {
        const auto at = searchBlock(_text, key);
        if (!at) return std::nullopt;
        return Block(_text.substr(at->first, at->second));
    };
    if (!_index) return search();
    const BlockIndex::Slot* slot = _index->find(key);
    if (!slot) {
        // A key with a bracket is never one marker; the plain search gives the answer such a key has
        // always had.
        for (const char c : key)
            if (c == '[' || c == ']') return search();
        return std::nullopt;
    }
    const uint32_t id = slot->id;
    const auto& markers = _index->_markers;
    uint32_t first = _endMarker, second = _endMarker;
    if (_endMarker - _firstMarker <= 64) {
        // A record holds a few markers: look at each.
        for (uint32_t i = _firstMarker; i < _endMarker; ++i) {
            if (markers[i].key != id) continue;
            if (first == _endMarker) {
                first = i;
            } else {
                second = i;
                break;
            }
        }
        if (second == _endMarker) return std::nullopt;
    } else {
        // The key's markers in text order: the first two inside this block.
        const uint32_t* begin = _index->_byKey.data() + _index->_byKeyStart[id];
        const uint32_t* end = _index->_byKey.data() + _index->_byKeyStart[id + 1];
        const uint32_t* at = _firstMarker == 0 ? begin : std::lower_bound(begin, end, _firstMarker);
        if (end - at < 2 || at[1] >= _endMarker) return std::nullopt;
        first = at[0];
        second = at[1];
    }
    const size_t start = markers[first].open + key.size() + 2;
    const std::string_view text = _index->_text.substr(start, markers[second].open - start);
    return Block(text, _index, first + 1, second);
}

bool StringExtension::HasBlock(std::string_view text, std::string_view key) {
    return GetBlock(text, key).has_value();
}

std::vector<std::string> StringExtension::Split(std::string_view text, std::string_view sep) {
    std::vector<std::string> out;
    if (sep.empty()) {
        out.emplace_back(text);
        return out;
    }
    size_t pos = 0;
    while (true) {
        const size_t next = text.find(sep, pos);
        if (next == std::string_view::npos) {
            out.emplace_back(text.substr(pos));
            return out;
        }
        out.emplace_back(text.substr(pos, next - pos));
        pos = next + sep.size();
    }
}

std::string_view StringExtension::Trim(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    // Most values have nothing to trim.
    if (!text.empty() && !isSpace(text.front()) && !isSpace(text.back())) return text;
    const char* ws = " \t\r\n\v\f";
    const size_t b = text.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    const size_t e = text.find_last_not_of(ws);
    return text.substr(b, e - b + 1);
}

namespace {
// The value and true, or false when the text is no such number. A plain result rather than an optional:
// this runs for every number of a save.
template <typename T>
bool parseInteger(std::string_view text, T& out) {
    // Nearly every saved number is a few digits, perhaps after a minus sign: read those directly.
    if (!text.empty() && text.size() <= 9) {
        const size_t first = text[0] == '-' ? 1 : 0;
        T value = 0;
        size_t i = first;
        for (; i < text.size(); ++i) {
            const unsigned digit = unsigned(static_cast<unsigned char>(text[i])) - '0';
            if (digit > 9) break;
            value = T(value * 10 + T(digit));
        }
        if (i == text.size() && i > first) {
            out = first ? T(-value) : value;
            return true;
        }
    }
    std::string_view t = StringExtension::Trim(text);
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        // "+-5" is not a number.
        if (!t.empty() && t.front() == '-') return false;
    }
    if (t.empty()) return false;
    T value{};
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || ptr != t.data() + t.size()) return false;
    out = value;
    return true;
}

template <typename T>
std::optional<T> parseInteger(std::string_view text) {
    T value{};
    if (!parseInteger(text, value)) return std::nullopt;
    return value;
}

template <typename T>
std::optional<T> parseDecimal(std::string_view text) {
    std::string_view t = StringExtension::Trim(text);
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (!t.empty() && t.front() == '-') return std::nullopt;
    }
    if (t.empty()) return std::nullopt;
    T value{};
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}
}  // namespace

std::optional<int32_t> StringExtension::StrictInt32(std::string_view text) { return parseInteger<int32_t>(text); }
std::optional<int64_t> StringExtension::StrictInt64(std::string_view text) { return parseInteger<int64_t>(text); }
int32_t StringExtension::LenientInt32(std::string_view text) { return StrictInt32(text).value_or(0); }
int64_t StringExtension::LenientInt64(std::string_view text) { return StrictInt64(text).value_or(0); }
std::optional<double> StringExtension::StrictDouble(std::string_view text) { return parseDecimal<double>(text); }
std::optional<float> StringExtension::StrictFloat(std::string_view text) { return parseDecimal<float>(text); }
double StringExtension::LenientDouble(std::string_view text) { return StrictDouble(text).value_or(0.0); }
float StringExtension::LenientFloat(std::string_view text) { return StrictFloat(text).value_or(0.0f); }

namespace {

// Reads the key's number into out. An absent key fails when required and leaves out alone
// otherwise; a value that does not parse always fails.
template <typename T>
bool readBlockNumber(const Block& block, std::string_view key, T& out, bool required) {
    const auto text = block.Get(key);
    if (!text) return !required;
    return parseInteger(text->text(), out);
}

}  // namespace

bool StringExtension::ReadRequiredInt32(const Block& block, std::string_view key, int32_t& out) {
    return readBlockNumber(block, key, out, true);
}

bool StringExtension::ReadRequiredInt64(const Block& block, std::string_view key, int64_t& out) {
    return readBlockNumber(block, key, out, true);
}

bool StringExtension::ReadOptionalInt32(const Block& block, std::string_view key, int32_t& out) {
    return readBlockNumber(block, key, out, false);
}

bool StringExtension::ReadOptionalInt64(const Block& block, std::string_view key, int64_t& out) {
    return readBlockNumber(block, key, out, false);
}

int32_t StringExtension::LenientBlockInt32(const Block& block, std::string_view key) {
    const auto text = block.Get(key);
    return text ? LenientInt32(text->text()) : 0;
}

bool StringExtension::IsBlockSafe(std::string_view text) {
    return text.find_first_of("[],|") == std::string_view::npos;
}
