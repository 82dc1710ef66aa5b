/* Loaded into a program by the start benchmark (LD_PRELOAD): when the program's first SDL_RenderPresent
 * returns, the monotonic time is written to the file the benchmark names, so the game and the empty
 * program are timed to their first frame the same way, with nothing of the kind in the game itself. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Renderer SDL_Renderer;

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*real)(SDL_Renderer*) = NULL;
    static int told = 0;
    if (!real) real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    if (real) real(renderer);
    if (told) return;
    told = 1;
    const char* file = getenv("RAILVANE_FIRST_PRESENT_FILE");
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    FILE* f = file ? fopen(file, "w") : NULL;
    if (!f) return;
    fprintf(f, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    fclose(f);
}
