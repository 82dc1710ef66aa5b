#pragma once
#include <charconv>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Builds save text in one growing buffer. A field is "[key]value[key]"; a nested block is opened with
// its "[key]", filled in place and closed with the same "[key]", so no record's text is ever built on
// its own and copied into its parent's. Values are written exactly as KWUtils::blockStr writes them.
// Each record's WriteBlock appends the text its ToBlock returns.
class BlockWriter {
public:
    BlockWriter() = default;
    // Room for that many characters before the buffer first grows.
    explicit BlockWriter(size_t reserve) { _buf.resize(reserve); }

    void field(std::string_view key, std::string_view value) {
        char* p = room(2 * key.size() + value.size() + 4);
        p = marker(p, key);
        p = copy(p, value);
        done(marker(p, key));
    }
    void field(std::string_view key, const char* value) { field(key, std::string_view(value ? value : "")); }
    void field(std::string_view key, const std::string& value) { field(key, std::string_view(value)); }
    // None writes the empty value.
    void field(std::string_view key, const std::optional<std::string>& value) {
        field(key, value ? std::string_view(*value) : std::string_view());
    }
    template <std::integral T>
    requires(!std::same_as<T, bool>) void field(std::string_view key, T value) {
        char* p = room(2 * key.size() + kDigits + 4);
        p = marker(p, key);
        p = std::to_chars(p, p + kDigits, value).ptr;
        done(marker(p, key));
    }
    // Shortest text that reads back to the same value, '.' as the decimal point, never an exponent.
    void field(std::string_view key, double value);
    void field(std::string_view key, float value);

    // The marker that opens or closes a nested block; an indexed key ("c0", "c1", ...) as its prefix
    // and index, written without building the key.
    void open(std::string_view key) { done(marker(room(key.size() + 2), key)); }
    template <std::integral T>
    requires(!std::same_as<T, bool>) void open(std::string_view prefix, T index) {
        char* p = room(prefix.size() + kDigits + 2);
        *p++ = '[';
        p = copy(p, prefix);
        p = std::to_chars(p, p + kDigits, index).ptr;
        *p++ = ']';
        done(p);
    }
    void close(std::string_view key) { open(key); }
    template <std::integral T>
    requires(!std::same_as<T, bool>) void close(std::string_view prefix, T index) { open(prefix, index); }

    // A counted list: "[countKey]n[countKey]", then each record inside "[prefix0]" .. "[prefix<n-1>]".
    template <typename List>
    void records(std::string_view countKey, std::string_view prefix, const List& list) {
        field(countKey, int(list.size()));
        for (size_t i = 0; i < list.size(); ++i) {
            open(prefix, i);
            list[i]->WriteBlock(*this);
            close(prefix, i);
        }
    }

    // Untagged text inside a field: the pieces of a comma-separated list.
    void text(std::string_view value) { done(copy(room(value.size()), value)); }
    void text(char c) {
        char* p = room(1);
        *p++ = c;
        done(p);
    }
    template <std::integral T>
    requires(!std::same_as<T, bool>) void number(T value) {
        char* p = room(kDigits);
        done(std::to_chars(p, p + kDigits, value).ptr);
    }

    size_t size() const { return _len; }
    std::string_view str() const { return {_buf.data(), _len}; }
    std::string take() && {
        _buf.resize(_len);
        _len = 0;
        return std::move(_buf);
    }

private:
    // The longest integer: 20 digits and a sign.
    static constexpr size_t kDigits = 24;

    // The buffer's whole length is room to write in; the text written is its first _len characters.
    std::string _buf;
    size_t _len = 0;

    // Where the next n characters go.
    char* room(size_t n) {
        if (_buf.size() - _len < n) grow(n);
        return _buf.data() + _len;
    }
    void grow(size_t n);
    void done(char* end) { _len = size_t(end - _buf.data()); }
    static char* copy(char* p, std::string_view s) {
        std::char_traits<char>::copy(p, s.data(), s.size());  // takes the empty view, whose data may be null
        return p + s.size();
    }
    static char* marker(char* p, std::string_view key) {
        *p++ = '[';
        p = copy(p, key);
        *p++ = ']';
        return p;
    }
};

// The text one writer gives on its own, as a record's ToBlock returns it.
template <typename Write>
std::string BlockText(Write&& write) {
    BlockWriter out;
    write(out);
    return std::move(out).take();
}
