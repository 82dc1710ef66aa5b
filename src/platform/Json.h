#pragma once
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// How a typed read of a JSON field came out: an absent field, a present one of another type, or a value.
enum class JsonStatus { Ok, Absent, WrongType };

template <typename T>
struct JsonField {
    JsonStatus status = JsonStatus::Absent;
    T value{};
    bool ok() const { return status == JsonStatus::Ok; }
    bool absent() const { return status == JsonStatus::Absent; }
    const T& valueOr(const T& def) const { return ok() ? value : def; }
};

// A JSON value. Nothing here throws: parsing reports failure as an empty optional, reads report
// their status, and a missing member or index gives a null value.
class Json {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    Json();  // null
    ~Json();
    Json(const Json&);
    Json& operator=(const Json&);
    Json(Json&&) noexcept;
    Json& operator=(Json&&) noexcept;

    static std::optional<Json> parse(const std::string& text);
    static Json object();
    static Json array();
    static Json fromString(const std::string& s);
    static Json fromNumber(double d);
    static Json fromInt(int64_t i);
    static Json fromBool(bool b);

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isObject() const { return type() == Type::Object; }
    bool isArray() const { return type() == Type::Array; }

    // Objects.
    bool has(const std::string& key) const;
    Json operator[](const std::string& key) const;  // null when absent or not an object
    std::vector<std::string> keys() const;
    std::map<std::string, Json> members() const;
    JsonField<std::string> getString(const std::string& key) const;
    // Text members read into their places, an absent one as "". Stops at the first member of another
    // type and gives its key; none when all were read.
    struct TextMember {
        const char* key;
        std::string* out;
    };
    const char* getStrings(std::initializer_list<TextMember> members) const;
    JsonField<int64_t> getInt(const std::string& key) const;  // whole numbers only
    JsonField<double> getNumber(const std::string& key) const;
    JsonField<bool> getBool(const std::string& key) const;
    JsonField<Json> getObject(const std::string& key) const;
    JsonField<Json> getArray(const std::string& key) const;
    void set(const std::string& key, const Json& value);  // turns a null into an object

    // Arrays.
    size_t size() const;                  // elements of an array, members of an object, else 0
    Json operator[](size_t index) const;  // null when out of range or not an array
    std::vector<Json> elements() const;
    void push(const Json& value);  // turns a null into an array

    // This value itself.
    JsonField<std::string> asString() const;
    JsonField<int64_t> asInt() const;
    JsonField<double> asNumber() const;
    JsonField<bool> asBool() const;

    std::string dump() const;

private:
    struct Impl;
    explicit Json(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace platform
