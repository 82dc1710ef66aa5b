#pragma once
// The real program, started by a test as a player's desktop would start it, with its own folder.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/SavedGame.h"

// A folder of the test's own under the build folder, gone when the test ends.
struct TestDir {
    std::filesystem::path path;
    explicit TestDir(const std::string& name)
        : path(std::filesystem::path(RV_BINARY_DIR) / "tmp" / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TestDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Starts the program (a copy of it, when given) headless with the arguments; its output goes to log, or
// nowhere without one.
inline pid_t startProgram(const std::vector<std::string>& args, const std::filesystem::path& log,
                          const char* program = nullptr) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = log.empty() ? ::open("/dev/null", O_WRONLY)
                                   : ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        std::vector<std::string> all{program ? program : RV_BINARY_DIR "/railvane", "--headless"};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

inline int waitForProgram(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

inline int runProgram(const std::vector<std::string>& args, const std::filesystem::path& log) {
    return waitForProgram(startProgram(args, log));
}
