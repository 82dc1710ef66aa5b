/*
 * Streams one music track at a time from a decoder into a small ring of OpenAL buffers. The game
 * thread only leaves a request, a pause flag or a quit flag under the lock and wakes the feeding
 * thread. That thread takes the request in begin(), which drops the old track and fills the first
 * buffers, then calls feed() at each step to refill the played ones. Decoder, free list and sample
 * buffer are used without the lock, because once the thread runs only it touches them.
 */
#include "platform/sdl/MusicStreamer.h"

#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/sdl/OpenAlLibrary.h"

namespace platform {

namespace {

// Often enough that four buffers of 8192 frames (three quarters of a second at 44.1 kHz) never run dry.
constexpr auto kStep = std::chrono::milliseconds(20);

const OpenAlLibrary& al() { return openAlLibrary(); }

}  // namespace

MusicStreamer::MusicStreamer(bool withDevice) : _withDevice(withDevice) {
    if (!_withDevice) return;
    al().alGenSources(1, &_source);
    _buffers.resize(kBuffers);
    al().alGenBuffers(kBuffers, _buffers.data());
    _free = _buffers;
}

// The thread must be joined before the source and buffers go, since it may be in the middle of
// feeding them.
MusicStreamer::~MusicStreamer() {
    {
        const std::lock_guard<std::mutex> hold(_lock);
        _quit = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
    if (!_withDevice) return;
    al().alSourceStop(_source);
    // Detaches the queue: OpenAL refuses to delete buffers that are still attached to a source.
    al().alSourcei(_source, AL_BUFFER, 0);
    al().alDeleteSources(1, &_source);
    al().alDeleteBuffers(ALsizei(_buffers.size()), _buffers.data());
}

void MusicStreamer::ensureThread() {
    if (!_thread.joinable()) _thread = std::thread([this] { run(); });
}

void MusicStreamer::play(std::unique_ptr<ResourceStream> track, const std::string& path, float volume) {
    {
        const std::lock_guard<std::mutex> hold(_lock);
        // A request not yet picked up is overwritten, so of several quick calls only the last
        // takes effect. A null track acts as a stop.
        _request = Request{std::move(track), path, volume, ++_generation};
        _hasRequest = true;
        _playing = _request.track != nullptr;
    }
    ensureThread();
    _wake.notify_all();
}

void MusicStreamer::stop() {
    {
        const std::lock_guard<std::mutex> hold(_lock);
        // The new generation keeps the end of the old track from being taken for the end of a
        // later one.
        _request = Request{nullptr, "", 1, ++_generation};
        _hasRequest = true;
        _playing = false;
    }
    _wake.notify_all();
}

void MusicStreamer::pause(bool paused) {
    {
        const std::lock_guard<std::mutex> hold(_lock);
        _paused = paused;
    }
    _wake.notify_all();
}

void MusicStreamer::run() {
    auto last = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lk(_lock);
    while (!_quit) {
        // Only a quit or a new request cuts the wait short; a changed pause flag is seen at the
        // next step, about 20 ms later at most.
        _wake.wait_for(lk, kStep, [&] { return _quit || _hasRequest; });
        if (_quit) break;
        const auto now = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(now - last).count();
        last = now;
        if (_hasRequest) {
            Request r = std::move(_request);
            _hasRequest = false;
            // Opening and decoding happen unlocked, so play(), stop() and pause() do not wait for
            // them on the game thread.
            lk.unlock();
            begin(std::move(r));
            lk.lock();
        }
        const bool paused = _paused;
        lk.unlock();
        const bool ended = _fed && feed(paused, elapsed);
        lk.lock();
        if (ended) {
            _fed = false;
            // A track asked for meanwhile is not the one that ended.
            if (_current == _generation && !_hasRequest) _playing = false;
        }
    }
}

void MusicStreamer::unqueueAll() {
    if (!_withDevice) return;
    // Stopping marks every queued buffer as played, and only played buffers can be unqueued.
    al().alSourceStop(_source);
    ALint queued = 0;
    al().alGetSourcei(_source, AL_BUFFERS_QUEUED, &queued);
    for (ALint i = 0; i < queued; ++i) {
        ALuint b = 0;
        al().alSourceUnqueueBuffers(_source, 1, &b);
        _free.push_back(b);
    }
    // Back to the initial state: buffers queued on a stopped source count as played at once, so the next
    // track would lose its first buffers (a short one would end before it began).
    al().alSourceRewind(_source);
    al().alSourcei(_source, AL_BUFFER, 0);
}

void MusicStreamer::begin(Request request) {
    unqueueAll();
    _decoder.reset();
    _current = request.generation;
    _path = request.path;
    _fed = false;
    if (!request.track) return;
    _decoder = PcmStream::open(std::move(request.track));
    if (!_decoder) {
        // A damaged file costs its sound only; the playlist moves on.
        std::fprintf(stderr, "railvane: cannot decode sound %s\n", _path.c_str());
        // Counts as a track of no length: nothing is queued and no silent time is left, so the
        // next feed() reports the end and run() clears the playing flag as usual.
        _fed = true;
        _decoderDone = true;
        _silentLeft = 0;
        return;
    }
    _fed = true;
    _decoderDone = false;
    _rate = _decoder->sampleRate();
    _channels = size_t(_decoder->channels());
    if (!_withDevice) {
        // Only the length is needed without a device; feed() counts it down.
        _silentLeft = _decoder->seconds();
        _decoder.reset();
        _decoderDone = true;
        return;
    }
    al().alSourcef(_source, AL_GAIN, std::max(0.0f, request.volume));
    // A buffer leaves the free list only once filled. A track of 10000 frames takes two, with 8192
    // and 1808 frames, and the third fill() returns false. Playback itself is started by feed().
    while (!_free.empty() && fill(_free.back())) {
        al().alSourceQueueBuffers(_source, 1, &_free.back());
        _free.pop_back();
    }
}

// Returns false when there is nothing left to queue. The buffer must not be in the queue, as its
// data is replaced.
bool MusicStreamer::fill(unsigned buffer) {
    if (_decoderDone || !_decoder) return false;
    const size_t channels = _channels;
    _pcm.resize(kFramesPerBuffer * channels);
    size_t frames = 0;
    // A read may give fewer frames than asked, so it repeats until the buffer is full or the track
    // ends. Samples are interleaved, hence the offset of frames times channels.
    while (frames < kFramesPerBuffer) {
        const auto got = _decoder->read(_pcm.data() + frames * channels, kFramesPerBuffer - frames);
        if (!got) {
            // Damaged pages: what was decoded plays, the rest of the track is left out.
            std::fprintf(stderr, "railvane: cannot decode sound %s\n", _path.c_str());
            _decoderDone = true;
            break;
        }
        if (*got == 0) {
            _decoderDone = true;
            break;
        }
        frames += *got;
    }
    // The decoder goes as soon as the track is fully decoded, while its last buffers may still be
    // waiting to play.
    if (_decoderDone) _decoder.reset();
    if (frames == 0) return false;
    al().alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, _pcm.data(),
                      ALsizei(frames * channels * sizeof(int16_t)), _rate);
    return true;
}

bool MusicStreamer::feed(bool paused, double elapsed) {
    if (!_withDevice) {
        // Paused time is not counted, so a silent track holds its place too.
        if (!paused) _silentLeft -= elapsed;
        return _silentLeft <= 0;
    }
    ALint processed = 0;
    al().alGetSourcei(_source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint b = 0;
        al().alSourceUnqueueBuffers(_source, 1, &b);
        if (fill(b))
            al().alSourceQueueBuffers(_source, 1, &b);
        else
            _free.push_back(b);
    }
    ALint queued = 0, state = 0;
    al().alGetSourcei(_source, AL_BUFFERS_QUEUED, &queued);
    al().alGetSourcei(_source, AL_SOURCE_STATE, &state);
    // Refilled buffers were queued again above, so an empty queue means that the track is decoded
    // and played out.
    if (queued == 0) return true;
    if (paused) {
        if (state == AL_PLAYING) al().alSourcePause(_source);
    } else if (state != AL_PLAYING) {
        // The start of a track, the end of a pause, or a feed that came late and let the source run dry.
        al().alSourcePlay(_source);
    }
    return false;
}

}  // namespace platform
