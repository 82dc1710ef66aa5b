/*
 * Loads the OpenAL library at run time and fills a table of its functions, which is handed out
 * either complete or empty.
 */
#include "platform/sdl/OpenAlLibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace platform {

const OpenAlLibrary& openAlLibrary() {
    // A function-local static is initialised once even if several threads arrive together; the
    // others wait for it. A failure is kept as well, so the search is not repeated.
    static const OpenAlLibrary loaded = [] {
        OpenAlLibrary l;
        void* so = ::dlopen("libopenal.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!so) return l;
        bool all = true;
        // Casts each symbol to the type of the field it fills. One missing name turns `all` false
        // for good, whatever is found after it.
        const auto find = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(so, name));
            all = all && fn;
        };
        find(l.alBufferData, "alBufferData");
        find(l.alDeleteBuffers, "alDeleteBuffers");
        find(l.alDeleteSources, "alDeleteSources");
        find(l.alGenBuffers, "alGenBuffers");
        find(l.alGenSources, "alGenSources");
        find(l.alGetSourcef, "alGetSourcef");
        find(l.alGetSourcei, "alGetSourcei");
        find(l.alListenerf, "alListenerf");
        find(l.alSourcePause, "alSourcePause");
        find(l.alSourcePlay, "alSourcePlay");
        find(l.alSourceQueueBuffers, "alSourceQueueBuffers");
        find(l.alSourceRewind, "alSourceRewind");
        find(l.alSourceStop, "alSourceStop");
        find(l.alSourceStopv, "alSourceStopv");
        find(l.alSourceUnqueueBuffers, "alSourceUnqueueBuffers");
        find(l.alSourcef, "alSourcef");
        find(l.alSourcei, "alSourcei");
        find(l.alcCloseDevice, "alcCloseDevice");
        find(l.alcCreateContext, "alcCreateContext");
        find(l.alcDestroyContext, "alcDestroyContext");
        find(l.alcIsExtensionPresent, "alcIsExtensionPresent");
        find(l.alcMakeContextCurrent, "alcMakeContextCurrent");
        find(l.alcOpenDevice, "alcOpenDevice");
        // Kept loaded for the rest of the run: its mixer thread and its devices live in it.
        if (all) {
            l.loaded = true;
            return l;
        }
        ::dlclose(so);
        // A fresh table, because `l` may hold pointers into the library just closed.
        return OpenAlLibrary{};
    }();
    return loaded;
}

}  // namespace platform
