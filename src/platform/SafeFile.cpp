/*
 * Replaces a file by writing a new one beside it and renaming that into place. writeFileSafely
 * takes a name from temporaryName, fills the file through writeAll, then syncs, closes and
 * renames, in that order, so the target's name never points at partly written bytes.
 */
#include "platform/SafeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>

namespace platform {

namespace {

std::string failure(const char* step, const std::filesystem::path& path, int err) {
    return std::string(step) + " " + path.string() + ": " + std::strerror(err);
}

// A name no one can have made ready for us: this process, a count and a random part.
std::filesystem::path temporaryName(const std::filesystem::path& file) {
    // The count is shared by all threads and the generator is one per thread, so simultaneous
    // calls need no lock.
    static std::atomic<unsigned> count{0};
    static thread_local std::mt19937 rng{std::random_device{}()};
    const std::string name = "." + file.filename().string() + "." + std::to_string(::getpid()) + "-" +
                             std::to_string(count++) + "-" + std::to_string(rng()) + ".tmp";
    return file.parent_path() / name;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no error, so one is supplied for the caller to report.
            if (n == 0) errno = EIO;
            return false;
        }
        // A write may take only part: of 10 bytes with 4 taken, the next pass offers the other 6.
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

}  // namespace

bool writeFileSafely(const std::filesystem::path& file, std::string_view bytes, std::string* why,
                     mode_t mode) {
    std::filesystem::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = temporaryName(file);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a name already in use is worth another try, up to 16 in all.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        if (why) *why = failure("cannot create", tmp, errno);
        return false;
    }
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // Kept now because close and unlink can overwrite errno before the message is built.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        if (why) *why = failure("cannot write", file, err);
        return false;
    }
    // The new name is durable only once the folder is.
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : ".";
    // The rename has already happened, so a failure from here on does not change the result.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace platform
