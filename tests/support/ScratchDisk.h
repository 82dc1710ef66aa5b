#pragma once
// Disks that fail as a player's can: a tiny one that fills up, a file that cannot be written. They are
// mounted in a mount namespace of the test process alone (its children, the program under test among
// them, see them too), so nothing outside sees them and they go when the process ends. Mounting needs
// root; where the process may not, make() says why and the test skips.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class ScratchDisk {
public:
    // A tmpfs of that many bytes at dir (made if missing); none, with why set, where mounting is refused.
    static std::unique_ptr<ScratchDisk> make(const std::filesystem::path& dir, size_t bytes,
                                             std::string& why) {
        if (!privateMounts(why)) return nullptr;
        std::filesystem::create_directories(dir);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return nullptr;
        }
        return std::unique_ptr<ScratchDisk>(new ScratchDisk(dir));
    }

    // Makes file read-only in place (a read-only mount of it), as a file its owner may not write.
    static bool makeReadOnly(const std::filesystem::path& file, std::string& why) {
        if (!privateMounts(why)) return false;
        if (::mount(file.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, file.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            why = std::string("cannot mount the file read-only: ") + std::strerror(errno);
            return false;
        }
        return true;
    }
    static void undoReadOnly(const std::filesystem::path& file) { ::umount2(file.c_str(), MNT_DETACH); }

    ~ScratchDisk() {
        ::umount2(_dir.c_str(), MNT_DETACH);
        std::error_code ec;
        std::filesystem::remove(_dir, ec);
    }
    ScratchDisk(const ScratchDisk&) = delete;
    ScratchDisk& operator=(const ScratchDisk&) = delete;

    const std::filesystem::path& dir() const { return _dir; }

    // Fills the disk to its last byte with a file named filler, which makeRoom() removes again.
    void fill() {
        const int fd = ::open((_dir / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const std::vector<char> block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
    }
    void makeRoom() {
        std::error_code ec;
        std::filesystem::remove(_dir / "filler", ec);
    }

private:
    explicit ScratchDisk(std::filesystem::path dir) : _dir(std::move(dir)) {}

    static bool privateMounts(std::string& why) {
        static bool done = false;
        static std::string refused;
        if (!done) {
            done = true;
            if (::unshare(CLONE_NEWNS) != 0)
                refused = std::string("no mount namespace of its own (run as root): ") + std::strerror(errno);
            else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                refused = std::string("cannot keep mounts private: ") + std::strerror(errno);
        }
        why = refused;
        return refused.empty();
    }

    std::filesystem::path _dir;
};
