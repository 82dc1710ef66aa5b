#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/Host.h"
#include "platform/Signal.h"
#include "platform/Web.h"

namespace platform {
class Json;
}

// Client of the maker's cloud-save service: the anonymous identity, the save version check and pull,
// the push of every stored save, and the registration requests the player starts.
class KWSync : public platform::PersistentObject {
public:
    static constexpr const char* ObjectName = "KW Sync";

    // The service's base address (https, no trailing "/") and salt are settings of the deployment,
    // never built into the program.
    static inline std::string _host;
    static inline std::string _ss;
    static inline std::string _gameID = "vk";
    static inline std::string _prefName = "RVBLOCK";
    static inline bool _syncEnabled = true;

    // How long the e-mail registration and the code verification may take, in seconds of real time.
    static constexpr double RegistrationBudget = 10;

    // A service without a base address is switched off: it sends nothing.
    static bool configured() { return !_host.empty(); }

    static inline KWSync* instance = nullptr;

    // (save block text, server save version): a verified save of another version than the one held.
    static inline platform::Signal<const std::optional<std::string>&, int> SignalNewSave;

    // Whether a pulled save opens as a game; the root sets it. Without it every pulled save is handed on.
    static inline std::function<bool(const std::string&)> saveOpens;
    // (preference key): a verified cloud save that does not open has been kept aside under that key. Its
    // version is held, so it is not pulled again, and nothing is pushed over the cloud copy until the
    // player has been asked (answerRefusedSave). Raised when it happens, and once a run after that while
    // the player has not answered.
    static inline platform::Signal<const std::string&> SignalSaveRefused;
    // The player's answer: replace pushes the local game over the cloud copy now; otherwise nothing is
    // pushed until the service holds a copy of another version.
    static void answerRefusedSave(bool replace);
    // Present while pushes are held over a refused copy: the key of the kept copy until the player has
    // answered, then the empty text.
    static std::string heldKey();
    static std::string refusedCopyKey();
    static bool pushHeld();

    using RegisterCallback = std::function<void(bool ok, bool newDevice)>;
    // (ok, player id, player salt, e-mail)
    using CodeCallback =
        std::function<void(bool, const std::optional<std::string>&, const std::optional<std::string>&,
                           const std::optional<std::string>&)>;
    using DetailsCallback = std::function<void(bool ok)>;

    static void startInstanceIfNeeded();
    // The host that carries the client may end before the program (tests): forget it then.
    ~KWSync() override {
        if (instance == this) instance = nullptr;
    }

    // Asks for a new anonymous identity when no player id is held (an empty one counts as held).
    static void getPlayerIDIfNeeded();
    // For a registered player: checks the service's save version and pulls a copy of another version.
    static void getSaveIfNeeded();
    // Hands the stored save to the native sync plug-in; nothing without a player id.
    static void pushToServer();
    // A pulled save's data back to save text; empty when the plug-in cannot be reached.
    static std::string decodeSave(const std::string& data);

    // The player starts these; a request that cannot start answers at once with failure.
    static void registerEmail(const std::string& email, const RegisterCallback& callback);
    static void registerCode(const std::string& code, const CodeCallback& callback);
    static void getUpdatePlayerDetails(const DetailsCallback& callback);
    static void switchRegisteredPlayer(const std::optional<std::string>& id,
                                       const std::optional<std::string>& salt,
                                       const std::optional<std::string>& email, bool registered,
                                       bool pullFromServer);
    // Verifies the details against their signature and applies them; false when nothing was applied
    // or the version could not be read.
    static bool updatePlayerDetails(const platform::Json& player, const std::string& salt);

    // MD5 of the text followed by the player salt and the service salt.
    static std::string genHash(const std::string& text);
    static void savePlayer();

    // True when the last e-mail registration or code verification was given up here before the service
    // answered: the mail may have been sent or the code used all the same.
    static bool answerUnknown() { return instance && instance->_answerUnknown; }

    // After taking over another registered identity, its cloud save is pulled before anything is pushed
    // under it; kept in the preferences until the service's copy has been looked at.
    static bool takeOverPending();
    static std::string takeOverKey();

    // The server save version this device holds (preference "KWSync_RVBLOCK_version"); 0 when none.
    static int saveVersion();
    static void setSaveVersion(int version);
    static std::string versionKey();

    // A signed 32-bit request salt in decimal, drawn from the unseeded source.
    static std::string drawSalt();
    // Path values joined with "/" and escaped one by one, so that no value adds a segment or a query.
    static std::string joinPath(const std::vector<std::string>& values);

    bool running() const { return _running; }
    const std::string& salt() const { return _salt; }

    // Tests: forget the client (its engine object stays with the host that holds it).
    static void Reset();

    std::string _salt;
    bool _running = false;
    bool _answerUnknown = false;

private:
    void regenSalt() { _salt = drawSalt(); }
    void getPlayerID();
    void checkForNewerSave();
    void getCurrentSave();
    void sendRegisterEmail(const std::string& email);
    void sendRegisterCode(const std::string& code);
    void _getUpdatePlayerDetails();
    // Waits RegistrationBudget seconds of real time for a registration request: past that it is cancelled,
    // the client is free again, the answer is unknown and outOfTime runs; otherwise onAnswer handles it.
    void awaitRegistration(const platform::WebRequestPtr& req, std::function<void()> outOfTime,
                           std::function<void(platform::WebRequest&)> onAnswer);
    void finishRegister(bool ok, bool newDevice);
    void finishCode(bool ok, const std::optional<std::string>& id, const std::optional<std::string>& salt,
                    const std::optional<std::string>& email);
    void finishDetails(bool ok);
    void endTakeOver();
    void refuseSave(const std::string& copy, int version);
    // Raises SignalSaveRefused when a kept copy waits for the player's answer and this run has not asked.
    static void askAboutRefusedSave();
    bool _askedAboutRefusal = false;

    platform::WebRequestPtr send(const std::string& path, const std::vector<std::string>& values,
                                 const std::optional<std::string>& signature);

    RegisterCallback _SignalRegister;
    CodeCallback _SignalCode;
    DetailsCallback _signalUpdatePlayerDetails;
};
