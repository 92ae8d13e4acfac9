// SDL is opened when a window is asked for, not at every start: with its
// video and sound libraries it is some fifty shared objects, which a program
// run in the terminal would otherwise load (and pay for) each time.
#pragma once

#include <SDL.h>

#include <string>

namespace win {

#define UEBER_SDL_FUNCTIONS(X)                                                                                   \
  X(SDL_CreateRenderer) X(SDL_CreateTexture) X(SDL_CreateWindow) X(SDL_DestroyRenderer) X(SDL_DestroyTexture)   \
  X(SDL_DestroyWindow) X(SDL_GetCurrentVideoDriver) X(SDL_GetDisplayUsableBounds) X(SDL_GetError)               \
  X(SDL_GetModState) X(SDL_GetRendererOutputSize) X(SDL_InitSubSystem) X(SDL_PollEvent)                         \
  X(SDL_QuitSubSystem) X(SDL_RenderClear) X(SDL_RenderCopy) X(SDL_RenderPresent) X(SDL_SetHint)                 \
  X(SDL_SetRenderDrawColor) X(SDL_SetWindowMinimumSize) X(SDL_ShowCursor)                                       \
  X(SDL_StartTextInput) X(SDL_UpdateTexture) X(SDL_WaitEvent) X(SDL_WaitEventTimeout)

struct SdlApi {
#define UEBER_SDL_POINTER(name) decltype(&::name) name = nullptr;
  UEBER_SDL_FUNCTIONS(UEBER_SDL_POINTER)
#undef UEBER_SDL_POINTER
};

// The functions of the installed SDL2, loaded on the first call; nullptr,
// with the reason in `why`, when it cannot be loaded.
const SdlApi* sdl(std::string& why);
// The same once it has been loaded (the window exists).
const SdlApi& sdl();

}  // namespace win
