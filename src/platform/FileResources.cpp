#include "platform/FileResources.h"

#include <cstdio>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readFile(const fs::path& file) {
    // Plain stdio without a buffer of its own: the tables are read again for every save that loads, and
    // a file stream's set-up costs more than reading them.
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return std::nullopt;
    std::setvbuf(f, nullptr, _IONBF, 0);
    std::string data;
    // One read of the whole file where its size is known; the rest (a file that grew, or one whose
    // size cannot be told) is read on to its end.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size > 0) data.resize(size_t(size));
        std::rewind(f);
    }
    size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), f);
    data.resize(got);
    char chunk[4096];
    while (!std::ferror(f) && !std::feof(f)) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, f);
        data.append(chunk, n);
        if (n == 0) break;
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return data;
}

class FileStream : public ResourceStream {
public:
    // The game's files do not change while it runs: the size is taken once.
    explicit FileStream(std::FILE* f) : _f(f) {
        if (std::fseek(f, 0, SEEK_END) == 0) _size = std::ftell(f);
        std::rewind(f);
    }
    ~FileStream() override { std::fclose(_f); }
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;
    size_t read(void* into, size_t size) override { return std::fread(into, 1, size, _f); }
    bool seek(int64_t offset, int whence) override {
        const auto to = seekTarget(tell(), _size, offset, whence);
        return to && std::fseek(_f, long(*to), SEEK_SET) == 0;
    }
    int64_t tell() const override { return std::ftell(_f); }

private:
    std::FILE* _f;
    int64_t _size = 0;
};

bool isRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Resource paths are relative, '/'-separated and never step outside the root.
bool isSafeResourcePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    for (const auto& part : fs::path(path)) {
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

FileResources::FileResources() : _root(defaultRoot()) {}

FileResources::FileResources(fs::path root) : _root(std::move(root)) {}

fs::path FileResources::defaultRoot() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = exe.parent_path() / "assets";
        if (fs::is_directory(beside, ec)) return beside;
    }
    return fs::path(RAILVANE_SOURCE_DIR) / "assets";
}

std::optional<fs::path> FileResources::fileFor(const std::string& path, Kind kind) const {
    if (!isSafeResourcePath(path)) return std::nullopt;
    static const char* const textExt[] = {".txt", ".json", ".fnt"};
    static const char* const binExt[] = {".png", ".wav", ".ogg", ""};
    const fs::path base = _root / path;
    if (kind == Kind::Text) {
        for (const char* ext : textExt) {
            fs::path f = base;
            f += ext;
            if (isRegularFile(f)) return f;
        }
    } else {
        for (const char* ext : binExt) {
            fs::path f = base;
            f += ext;
            if (isRegularFile(f)) return f;
        }
    }
    return std::nullopt;
}

std::optional<std::string> FileResources::text(const std::string& path) const {
    {
        const std::lock_guard<std::mutex> hold(_texts->lock);
        if (const auto it = _texts->texts.find(path); it != _texts->texts.end()) return it->second;
    }
    const auto file = fileFor(path, Kind::Text);
    if (!file) return std::nullopt;
    auto text = readFile(*file);
    if (text) {
        const std::lock_guard<std::mutex> hold(_texts->lock);
        _texts->texts.emplace(path, *text);
    }
    return text;
}

std::optional<std::vector<uint8_t>> FileResources::bytes(const std::string& path) const {
    const auto file = fileFor(path, Kind::Binary);
    if (!file) return std::nullopt;
    auto data = readFile(*file);
    if (!data) return std::nullopt;
    return std::vector<uint8_t>(data->begin(), data->end());
}

std::unique_ptr<ResourceStream> FileResources::stream(const std::string& path) const {
    const auto file = fileFor(path, Kind::Binary);
    std::FILE* f = file ? std::fopen(file->c_str(), "rb") : nullptr;
    if (!f) return nullptr;
    return std::make_unique<FileStream>(f);
}

}  // namespace platform
