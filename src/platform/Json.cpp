/*
 * Wraps nlohmann::json so that callers get statuses and null values instead of exceptions. Each
 * Json owns a whole value of its own: reading a member or element copies it out, and set and push
 * copy a value in. The typed reads, whether of a member or of the value itself, share one set of
 * read functions, so both judge types alike.
 */
#include "platform/Json.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace platform {

// Defined here so that the header needs no nlohmann include.
struct Json::Impl {
    nlohmann::json j;
};

namespace {

template <typename T>
JsonField<T> wrong() {
    return {JsonStatus::WrongType, T{}};
}

JsonField<std::string> readString(const nlohmann::json& j) {
    if (!j.is_string()) return wrong<std::string>();
    return {JsonStatus::Ok, j.get_ref<const std::string&>()};
}

JsonField<int64_t> readInt(const nlohmann::json& j) {
    if (j.is_number_integer()) {
        // Anything above INT64_MAX would turn negative in the conversion: 9223372036854775808 is
        // reported as WrongType.
        if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(INT64_MAX)) return wrong<int64_t>();
        return {JsonStatus::Ok, j.get<int64_t>()};
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // A whole number written as a float still counts: 3.0 and 1e3 give 3 and 1000, while 3.5
        // is WrongType. The limits lie just inside the int64_t range (about 9.223e18), because
        // converting a double outside it is undefined.
        if (std::isfinite(d) && d == std::floor(d) && d >= -9.2e18 && d <= 9.2e18)
            return {JsonStatus::Ok, int64_t(d)};
    }
    return wrong<int64_t>();
}

// Takes integers too; those beyond 2^53 may be rounded, so large ids belong in readInt.
JsonField<double> readNumber(const nlohmann::json& j) {
    if (!j.is_number()) return wrong<double>();
    return {JsonStatus::Ok, j.get<double>()};
}

JsonField<bool> readBool(const nlohmann::json& j) {
    if (!j.is_boolean()) return wrong<bool>();
    return {JsonStatus::Ok, j.get<bool>()};
}

}  // namespace

Json::Json() : _impl(std::make_unique<Impl>()) {}
Json::~Json() = default;
Json::Json(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
Json::Json(const Json& o) : _impl(std::make_unique<Impl>(*o._impl)) {}
Json& Json::operator=(const Json& o) {
    if (this != &o) *_impl = *o._impl;
    return *this;
}
// The source gets a fresh null value, because the methods use _impl without checking it.
Json::Json(Json&& o) noexcept : _impl(std::move(o._impl)) { o._impl = std::make_unique<Impl>(); }
Json& Json::operator=(Json&& o) noexcept {
    // The source ends up with this object's former value, not with null.
    std::swap(_impl, o._impl);
    return *this;
}

std::optional<Json> Json::parse(const std::string& text) {
    // With exceptions off, a syntax error comes back as a discarded value, which the next line
    // turns into an empty optional.
    auto j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) return std::nullopt;
    return Json(std::make_unique<Impl>(Impl{std::move(j)}));
}

Json Json::object() { return Json(std::make_unique<Impl>(Impl{nlohmann::json::object()})); }
Json Json::array() { return Json(std::make_unique<Impl>(Impl{nlohmann::json::array()})); }
Json Json::fromString(const std::string& s) { return Json(std::make_unique<Impl>(Impl{s})); }
Json Json::fromNumber(double d) { return Json(std::make_unique<Impl>(Impl{d})); }
// Kept as an integer: 5 is dumped as 5, where fromNumber(5) gives 5.0.
Json Json::fromInt(int64_t i) { return Json(std::make_unique<Impl>(Impl{i})); }
Json Json::fromBool(bool b) { return Json(std::make_unique<Impl>(Impl{b})); }

Json::Type Json::type() const {
    switch (_impl->j.type()) {
        case nlohmann::json::value_t::boolean:
            return Type::Bool;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return Type::Number;
        case nlohmann::json::value_t::string:
            return Type::String;
        case nlohmann::json::value_t::array:
            return Type::Array;
        case nlohmann::json::value_t::object:
            return Type::Object;
        default:
            return Type::Null;
    }
}

bool Json::has(const std::string& key) const { return _impl->j.is_object() && _impl->j.contains(key); }

// The result is a deep copy. To alter a nested member, change the copy and set it back under its
// key.
Json Json::operator[](const std::string& key) const {
    if (!_impl->j.is_object()) return {};
    auto it = _impl->j.find(key);
    if (it == _impl->j.end()) return {};
    return Json(std::make_unique<Impl>(Impl{*it}));
}

std::vector<std::string> Json::keys() const {
    std::vector<std::string> out;
    // The library keeps members sorted by key, so this is not the order of the parsed text.
    if (_impl->j.is_object())
        for (auto it = _impl->j.begin(); it != _impl->j.end(); ++it) out.push_back(it.key());
    return out;
}

std::map<std::string, Json> Json::members() const {
    std::map<std::string, Json> out;
    if (_impl->j.is_object())
        for (auto it = _impl->j.begin(); it != _impl->j.end(); ++it)
            out.emplace(it.key(), Json(std::make_unique<Impl>(Impl{it.value()})));
    return out;
}

namespace {
// Shared lookup for the typed getters. A value that is no object reports Absent, the same as a
// missing key; a member that is present but null goes to the reader and comes out as WrongType.
template <typename F>
auto readMember(const nlohmann::json& j, const std::string& key, F read) -> decltype(read(j)) {
    if (!j.is_object()) return {JsonStatus::Absent, {}};
    auto it = j.find(key);
    if (it == j.end()) return {JsonStatus::Absent, {}};
    return read(*it);
}
}  // namespace

JsonField<std::string> Json::getString(const std::string& key) const {
    return readMember(_impl->j, key, readString);
}
const char* Json::getStrings(std::initializer_list<TextMember> members) const {
    for (const auto& m : members) {
        const auto v = getString(m.key);
        // Members before the failing one have been written by now, while its own place and the
        // later ones keep what they held. With a and c as text and b as a number, a is filled and
        // "b" returned.
        if (v.status == JsonStatus::WrongType) return m.key;
        *m.out = v.valueOr("");
    }
    return nullptr;
}
JsonField<int64_t> Json::getInt(const std::string& key) const { return readMember(_impl->j, key, readInt); }
JsonField<double> Json::getNumber(const std::string& key) const {
    return readMember(_impl->j, key, readNumber);
}
JsonField<bool> Json::getBool(const std::string& key) const { return readMember(_impl->j, key, readBool); }

// Checks has first, since operator[] gives null both for a missing member and for one that holds
// null; only the first is Absent.
JsonField<Json> Json::getObject(const std::string& key) const {
    if (!has(key)) return {JsonStatus::Absent, {}};
    Json v = (*this)[key];
    if (!v.isObject()) return {JsonStatus::WrongType, {}};
    return {JsonStatus::Ok, std::move(v)};
}

JsonField<Json> Json::getArray(const std::string& key) const {
    if (!has(key)) return {JsonStatus::Absent, {}};
    Json v = (*this)[key];
    if (!v.isArray()) return {JsonStatus::WrongType, {}};
    return {JsonStatus::Ok, std::move(v)};
}

void Json::set(const std::string& key, const Json& value) {
    // A default-constructed Json can thus be filled directly. On an array, text, number or bool
    // the call does nothing.
    if (_impl->j.is_null()) _impl->j = nlohmann::json::object();
    if (_impl->j.is_object()) _impl->j[key] = value._impl->j;
}

size_t Json::size() const { return _impl->j.is_array() || _impl->j.is_object() ? _impl->j.size() : 0; }

Json Json::operator[](size_t index) const {
    // The range check comes first because the library leaves an index past the end of a const
    // array undefined.
    if (!_impl->j.is_array() || index >= _impl->j.size()) return {};
    return Json(std::make_unique<Impl>(Impl{_impl->j[index]}));
}

// Copies each element; anything but an array gives an empty list.
std::vector<Json> Json::elements() const {
    std::vector<Json> out;
    if (_impl->j.is_array())
        for (const auto& e : _impl->j) out.push_back(Json(std::make_unique<Impl>(Impl{e})));
    return out;
}

void Json::push(const Json& value) {
    // As in set, only null is converted; pushing to an object or a scalar changes nothing.
    if (_impl->j.is_null()) _impl->j = nlohmann::json::array();
    if (_impl->j.is_array()) _impl->j.push_back(value._impl->j);
}

// These reads never report Absent: a null value is WrongType here.
JsonField<std::string> Json::asString() const { return readString(_impl->j); }
JsonField<int64_t> Json::asInt() const { return readInt(_impl->j); }
JsonField<double> Json::asNumber() const { return readNumber(_impl->j); }
JsonField<bool> Json::asBool() const { return readBool(_impl->j); }

std::string Json::dump() const {
    // Invalid UTF-8 in a string is replaced rather than thrown over.
    return _impl->j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace platform
