#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Writes a file of the data folder so that no one else's link or file is ever written through: the
// bytes go into a new file made exclusively, without following a link, under a name of its own next to
// the target, are synced, and then renamed over the target (a link there is replaced, never followed).
// Readers see the old file or the whole new one. On failure the target is as it was, nothing is left
// behind, and why (when given) says what went wrong.
bool writeFileSafely(const std::filesystem::path& file, std::string_view bytes, std::string* why = nullptr,
                     mode_t mode = 0600);

}  // namespace platform
