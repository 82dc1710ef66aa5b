/*
 * Plays effects, one loop and music through OpenAL, or carries on without a device by keeping only
 * the state callers can ask about. The constructor settles which: without sound `_context` stays
 * null and no source or buffer is made. Effects and the loop take their buffers from clip(), while
 * music goes to the MusicStreamer. pauseAll() lies over the loop's own pause: `_pausedByUs`
 * remembers which sources it halted, and `_loopPaused` with `_loopPath` decides whether the loop
 * may sound again.
 */
#include "platform/sdl/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Resources.h"
#include "platform/Services.h"
#include "platform/sdl/OpenAlLibrary.h"

namespace platform {

namespace {

// The pool does not grow: while 16 effects are playing or paused, a seventeenth is dropped.
constexpr int kEffectSources = 16;

const OpenAlLibrary& al() { return openAlLibrary(); }

// On a machine without a sound card ALSA and OpenAL Soft print about nine lines of their own while the
// device is looked for; the game says once that it plays silently instead. ALSA is reached through the
// library OpenAL loads itself, so nothing here needs it to be installed.
class QuietDeviceSearch {
public:
    QuietDeviceSearch() {
        OpenAlAudio::quietenLogs();
        // dlopen hands back the copy already in the process if there is one, so the handler set
        // here is the one OpenAL's ALSA calls report to. Where ALSA is absent both pointers stay
        // null and the destructor does nothing.
        _alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (_alsa) _setHandler = reinterpret_cast<SetHandler>(::dlsym(_alsa, "snd_lib_error_set_handler"));
        if (_setHandler) _setHandler(&quiet);
    }
    ~QuietDeviceSearch() {
        // ALSA's own messages come back for the rest of the run.
        if (_setHandler) _setHandler(nullptr);
        if (_alsa) ::dlclose(_alsa);
    }
    QuietDeviceSearch(const QuietDeviceSearch&) = delete;
    QuietDeviceSearch& operator=(const QuietDeviceSearch&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static void quiet(const char*, int, const char*, int, const char*, ...) {}
    void* _alsa = nullptr;
    SetHandler _setHandler = nullptr;
};

ALCdevice* openDevice() {
    if (!al().loaded) return nullptr;
    // Lives until alcOpenDevice has returned, so the handler covers the whole search.
    QuietDeviceSearch quiet;
    return al().alcOpenDevice(nullptr);
}

}  // namespace

void OpenAlAudio::quietenLogs() {
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);  // a level the user asked for is kept
}

OpenAlAudio::OpenAlAudio() {
    ALCdevice* device = openDevice();
    // The mix keeps its headroom by levels; OpenAL Soft's limiter catches what piles up beyond it (a payout
    // over the train view and one more effect) instead of letting the sum clip. It is on by default on most
    // devices; asking makes it so on all of them, unless the user's OpenAL configuration says otherwise.
    ALCint attrs[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    const bool limiter = device && al().alcIsExtensionPresent(device, "ALC_SOFT_output_limiter");
    ALCcontext* ctx = device ? al().alcCreateContext(device, limiter ? attrs : nullptr) : nullptr;
    // A missing library, device or context all end here, and whatever was obtained is given back,
    // context before device. `_music` is made on this path too, so the other methods use it
    // without a null test.
    if (!ctx || !al().alcMakeContextCurrent(ctx)) {
        if (ctx) al().alcDestroyContext(ctx);
        if (device) al().alcCloseDevice(device);
        std::fprintf(stderr, "railvane: no sound device was found; the game plays silently\n");
        _music = std::make_unique<MusicStreamer>(false);
        return;
    }
    _device = device;
    _context = ctx;
    _effects.resize(kEffectSources);
    al().alGenSources(kEffectSources, _effects.data());
    al().alGenSources(1, &_loop);
    al().alSourcei(_loop, AL_LOOPING, AL_TRUE);
    _music = std::make_unique<MusicStreamer>(true);
}

OpenAlAudio::~OpenAlAudio() {
    // The streamer goes first, while the context is still current.
    _music.reset();
    if (!_context) return;
    al().alSourceStopv(ALsizei(_effects.size()), _effects.data());
    al().alSourceStop(_loop);
    // Sources go before buffers: OpenAL refuses to delete a buffer that a source still holds.
    al().alDeleteSources(ALsizei(_effects.size()), _effects.data());
    al().alDeleteSources(1, &_loop);
    for (auto& [path, c] : _clips)
        if (c) al().alDeleteBuffers(1, &c->buffer);
    al().alcMakeContextCurrent(nullptr);
    al().alcDestroyContext(static_cast<ALCcontext*>(_context));
    al().alcCloseDevice(static_cast<ALCdevice*>(_device));
}

// Returns the cached clip for a path, or null if it cannot be had. Failures are cached as an empty
// optional, so a missing or damaged file is looked up and reported once, not at each play. The
// pointer stays good as later clips are added, because map nodes do not move.
const OpenAlAudio::Clip* OpenAlAudio::clip(const std::string& path) {
    auto it = _clips.find(path);
    if (it != _clips.end()) return it->second ? &*it->second : nullptr;
    std::optional<Clip> loaded;
    const Resources* res = services().resources;
    if (auto bytes = res ? res->bytes(path) : std::nullopt) {
        if (auto pcm = decodeAudio(*bytes); pcm && !pcm->samples.empty()) {
            Clip c;
            c.seconds = pcm->seconds();
            // Without a context the clip is still cached, with buffer 0, so playLoop() can tell a
            // known path from an unknown one.
            if (_context) {
                al().alGenBuffers(1, &c.buffer);
                // alBufferData copies the samples, so `pcm` may go afterwards. The size is in
                // bytes: 1000 samples of 16 bits give 2000.
                al().alBufferData(c.buffer, pcm->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                                  pcm->samples.data(), ALsizei(pcm->samples.size() * sizeof(int16_t)),
                                  pcm->sampleRate);
            }
            loaded = c;
        } else {
            // A damaged file costs its sound only; the game plays on without it.
            std::fprintf(stderr, "railvane: cannot decode sound %s\n", path.c_str());
        }
    }
    auto& slot = _clips[path];
    slot = loaded;
    return slot ? &*slot : nullptr;
}

// Takes the first idle source. During a global pause the effect is dropped rather than held back,
// though its clip has been decoded by then.
void OpenAlAudio::playEffect(const std::string& path, float volume) {
    const Clip* c = clip(path);
    if (!c || !_context || _allPaused) return;
    for (unsigned s : _effects) {
        ALint state = 0;
        al().alGetSourcei(s, AL_SOURCE_STATE, &state);
        // A paused source counts as taken, or a new effect would replace one that is waiting to
        // resume.
        if (state == AL_PLAYING || state == AL_PAUSED) continue;
        al().alSourcei(s, AL_BUFFER, ALint(c->buffer));
        al().alSourcef(s, AL_GAIN, std::max(0.0f, volume));
        al().alSourcePlay(s);
        return;
    }
}

void OpenAlAudio::stopEffects() {
    if (!_context) return;
    al().alSourceStopv(ALsizei(_effects.size()), _effects.data());
    // A stopped effect is not picked up again when a global pause ends.
    std::erase_if(_pausedByUs, [&](unsigned s) {
        return std::find(_effects.begin(), _effects.end(), s) != _effects.end();
    });
}

// Without a device the pool is empty, so this gives 0 without calling OpenAL.
int OpenAlAudio::effectsSounding() const {
    int n = 0;
    for (unsigned s : _effects) {
        ALint state = 0;
        al().alGetSourcei(s, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING || state == AL_PAUSED) ++n;
    }
    return n;
}

// The old loop ends even when the new clip cannot be loaded. Path, pause flag and pitch are
// recorded before the context test, so isLoopPlaying() and loopPath() answer alike with or without
// a device.
void OpenAlAudio::playLoop(const std::string& path, float volume, float pitch) {
    const Clip* c = clip(path);
    stopLoop();
    if (!c) return;
    _loopPath = path;
    _loopPaused = false;
    _loopPitch = pitch;
    if (!_context) return;
    al().alSourcei(_loop, AL_BUFFER, ALint(c->buffer));
    al().alSourcef(_loop, AL_GAIN, std::max(0.0f, volume));
    al().alSourcef(_loop, AL_PITCH, std::clamp(pitch, 0.01f, 8.0f));
    // Under a global pause the source is only set up; pauseAll(false) starts it.
    if (!_allPaused) al().alSourcePlay(_loop);
}

void OpenAlAudio::setLoopPitch(float pitch) {
    _loopPitch = pitch;
    if (_context) al().alSourcef(_loop, AL_PITCH, std::clamp(pitch, 0.01f, 8.0f));
}

// With a device this is the clamped pitch the source holds, so 10 set reads back as 8; without one
// it is the value as given.
float OpenAlAudio::loopPitch() const {
    if (!_context) return _loopPitch;
    ALfloat p = 1;
    al().alGetSourcef(_loop, AL_PITCH, &p);
    return p;
}

void OpenAlAudio::setLoopVolume(float volume) {
    if (_context) al().alSourcef(_loop, AL_GAIN, std::max(0.0f, volume));
}

// A repeated request is ignored, since alSourcePlay on a playing source would start it over. Under
// a global pause only the flag changes, and pauseAll(false) acts on it.
void OpenAlAudio::pauseLoop(bool paused) {
    if (_loopPath.empty() || paused == _loopPaused) return;
    _loopPaused = paused;
    if (!_context || _allPaused) return;
    if (paused)
        al().alSourcePause(_loop);
    else
        al().alSourcePlay(_loop);
}

void OpenAlAudio::stopLoop() {
    _loopPath.clear();
    _loopPaused = false;
    if (_context) {
        al().alSourceStop(_loop);
        // Detaching the buffer must follow the stop: OpenAL rejects a buffer change on a playing
        // or paused source.
        al().alSourcei(_loop, AL_BUFFER, 0);
    }
}

bool OpenAlAudio::isLoopPlaying() const { return !_loopPath.empty() && !_loopPaused; }

// A track that cannot be opened also ends the one playing before.
void OpenAlAudio::playMusic(const std::string& path, float volume) {
    const Resources* res = services().resources;
    auto track = res ? res->stream(path) : nullptr;
    if (!track) {
        _music->stop();
        return;
    }
    _music->play(std::move(track), path, volume);
}

void OpenAlAudio::stopMusic() { _music->stop(); }

bool OpenAlAudio::isMusicPlaying() const { return _music->playing(); }

void OpenAlAudio::setMasterVolume(float volume) {
    if (_context) al().alListenerf(AL_GAIN, std::max(0.0f, volume));
}

void OpenAlAudio::pauseAll(bool paused) {
    if (paused == _allPaused) return;
    _allPaused = paused;
    _music->pause(paused);
    if (!_context) return;
    if (paused) {
        std::vector<unsigned> all = _effects;
        all.push_back(_loop);
        for (unsigned s : all) {
            ALint state = 0;
            al().alGetSourcei(s, AL_SOURCE_STATE, &state);
            // Only sources playing now are noted, so a loop already paused by pauseLoop() is not
            // woken by the global resume.
            if (state == AL_PLAYING) {
                al().alSourcePause(s);
                _pausedByUs.push_back(s);
            }
        }
    } else {
        for (unsigned s : _pausedByUs) {
            // The loop may have been paused or stopped since it was noted.
            if (s == _loop && (_loopPaused || _loopPath.empty())) continue;
            al().alSourcePlay(s);
        }
        _pausedByUs.clear();
        // Catches a loop that was started or unpaused during the global pause and so is not in the
        // list. The state test keeps one resumed just above from restarting at its beginning.
        if (!_loopPath.empty() && !_loopPaused) {
            ALint state = 0;
            al().alGetSourcei(_loop, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING) al().alSourcePlay(_loop);
        }
    }
}

}  // namespace platform
