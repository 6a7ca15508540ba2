// The yardsticks of the idle main loop: SDL 1.2 programs as such programs are usually written.
// Each opens an 800 x 600 window and draws a picture once; then at 60 steps a second it empties
// the event queue, shows the whole picture (SDL_Flip) and sleeps until its next step. With
// --fill it fills the whole picture (SDL_FillRect) every step before showing it, a program that
// redraws everything; with --quiet it shows nothing after the first picture (a program that only
// wakes). SIGTERM (SDL's quit event) ends it. With a file named, it logs like the game's step
// log: clock and processor time in microseconds, steps.
#include <SDL.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

namespace {

int64_t Microseconds(clockid_t clock)
{
    struct timespec now;
    clock_gettime(clock, &now);
    return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void DrawPicture(SDL_Surface* screen)
{
    SDL_LockSurface(screen);
    for (int y = 0; y < screen->h; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(screen->pixels) + y * screen->pitch);
        for (int x = 0; x < screen->w; ++x)
            row[x] = SDL_MapRGB(screen->format, Uint8(x * 255 / screen->w), Uint8(y * 255 / screen->h), 96);
    }
    SDL_UnlockSurface(screen);
}

} // namespace

int main(int argc, char** argv)
{
    bool fill = false, quiet = false;
    int first = 1;
    if (argc > 1 && strcmp(argv[1], "--fill") == 0) {
        fill = true;
        ++first;
    } else if (argc > 1 && strcmp(argv[1], "--quiet") == 0) {
        quiet = true;
        ++first;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* screen = SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE);
    if (!screen || screen->format->BytesPerPixel != 4) {
        fprintf(stderr, "SDL_SetVideoMode: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_WM_SetCaption("Idle yardstick", "Idle yardstick");
    DrawPicture(screen);
    SDL_Flip(screen);

    FILE* log = argc > first ? fopen(argv[first], "w") : nullptr;
    const Uint32 start = SDL_GetTicks();
    uint32_t steps = 0;
    int64_t nextLog = 0;
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) {
                SDL_Quit();
                return 0;
            }
        }
        // A colour of the step's own, so that every picture differs from the last.
        if (fill)
            SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, Uint8(steps), 64, Uint8(255 - steps)));
        if (!quiet)
            SDL_Flip(screen);
        ++steps;
        const int64_t now = Microseconds(CLOCK_MONOTONIC);
        if (log && now >= nextLog) {
            nextLog = now + 1000000;
            fprintf(log, "%lld %u %lld\n", (long long)now, steps,
                    (long long)Microseconds(CLOCK_PROCESS_CPUTIME_ID));
            fflush(log);
        }
        const Uint32 next = start + Uint32(uint64_t(steps) * 1000 / 60);
        const Uint32 ticks = SDL_GetTicks();
        if (int32_t(next - ticks) > 0)
            SDL_Delay(next - ticks);
    }
}
