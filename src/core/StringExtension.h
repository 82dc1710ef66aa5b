#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Block;

// Every "[key]" marker of a save text, found in one pass: a block at any depth of the text is then a
// lookup instead of a search of its text, and nested blocks are views, never copies. Answers exactly as
// StringExtension::GetBlock does on the same text. The text must outlive the index.
class BlockIndex {
public:
    explicit BlockIndex(std::string_view text);
    BlockIndex(const BlockIndex&) = delete;
    BlockIndex& operator=(const BlockIndex&) = delete;

    std::optional<std::string_view> Get(std::string_view key) const;
    bool Has(std::string_view key) const { return Get(key).has_value(); }
    std::string_view text() const { return _text; }
    // The whole text as a block whose nested blocks are looked up here.
    Block root() const;
    // Texts shorter than this are searched per key instead of indexed.
    static constexpr size_t SearchBelow = 512;

private:
    friend class Block;
    // A marker is a '[' whose next bracket is a ']'; what lies between is its key.
    struct Marker {
        uint32_t open;           // where its '[' stands
        uint32_t key;            // the id of its key
        uint32_t afterPrevious;  // 1 + the place of the key's marker before, 0 if none
        uint32_t next;           // the place of the key's next marker, None if none
    };
    static constexpr uint32_t None = UINT32_MAX;
    // An open-addressed table of the distinct keys: no allocation per key, a cheap hash for short keys.
    struct Slot {
        const char* key = nullptr;  // null: empty slot
        uint32_t keyLength = 0;
        uint32_t id = 0;
        uint64_t word = 0;  // the key's first eight bytes
        bool holds(std::string_view key, uint64_t word) const;
    };
    uint32_t intern(std::string_view key, uint64_t word);
    void sizeTable(size_t slots);
    const Slot* find(std::string_view key) const;
    std::string_view _text;
    bool _indexed = false;
    std::vector<Slot> _slots;
    int _shift = 64;  // a hash's top bits pick its slot
    uint32_t _keys = 0;
    std::unique_ptr<Marker[]> _markers;  // in text order
    uint32_t _markerCount = 0;
    std::vector<uint32_t> _firstOfKey;  // each key's first marker
    std::vector<uint32_t> _lastOfKey;   // while indexing: each key's latest marker
    // Made only when a lookup would walk far along a key's chain: the markers of each key in text order,
    // as places in _markers: key id k's are _byKey[_byKeyStart[k], _byKeyStart[k + 1]).
    void group() const;
    mutable bool _grouped = false;
    mutable std::vector<uint32_t> _byKeyStart;
    mutable std::unique_ptr<uint32_t[]> _byKey;
};

// A block of a save text: its own text, and the index of the whole text it was found in, if any. With an
// index its blocks are looked up there; without one its text is searched per key. A view: the text and
// the index must outlive it. A lookup moves the block's hint (and may group the index's markers), so a
// block and its index are read by one thread at a time.
class Block {
public:
    // A text of its own, searched per key. Texts convert implicitly so that a record can be read from
    // a literal or a string.
    Block(std::string_view text) : _text(text) {}
    Block(const std::string& text) : _text(text) {}
    Block(const char* text) : _text(text) {}
    Block(const BlockIndex& index);

    // The block between the first two "[key]" of this text; none when the marker occurs fewer than twice.
    std::optional<Block> Get(std::string_view key) const;
    bool Has(std::string_view key) const { return Get(key).has_value(); }
    std::string_view text() const { return _text; }
    std::string str() const { return std::string(_text); }
    // At most this many of n records, each at least "[k][k]" long, can stand in this block: room to
    // reserve for a count read from the block itself.
    size_t RoomFor(int32_t n) const { return n <= 0 ? 0 : std::min(size_t(n), _text.size() / 6); }

private:
    // Get's answer by searching: the text, or the key's markers inside this block.
    [[gnu::noinline]] std::optional<Block> find(std::string_view key) const;
    Block(std::string_view text, const BlockIndex* index, uint32_t firstMarker, uint32_t endMarker)
        : _text(text), _index(index), _firstMarker(firstMarker), _endMarker(endMarker), _hint(firstMarker) {}
    std::string_view _text;
    const BlockIndex* _index = nullptr;  // only when the text is indexed
    // The markers lying inside this block: the index's _markers[_firstMarker, _endMarker).
    uint32_t _firstMarker = 0, _endMarker = 0;
    // Where the next lookup looks first: a record's fields are read in the order they were written,
    // so the field after the one read last is usually the one asked for next.
    mutable uint32_t _hint = 0;
};

// Readers of the tagged-block save text and the invariant number parsers used by every record.
class StringExtension {
public:
    // The text between the first two occurrences of "[key]", wherever they stand; none when the
    // marker occurs fewer than twice. "[lic1]" never matches inside "[lic10]".
    static std::optional<std::string> GetBlock(std::string_view text, std::string_view key);
    static bool HasBlock(std::string_view text, std::string_view key);

    // Splits at every occurrence of sep, keeping empty pieces.
    static std::vector<std::string> Split(std::string_view text, std::string_view sep);

    // Strict: a decimal integer, optional sign, optional surrounding white space, that fits the type.
    static std::optional<int32_t> StrictInt32(std::string_view text);
    static std::optional<int64_t> StrictInt64(std::string_view text);
    // Lenient: the strict value, or 0 when malformed.
    static int32_t LenientInt32(std::string_view text);
    static int64_t LenientInt64(std::string_view text);
    // Decimal numbers with a '.' decimal point whatever the locale.
    static std::optional<double> StrictDouble(std::string_view text);
    static std::optional<float> StrictFloat(std::string_view text);
    static double LenientDouble(std::string_view text);
    static float LenientFloat(std::string_view text);

    // Block-field readers; false means the whole read fails.
    // Required: absent or malformed fails.
    static bool ReadRequiredInt32(const Block& block, std::string_view key, int32_t& out);
    static bool ReadRequiredInt64(const Block& block, std::string_view key, int64_t& out);
    // Optional: absent leaves out untouched and succeeds; present and malformed fails.
    static bool ReadOptionalInt32(const Block& block, std::string_view key, int32_t& out);
    static bool ReadOptionalInt64(const Block& block, std::string_view key, int64_t& out);
    // Lenient field: absent or malformed gives 0.
    static int32_t LenientBlockInt32(const Block& block, std::string_view key);

    static std::string_view Trim(std::string_view text);
    // True when the text holds none of the save text's separators ("[", "]", ",", "|").
    static bool IsBlockSafe(std::string_view text);
};
