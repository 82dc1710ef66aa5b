#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/model/RVFriend.h"

class RVTrainInfo;
namespace platform {
class PersistentObject;
}

// Region licences in the order they were bought, each mapped to true; "Europe" is always there.
class RVLicences {
public:
    using Entry = std::pair<std::string, bool>;

    bool has(const std::string& region) const;
    // Adds the region (mapped to value) when absent, otherwise updates its value.
    void set(const std::string& region, bool value = true);
    size_t count() const { return _entries.size(); }
    const std::vector<Entry>& entries() const { return _entries; }
    void clear() { _entries.clear(); }
    bool operator==(const RVLicences&) const = default;

private:
    std::vector<Entry> _entries;
};

// The player: balances, trains, licences and the class-level state that outlives a reload.
class RVPlayer {
public:
    using TrainList = std::vector<std::shared_ptr<RVTrainInfo>>;

    static constexpr const char* SaveKey = "RVBLOCK";
    static constexpr const char* NewGameResource = "Text/defblock";
    static constexpr const char* KestrelworksCode = "1";
    // The most the lost-and-found holds.
    static constexpr int maxLFBux = 2000;
    static constexpr int maxLFPieces = 10;

    // The player the class-level properties read and write; the root sets it when it makes a model
    // current and clears it when the model goes.
    static inline RVPlayer* currentPlayer = nullptr;

    // The tutorial's progress is kept by its overlay in the interface kit. The root lends it to the
    // save block; without it (the model alone) there is no tutorial field and saving is always allowed.
    struct TutorialLink {
        std::function<bool(const std::string&)> read;   // false: the field does not read
        std::function<bool(const std::string&)> check;  // the field reads; nothing changes
        std::function<std::string()> write;
        std::function<void()> completeAll;
        std::function<bool()> saveAllowed;
    };
    static inline TutorialLink tutorial;
    // The ids of what the services granted ("PGI", "PGG") are kept in the save; the log is the services'.
    // adopt gets the two fields of a block that read (none when absent); write gives them back.
    struct GrantsLink {
        std::function<void(const std::optional<std::string>& items, const std::optional<std::string>& gifts)>
            adopt;
        std::function<std::pair<std::string, std::string>()> write;
    };
    static inline GrantsLink grants;

    // A player with the new-object values; nothing is read.
    RVPlayer();
    ~RVPlayer();

    // The player read from providedBlock, else from the stored save, else from the new-game block.
    // None when that block does not read; then nothing current has changed.
    static std::unique_ptr<RVPlayer> Create(const std::optional<std::string>& providedBlock);
    // The player read from this block; none when it does not read.
    static std::unique_ptr<RVPlayer> Create(const std::string& block);
    // The text Create reads when given none: the stored save, or the new-game block.
    static std::optional<std::string> StoredBlock();

    // Reads a whole save block into this player and the class-level state. Either everything it
    // holds is adopted, or (false) nothing changes anywhere. With adopt false the block is only
    // checked: nothing changes either way.
    bool FromBlock(const std::string& block, bool adopt = true);
    static std::string ToBlockStr();

    // Per-player fields.
    TrainList _trains;
    RVLicences _licenses;
    int32_t _coins = 0;
    int32_t _bux = 0;
    int32_t viewingTrain = 0;
    int32_t _level = 1;
    int64_t _xp = 0;
    std::optional<std::string> _giftID;

    // Class-level state (one copy for the run; a reload refills only what the block holds).
    static inline std::vector<RVFriend> friends;
    static inline bool isVip = false;
    static inline int32_t lfBux = 0;
    static inline std::vector<int32_t> lfParts;
    static inline int64_t nextProgCycleTime = 0;
    static inline int64_t curProgCycle = 0;
    static inline int64_t curProgRewIndex = 0;
    static inline int64_t nextFreeBuxTime = 0;
    static inline int64_t jobBoostEnd = 0;

    // Sync identity. Values from outside that hold a separator of the save text ("[", "]", ",", "|")
    // are refused (false) and the old value stays.
    static const std::optional<std::string>& playerID() { return _playerID; }
    static const std::optional<std::string>& playerSalt() { return _playerSalt; }
    static const std::optional<std::string>& playerEmail() { return _playerEmail; }
    static bool setPlayerID(const std::optional<std::string>& value);
    static bool setPlayerSalt(const std::optional<std::string>& value);
    static bool setPlayerEmail(const std::optional<std::string>& value);
    static inline bool playerRegistered = false;

    // Properties of the current player (currentPlayer).
    static TrainList& trains();
    static RVLicences& licences();
    static int32_t coins();
    static void setCoins(int32_t value);
    static int32_t bux();
    static void setBux(int32_t value);
    static int32_t level();
    static void setLevel(int32_t value);
    static int64_t xp();
    static void setXp(int64_t value);
    static const std::optional<std::string>& giftID();
    static bool setGiftID(const std::optional<std::string>& value);

    // Experience total at which lvl is reached, in 64 bits so that high levels do not wrap.
    static int64_t xpToLevel(int32_t lvl);
    static void levelUpgrade();

    static std::shared_ptr<RVTrainInfo> TrainInfoWithId(int32_t id);
    static std::shared_ptr<RVTrainInfo> trainInfo(int32_t trainID) { return TrainInfoWithId(trainID); }

    static bool codeExistsInFriends(const std::string& code);
    // False (nothing renamed) when the name could break the save text.
    static bool RenameFriend(const std::string& code, const std::string& name);
    static void DeleteFriend(const std::string& code);
    static std::string FriendName(const std::string& code);

    static bool LostFoundFull();
    static bool LostFoundEmpty();
    static void ResetLostFound();
    static void addLostFoundPart();
    // Pays the lost-and-found out (its bux, one part of each engine it holds) and empties it.
    static void unlockLF();

    // The timed free gift: a VIP's bux, and the wait before the next one (5 minutes for a VIP, 3 hours
    // otherwise), in 100-ns ticks.
    static constexpr int32_t freeBuxAmt = 5;
    static int64_t ticksBetweenFreeBux();
    // The free bux when the gift is due at nowTicks (UTC): the next one is timed from then (true). Before it
    // is due nothing changes (false).
    static bool collectFreeBux(int64_t nowTicks);

    static void saveGame();
    void HandleGameReset();
    static void AttributionInit();

    // The attribution SDK's developer key: a setting, like the service salts, never written into the code.
    static inline std::string AttributionDevKey;
    static constexpr const char* AttributionCallbackName = "RVAttributionCallback";

private:
    static inline std::optional<std::string> _playerID;
    static inline std::optional<std::string> _playerSalt;
    static inline std::optional<std::string> _playerEmail;
    static inline platform::PersistentObject* _attribCallbackObj = nullptr;
};
