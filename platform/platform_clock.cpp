#include "platform/platform_clock.h"

#include <SDL.h>

namespace {

uint64_t sdl_counter() { return SDL_GetPerformanceCounter(); }
uint64_t sdl_frequency() { return SDL_GetPerformanceFrequency(); }
void sdl_sleep(uint32_t ms) { SDL_Delay(ms); }
uint64_t sdl_ticks() { return SDL_GetTicks64(); }

}  // namespace

PlatformClock platform_clock_sdl() { return {sdl_counter, sdl_frequency, sdl_sleep, sdl_ticks}; }

// Constant-initialised, so that it is ready before any static constructor runs.
PlatformClock platform_clock = {sdl_counter, sdl_frequency, sdl_sleep, sdl_ticks};
