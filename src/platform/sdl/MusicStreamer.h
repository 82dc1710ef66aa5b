#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/AudioDecode.h"
#include "platform/Resources.h"

namespace platform {

// The music source: a track is decoded a piece at a time on a thread of its own into a few buffers that
// OpenAL plays in turn, so no frame waits for a track to be decoded and a playing track holds a few
// hundred kilobytes, not the whole of it. Without a device the track "plays" silently for its length, so
// its end is still seen. Every call is made on the game thread.
class MusicStreamer {
public:
    // withDevice: an OpenAL context is current and a source can be made.
    explicit MusicStreamer(bool withDevice);
    ~MusicStreamer();
    MusicStreamer(const MusicStreamer&) = delete;
    MusicStreamer& operator=(const MusicStreamer&) = delete;

    // Replaces the current track; `path` names it in a line on standard error when it does not decode.
    void play(std::unique_ptr<ResourceStream> track, const std::string& path, float volume);
    void stop();
    // The global pause: the track holds its place and goes on afterwards.
    void pause(bool paused);
    // From play() until the track has played to its end (or turned out not to decode), or stop().
    bool playing() const { return _playing.load(); }

    static constexpr int kBuffers = 4;
    static constexpr size_t kFramesPerBuffer = 8192;

private:
    struct Request {
        std::unique_ptr<ResourceStream> track;  // none: stop
        std::string path;
        float volume = 1;
        uint64_t generation = 0;
    };

    void run();
    void begin(Request request);
    // One step of the playing track; true when it has ended.
    bool feed(bool paused, double elapsed);
    bool fill(unsigned buffer);
    void unqueueAll();
    void ensureThread();

    const bool _withDevice;
    unsigned _source = 0;
    std::vector<unsigned> _buffers;

    std::mutex _lock;
    std::condition_variable _wake;
    std::thread _thread;
    bool _quit = false;
    bool _paused = false;
    bool _hasRequest = false;
    Request _request;
    uint64_t _generation = 0;  // bumped by every play and stop
    std::atomic<bool> _playing{false};

    // The feeding thread's own.
    std::unique_ptr<PcmStream> _decoder;
    std::string _path;
    uint64_t _current = 0;  // generation of the track being fed
    int _rate = 0;
    size_t _channels = 0;
    bool _decoderDone = true;
    bool _fed = false;  // a track is under way
    double _silentLeft = 0;
    std::vector<unsigned> _free;
    std::vector<int16_t> _pcm;
};

}  // namespace platform
