#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class StringExtension;

// Every "[key]" marker of a text found in one pass, so reading many blocks of one text costs a lookup
// each instead of a search of the whole text. Answers exactly as StringExtension::GetBlock does, as
// views into the text, which must outlive the index.
class BlockIndex {
public:
    explicit BlockIndex(std::string_view text);
    std::optional<std::string_view> Get(std::string_view key) const;
    bool Has(std::string_view key) const { return Get(key).has_value(); }
    std::string_view text() const { return _text; }
    // Texts shorter than this are searched per key instead of indexed.
    static constexpr size_t SearchBelow = 512;

private:
    // An open-addressed table of the keys seen: no allocation per key, a cheap hash for short keys.
    struct Slot {
        const char* key = nullptr;  // null: empty slot
        size_t keyLength = 0;
        size_t contentStart = 0;  // just past the first marker
        size_t secondMarker = std::string_view::npos;
    };
    Slot& slotFor(std::string_view key);
    const Slot* find(std::string_view key) const;
    std::string_view _text;
    bool _indexed = false;
    std::vector<Slot> _slots;
    size_t _used = 0;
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
    static bool ReadRequiredInt32(std::string_view block, std::string_view key, int32_t& out);
    static bool ReadRequiredInt64(std::string_view block, std::string_view key, int64_t& out);
    // Optional: absent leaves out untouched and succeeds; present and malformed fails.
    static bool ReadOptionalInt32(std::string_view block, std::string_view key, int32_t& out);
    static bool ReadOptionalInt64(std::string_view block, std::string_view key, int64_t& out);
    // Lenient field: absent or malformed gives 0.
    static int32_t LenientBlockInt32(std::string_view block, std::string_view key);
    // The same, from a text already indexed.
    static bool ReadRequiredInt32(const BlockIndex& block, std::string_view key, int32_t& out);
    static bool ReadRequiredInt64(const BlockIndex& block, std::string_view key, int64_t& out);
    static bool ReadOptionalInt32(const BlockIndex& block, std::string_view key, int32_t& out);
    static bool ReadOptionalInt64(const BlockIndex& block, std::string_view key, int64_t& out);
    static int32_t LenientBlockInt32(const BlockIndex& block, std::string_view key);

    static std::string_view Trim(std::string_view text);
    // True when the text holds none of the save text's separators ("[", "]", ",", "|").
    static bool IsBlockSafe(std::string_view text);
};
