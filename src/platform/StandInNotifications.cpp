/*
 * Keeps the pending notifications in a vector and mirrors it to a JSON file. The constructor fills
 * the vector from the file, and every later change rewrites the whole file through save(). The
 * constructor and save() must agree on the key names, or a field is lost at the next start.
 */
#include "platform/StandInNotifications.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/Json.h"
#include "platform/SafeFile.h"

namespace platform {

StandInNotifications::StandInNotifications(std::filesystem::path file) : _file(std::move(file)) {
    if (_file.empty()) return;
    std::ifstream in(_file, std::ios::binary);
    if (!in) return;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto doc = Json::parse(text);
    // A missing, unparsable or non-array file leaves the list empty and is not itself an error.
    if (!doc || !doc->isArray()) return;
    for (const Json& e : doc->elements()) {
        LocalNotification n;
        n.id = int(e.getInt("id").valueOr(0));
        n.fireUtcTicks = e.getInt("fire").valueOr(0);
        n.title = e.getString("title").valueOr("");
        n.body = e.getString("body").valueOr("");
        n.action = e.getString("action").valueOr("");
        n.sound = e.getString("sound").valueOr("");
        n.largeIcon = e.getString("largeIcon").valueOr("");
        _pending.push_back(std::move(n));
    }
}

// Appends without looking at the id, so scheduling the same id twice keeps two entries.
void StandInNotifications::schedule(const LocalNotification& n) {
    _pending.push_back(n);
    save();
}

// The file is not deleted: it is rewritten as an empty array, so a restart finds nothing pending.
void StandInNotifications::cancelAll() {
    _pending.clear();
    save();
}

void StandInNotifications::save() const {
    if (_file.empty()) return;
    Json list = Json::array();
    for (const auto& n : _pending) {
        Json e = Json::object();
        e.set("id", Json::fromInt(n.id));
        e.set("fire", Json::fromInt(n.fireUtcTicks));
        e.set("title", Json::fromString(n.title));
        e.set("body", Json::fromString(n.body));
        e.set("action", Json::fromString(n.action));
        e.set("sound", Json::fromString(n.sound));
        e.set("largeIcon", Json::fromString(n.largeIcon));
        list.push(e);
    }
    // The list as it was stays when this one cannot be written (a full disk): a restart finds that.
    std::string why;
    if (!writeFileSafely(_file, list.dump(), &why)) std::fprintf(stderr, "notifications: %s\n", why.c_str());
}

}  // namespace platform
