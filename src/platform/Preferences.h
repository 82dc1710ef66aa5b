#pragma once
#include <cstdint>
#include <string>

namespace platform {

// Key-value store of the player's settings and the save. Reads see every write at once; the desktop
// store puts writes on disk in the order they were made, away from the frame, and flush waits until
// they are all there (leaving and quitting call it).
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

    // Copies what is stored under key, whatever its type, exactly as kept to newKey and reads the copy
    // back. False when key holds nothing or the copy is not the same; newKey then holds nothing new.
    virtual bool copyKey(const std::string& key, const std::string& newKey) = 0;

    // Why writes cannot be made just now ("the disk is full"), empty while the store is fine. A write
    // that fails is kept in memory, so reads still see it, until retryWrites gets it stored.
    virtual std::string writeProblem() const { return {}; }
    // Has the kept writes tried again, without the frame waiting; true when nothing is left unwritten.
    virtual bool retryWrites() { return true; }

    // False while what is stored cannot be read yet: another program held the store when the game
    // opened it. Reads then give nothing, which does not mean that nothing is stored.
    virtual bool readable() const { return true; }
    // Tries again to read a store that was not readable, waiting only briefly; true once it is.
    virtual bool tryToRead() { return true; }
};

}  // namespace platform
