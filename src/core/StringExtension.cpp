#include "core/StringExtension.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>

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
constexpr bool littleEndian = std::endian::native == std::endian::little;

uint64_t load64(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

uint64_t load32(const char* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// Eight characters as a number, the first in the lowest byte, whatever the machine.
uint64_t load64le(const char* p) {
    if constexpr (littleEndian) return load64(p);
    uint64_t w = 0;
    for (int i = 0; i < 8; ++i) w |= uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    return w;
}

// Keys are a few characters long: their first eight bytes as one number (byte i in bits 8i, zero past
// the key's end) compare and hash at once. Reads only the key's own bytes.
[[gnu::always_inline]] inline uint64_t keyWord(std::string_view key) {
    const char* p = key.data();
    const size_t n = key.size();
    if constexpr (littleEndian) {
        if (n >= 8) return load64(p);
        // Two loads that overlap, or three bytes of which some are the same: no loop, no call.
        if (n >= 4) return load32(p) | load32(p + n - 4) << (8 * (n - 4));
        if (n == 0) return 0;
        const auto byte = [&](size_t i) { return uint64_t(static_cast<unsigned char>(p[i])) << (8 * i); };
        return byte(0) | byte(n / 2) | byte(n - 1);
    }
    uint64_t w = 0;
    for (size_t i = 0; i < std::min<size_t>(n, 8); ++i)
        w |= uint64_t(static_cast<unsigned char>(p[i])) << (8 * i);
    return w;
}

// The same number for a key of a text that runs on to limit: one load when eight bytes are there.
[[gnu::always_inline]] inline uint64_t keyWordIn(std::string_view key, const char* limit) {
    if constexpr (littleEndian) {
        if (limit - key.data() >= 8) {
            // The bytes of a key of n < 8 characters, all eight for a longer one.
            static constexpr uint64_t keep[9] = {0,           0xFF,         0xFFFF,         0xFFFFFF,
                                                 0xFFFFFFFF,  0xFFFFFFFFFF, 0xFFFFFFFFFFFF, 0xFFFFFFFFFFFFFF,
                                                 ~uint64_t(0)};
            return load64(key.data()) & keep[std::min<size_t>(key.size(), 8)];
        }
    }
    return keyWord(key);
}

// A multiplicative hash: its high bits pick the slot. A key of up to eight bytes hashes by its word alone.
uint64_t shortKeyHash(uint64_t word, size_t length) {
    return (word ^ (uint64_t(length) << 58)) * 0x9E3779B97F4A7C15ull;
}

uint64_t keyHash(std::string_view key, uint64_t word) {
    if (key.size() <= 8) return shortKeyHash(word, key.size());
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
    return word == w && keyLength == k.size() &&
           (k.size() <= 8 || sameKey(key + 8, k.data() + 8, k.size() - 8));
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

void BlockIndex::sizeTable(size_t slots) {
    std::vector<Slot> old(slots);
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

uint32_t BlockIndex::intern(std::string_view key, uint64_t word) {
    // At most half full, so that a probe rarely looks past its first slot or two.
    if ((_keys + 1) * 2 > _slots.size()) sizeTable(_slots.size() * 2);
    const size_t mask = _slots.size() - 1;
    for (size_t i = keyHash(key, word) >> _shift;; i = (i + 1) & mask) {
        Slot& s = _slots[i];
        if (!s.key) {
            s = Slot{key.data(), uint32_t(key.size()), _keys++, word};
            _lastOfKey.push_back(None);
            _firstOfKey.push_back(None);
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
    // A save holds about one distinct key per hundred characters (entry keys are numbered): room for
    // them from the start, so the table seldom grows.
    sizeTable(std::bit_ceil(std::clamp<size_t>(text.size() / 48, 256, size_t(1) << 20)));
    _lastOfKey.reserve(_slots.size() / 2);
    _firstOfKey.reserve(_slots.size() / 2);
    // Markers are written through a plain pointer; room is made once per eight characters, which hold
    // at most four of them. Keys hold no brackets, so every "[key]" is exactly one marker.
    size_t capacity = text.size() / 4 + 8;
    _markers = std::make_unique_for_overwrite<Marker[]>(capacity);
    Marker* out = _markers.get();
    Marker* room = out + capacity;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* open = nullptr;
    // The key of the marker before: a field's closing marker repeats it, and needs no lookup.
    const char* previous = nullptr;
    size_t previousLength = 0;
    uint64_t previousWord = 0;
    uint32_t previousId = 0;
    const auto bracket = [&](const char* q) {
        if (*q == '[') {
            open = q;
            return;
        }
        if (!open) return;
        const std::string_view key(open + 1, size_t(q - open - 1));
        const uint64_t word = keyWordIn(key, end);
        if (!previous || word != previousWord || key.size() != previousLength ||
            (key.size() > 8 && !sameKey(key.data() + 8, previous + 8, key.size() - 8))) {
            // Nearly every key is short and already known: found in its first slot without a call.
            const Slot* s = key.size() <= 8 ? &_slots[shortKeyHash(word, key.size()) >> _shift] : nullptr;
            previousId =
                s && s->key && s->word == word && s->keyLength == key.size() ? s->id : intern(key, word);
        }
        previous = key.data();
        previousLength = key.size();
        previousWord = word;
        // Each marker linked to its key's markers before and after it.
        const uint32_t place = uint32_t(out - _markers.get());
        const uint32_t last = _lastOfKey[previousId];
        *out++ = {uint32_t(open - begin), previousId, last == None ? 0 : last + 1, None};
        if (last == None)
            _firstOfKey[previousId] = place;
        else
            _markers[last].next = place;
        _lastOfKey[previousId] = place;
        open = nullptr;
    };
    const auto makeRoom = [&] {
        if (room - out >= 8) return;
        const size_t used = size_t(out - _markers.get());
        auto more = std::make_unique_for_overwrite<Marker[]>(capacity * 2);
        std::copy(_markers.get(), out, more.get());
        _markers = std::move(more);
        capacity *= 2;
        out = _markers.get() + used;
        room = _markers.get() + capacity;
    };
    // Eight characters at a time: the brackets among them found at once, then visited in order.
    const char* q = begin;
    for (; end - q >= 8; q += 8) {
        makeRoom();
        for (uint64_t hits = bracketBytes(load64le(q)); hits; hits &= hits - 1)
            bracket(q + std::countr_zero(hits) / 8);
    }
    makeRoom();
    for (; q < end; ++q)
        if (*q == '[' || *q == ']') bracket(q);
    _markerCount = uint32_t(out - _markers.get());
    _lastOfKey = {};
}

void BlockIndex::group() const {
    if (_grouped) return;
    _grouped = true;
    // The markers of each key in text order, one key after another: each key's chain laid out.
    _byKeyStart.assign(size_t(_keys) + 1, 0);
    const Marker* const all = _markers.get();
    for (uint32_t i = 0; i < _markerCount; ++i) ++_byKeyStart[all[i].key + 1];
    for (uint32_t k = 0; k < _keys; ++k) _byKeyStart[k + 1] += _byKeyStart[k];
    _byKey = std::make_unique_for_overwrite<uint32_t[]>(_markerCount);
    for (uint32_t k = 0; k < _keys; ++k) {
        uint32_t at = _byKeyStart[k];
        for (uint32_t m = _firstOfKey[k]; m != None; m = all[m].next) _byKey[at++] = m;
    }
}

std::optional<std::string_view> BlockIndex::Get(std::string_view key) const {
    const auto b = root().Get(key);
    if (!b) return std::nullopt;
    return b->text();
}

Block BlockIndex::root() const { return Block(*this); }

Block::Block(const BlockIndex& index)
    : _text(index.text()), _index(index._indexed ? &index : nullptr), _endMarker(index._markerCount) {}

std::optional<Block> Block::Get(std::string_view key) const {
    // Most lookups are a short key, known, standing where the field read last ended: answered here,
    // without the searches below.
    if (_index && key.size() <= 8) {
        const uint64_t word = keyWord(key);
        const BlockIndex::Slot& slot = _index->_slots[shortKeyHash(word, key.size()) >> _index->_shift];
        const BlockIndex::Marker* const markers = _index->_markers.get();
        const uint32_t first = _hint;
        if (slot.key && slot.word == word && slot.keyLength == key.size() && first < _endMarker &&
            markers[first].key == slot.id && markers[first].afterPrevious <= _firstMarker) {
            const uint32_t second = markers[first].next;
            if (second >= _endMarker) return std::nullopt;
            _hint = second + 1;
            const size_t start = markers[first].open + key.size() + 2;
            return Block(_index->_text.substr(start, markers[second].open - start), _index, first + 1,
                         second);
        }
    }
    return find(key);
}

std::optional<Block> Block::find(std::string_view key) const {
    const auto search = [&]() -> std::optional<Block> {
        const auto at = searchBlock(_text, key);
        if (!at) return std::nullopt;
        return Block(_text.substr(at->first, at->second));
    };
    if (!_index) return search();
    // Nearly every key looked up is short and stands in its first slot: found without a call.
    const BlockIndex::Slot* slot = nullptr;
    if (key.size() <= 8) {
        const uint64_t word = keyWord(key);
        const BlockIndex::Slot& first = _index->_slots[shortKeyHash(word, key.size()) >> _index->_shift];
        if (first.key && first.word == word && first.keyLength == key.size()) slot = &first;
    }
    if (!slot) slot = _index->find(key);
    if (!slot) {
        // A key with a bracket is never one marker; the plain search gives the answer such a key has
        // always had.
        for (const char c : key)
            if (c == '[' || c == ']') return search();
        return std::nullopt;
    }
    const uint32_t id = slot->id;
    const BlockIndex::Marker* const markers = _index->_markers.get();
    // The first of the key's markers inside this block, and the one after it.
    uint32_t first = _hint;
    if (first >= _endMarker || markers[first].key != id || markers[first].afterPrevious > _firstMarker) {
        // A record's fields stand near its start: look at its first markers one by one.
        first = BlockIndex::None;
        const uint32_t scanEnd = std::min(_endMarker, _firstMarker + 64);
        for (uint32_t i = _firstMarker; i < scanEnd; ++i)
            if (markers[i].key == id) {
                first = i;
                break;
            }
        if (first == BlockIndex::None && scanEnd < _endMarker) {
            // Further in: along the key's chain from its first marker in the text, a few steps at most.
            first = _index->_firstOfKey[id];
            for (int steps = 0; first < scanEnd && steps < 16; ++steps) first = markers[first].next;
            if (first < scanEnd) {
                // A key that stands many times before: the first past the scanned markers by a binary search.
                _index->group();
                const uint32_t* begin = _index->_byKey.get() + _index->_byKeyStart[id];
                const uint32_t* end = _index->_byKey.get() + _index->_byKeyStart[id + 1];
                const uint32_t* at = std::lower_bound(begin, end, scanEnd);
                first = at == end ? BlockIndex::None : *at;
            }
        }
        if (first >= _endMarker) return std::nullopt;
    }
    const uint32_t second = markers[first].next;
    if (second >= _endMarker) return std::nullopt;
    _hint = second + 1;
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

std::optional<int32_t> StringExtension::StrictInt32(std::string_view text) {
    return parseInteger<int32_t>(text);
}
std::optional<int64_t> StringExtension::StrictInt64(std::string_view text) {
    return parseInteger<int64_t>(text);
}
int32_t StringExtension::LenientInt32(std::string_view text) { return StrictInt32(text).value_or(0); }
int64_t StringExtension::LenientInt64(std::string_view text) { return StrictInt64(text).value_or(0); }
std::optional<double> StringExtension::StrictDouble(std::string_view text) {
    return parseDecimal<double>(text);
}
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
