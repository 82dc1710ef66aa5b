#pragma once
#include <cstdint>
#include <string>

namespace platform {

// Key-value store of the player's settings and the save. Every write is durable when it returns.
class Preferences {
public:
    virtual ~Preferences() = default;
    virtual bool hasKey(const std::string& key) const = 0;
    virtual int getInt(const std::string& key, int def = 0) const = 0;
    virtual float getFloat(const std::string& key, float def = 0.0f) const = 0;
    virtual std::string getString(const std::string& key, const std::string& def = "") const = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual void setFloat(const std::string& key, float value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual void deleteKey(const std::string& key) = 0;
    virtual void flush() = 0;
};

}  // namespace platform
