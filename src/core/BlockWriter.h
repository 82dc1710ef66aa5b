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
class BlockWriter {
public:
    BlockWriter() = default;
    explicit BlockWriter(size_t reserve) { _out.reserve(reserve); }

    void field(std::string_view key, std::string_view value) {
        open(key);
        _out.append(value);
        close(key);
    }
    void field(std::string_view key, const char* value) { field(key, std::string_view(value ? value : "")); }
    void field(std::string_view key, const std::string& value) { field(key, std::string_view(value)); }
    // None writes the empty value.
    void field(std::string_view key, const std::optional<std::string>& value) {
        field(key, value ? std::string_view(*value) : std::string_view());
    }
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    void field(std::string_view key, T value) {
        open(key);
        number(value);
        close(key);
    }
    // Shortest text that reads back to the same value, '.' as the decimal point, never an exponent.
    void field(std::string_view key, double value);
    void field(std::string_view key, float value);

    // The marker that opens or closes a nested block; an indexed key ("c0", "c1", ...) as its prefix
    // and index, written without building the key.
    void open(std::string_view key) {
        _out += '[';
        _out.append(key);
        _out += ']';
    }
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    void open(std::string_view prefix, T index) {
        _out += '[';
        _out.append(prefix);
        number(index);
        _out += ']';
    }
    void close(std::string_view key) { open(key); }
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    void close(std::string_view prefix, T index) {
        open(prefix, index);
    }

    // Untagged text inside a field: the pieces of a comma-separated list.
    void text(std::string_view value) { _out.append(value); }
    void text(char c) { _out += c; }
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    void number(T value) {
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, value);
        _out.append(buf, size_t(res.ptr - buf));
    }

    size_t size() const { return _out.size(); }
    const std::string& str() const { return _out; }
    std::string take() && { return std::move(_out); }

private:
    std::string _out;
};
