#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/Resources.h"

namespace platform {

// Resources read from files under one folder (assets/ on the desktop, a fixture folder in tests). The
// files are the game's own and do not change while it runs: a text is read from its file once and kept
// (the tables are read again for every save that loads). Give a changed folder a new FileResources.
class FileResources : public Resources {
public:
    enum class Kind { Text, Binary };

    FileResources();  // defaultRoot()
    explicit FileResources(std::filesystem::path root);

    std::optional<std::string> text(const std::string& path) const override;
    std::optional<std::vector<uint8_t>> bytes(const std::string& path) const override;
    // Read from the file as it is asked for.
    std::unique_ptr<ResourceStream> stream(const std::string& path) const override;

    // The one place a resource path becomes a file: text is the first existing of <path>.txt, .json, .fnt;
    // binary of <path>.png, .wav, .ogg, or the bare path. Paths that climb out of the root name nothing.
    std::optional<std::filesystem::path> fileFor(const std::string& path, Kind kind) const;

    const std::filesystem::path& root() const { return _root; }

    // assets/ beside the executable, else the source tree's assets/.
    static std::filesystem::path defaultRoot();

private:
    std::filesystem::path _root;
    struct TextCache {
        std::mutex lock;
        std::unordered_map<std::string, std::string> texts;
    };
    // Shared by copies, which read the same folder.
    std::shared_ptr<TextCache> _texts = std::make_shared<TextCache>();
};

}  // namespace platform
