#pragma once
#include <AL/al.h>
#include <AL/alc.h>

namespace platform {

// OpenAL Soft, and the libraries it brings, are loaded when the sound device is first looked for (on a
// thread of its own at start) instead of with the program, whose start they held up before main. Only
// the declarations of its headers are used: every call goes through here.
struct OpenAlLibrary {
    bool loaded = false;
    decltype(&::alBufferData) alBufferData = nullptr;
    decltype(&::alDeleteBuffers) alDeleteBuffers = nullptr;
    decltype(&::alDeleteSources) alDeleteSources = nullptr;
    decltype(&::alGenBuffers) alGenBuffers = nullptr;
    decltype(&::alGenSources) alGenSources = nullptr;
    decltype(&::alGetSourcef) alGetSourcef = nullptr;
    decltype(&::alGetSourcei) alGetSourcei = nullptr;
    decltype(&::alListenerf) alListenerf = nullptr;
    decltype(&::alSourcePause) alSourcePause = nullptr;
    decltype(&::alSourcePlay) alSourcePlay = nullptr;
    decltype(&::alSourceQueueBuffers) alSourceQueueBuffers = nullptr;
    decltype(&::alSourceRewind) alSourceRewind = nullptr;
    decltype(&::alSourceStop) alSourceStop = nullptr;
    decltype(&::alSourceStopv) alSourceStopv = nullptr;
    decltype(&::alSourceUnqueueBuffers) alSourceUnqueueBuffers = nullptr;
    decltype(&::alSourcef) alSourcef = nullptr;
    decltype(&::alSourcei) alSourcei = nullptr;
    decltype(&::alcCloseDevice) alcCloseDevice = nullptr;
    decltype(&::alcCreateContext) alcCreateContext = nullptr;
    decltype(&::alcDestroyContext) alcDestroyContext = nullptr;
    decltype(&::alcIsExtensionPresent) alcIsExtensionPresent = nullptr;
    decltype(&::alcMakeContextCurrent) alcMakeContextCurrent = nullptr;
    decltype(&::alcOpenDevice) alcOpenDevice = nullptr;
};

// Loaded at the first call; `loaded` is false, and no function is to be called, when the library or one
// of its functions cannot be found (the game then plays silently).
const OpenAlLibrary& openAlLibrary();

}  // namespace platform
