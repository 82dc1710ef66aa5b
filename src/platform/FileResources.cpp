#include "platform/FileResources.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // One read of the whole file where its size is known; a character at a time is slow for art.
    const std::streamoff size = in.tellg();
    if (size > 0) {
        std::string data(size_t(size), '\0');
        in.seekg(0);
        in.read(data.data(), size);
        data.resize(size_t(in.gcount()));
        if (in.bad()) return std::nullopt;
        // A file that grew meanwhile is read to its end.
        if (in.gcount() == size) data.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) return std::nullopt;
        return data;
    }
    in.seekg(0);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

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
    const auto file = fileFor(path, Kind::Text);
    if (!file) return std::nullopt;
    return readFile(*file);
}

std::optional<std::vector<uint8_t>> FileResources::bytes(const std::string& path) const {
    const auto file = fileFor(path, Kind::Binary);
    if (!file) return std::nullopt;
    auto data = readFile(*file);
    if (!data) return std::nullopt;
    return std::vector<uint8_t>(data->begin(), data->end());
}

}  // namespace platform
