#pragma once
// SDL, its font library and its sound library, loaded when a window, a font or a sound device is
// first wanted rather than at program start: a headless run (arena --headless --status, the
// tests and tools that draw nothing) starts without them and the many libraries they need. Each
// library's functions are called through its table, e.g. sdl::Core().SDL_CreateWindow(...).
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <string>

namespace engine::sdl {

/// The functions of the window and input library (libSDL2-2.0.so.0) that the platform layer calls.
struct CoreApi {
    decltype(&::SDL_ConvertSurfaceFormat) SDL_ConvertSurfaceFormat = nullptr;
    decltype(&::SDL_CreateRenderer) SDL_CreateRenderer = nullptr;
    decltype(&::SDL_CreateTexture) SDL_CreateTexture = nullptr;
    decltype(&::SDL_CreateTextureFromSurface) SDL_CreateTextureFromSurface = nullptr;
    decltype(&::SDL_CreateWindow) SDL_CreateWindow = nullptr;
    decltype(&::SDL_DestroyRenderer) SDL_DestroyRenderer = nullptr;
    decltype(&::SDL_DestroyTexture) SDL_DestroyTexture = nullptr;
    decltype(&::SDL_DestroyWindow) SDL_DestroyWindow = nullptr;
    decltype(&::SDL_FreeSurface) SDL_FreeSurface = nullptr;
    decltype(&::SDL_GameControllerClose) SDL_GameControllerClose = nullptr;
    decltype(&::SDL_GameControllerGetJoystick) SDL_GameControllerGetJoystick = nullptr;
    decltype(&::SDL_GameControllerName) SDL_GameControllerName = nullptr;
    decltype(&::SDL_GameControllerOpen) SDL_GameControllerOpen = nullptr;
    decltype(&::SDL_GetError) SDL_GetError = nullptr;
    decltype(&::SDL_GetMouseState) SDL_GetMouseState = nullptr;
    decltype(&::SDL_GetNumTouchDevices) SDL_GetNumTouchDevices = nullptr;
    decltype(&::SDL_GetRenderTarget) SDL_GetRenderTarget = nullptr;
    decltype(&::SDL_GetRendererInfo) SDL_GetRendererInfo = nullptr;
    decltype(&::SDL_GetRendererOutputSize) SDL_GetRendererOutputSize = nullptr;
    decltype(&::SDL_GetWindowSize) SDL_GetWindowSize = nullptr;
    decltype(&::SDL_InitSubSystem) SDL_InitSubSystem = nullptr;
    decltype(&::SDL_IsGameController) SDL_IsGameController = nullptr;
    decltype(&::SDL_JoystickInstanceID) SDL_JoystickInstanceID = nullptr;
    decltype(&::SDL_PollEvent) SDL_PollEvent = nullptr;
    decltype(&::SDL_QuitSubSystem) SDL_QuitSubSystem = nullptr;
    decltype(&::SDL_RenderClear) SDL_RenderClear = nullptr;
    decltype(&::SDL_RenderCopy) SDL_RenderCopy = nullptr;
    decltype(&::SDL_RenderFillRect) SDL_RenderFillRect = nullptr;
    decltype(&::SDL_RenderGeometry) SDL_RenderGeometry = nullptr;
    decltype(&::SDL_RenderGetClipRect) SDL_RenderGetClipRect = nullptr;
    decltype(&::SDL_RenderIsClipEnabled) SDL_RenderIsClipEnabled = nullptr;
    decltype(&::SDL_RenderPresent) SDL_RenderPresent = nullptr;
    decltype(&::SDL_RenderReadPixels) SDL_RenderReadPixels = nullptr;
    decltype(&::SDL_RenderSetClipRect) SDL_RenderSetClipRect = nullptr;
    decltype(&::SDL_RenderSetVSync) SDL_RenderSetVSync = nullptr;
    decltype(&::SDL_SetHint) SDL_SetHint = nullptr;
    decltype(&::SDL_SetRenderDrawBlendMode) SDL_SetRenderDrawBlendMode = nullptr;
    decltype(&::SDL_SetRenderDrawColor) SDL_SetRenderDrawColor = nullptr;
    decltype(&::SDL_SetRenderTarget) SDL_SetRenderTarget = nullptr;
    decltype(&::SDL_SetTextureAlphaMod) SDL_SetTextureAlphaMod = nullptr;
    decltype(&::SDL_SetTextureBlendMode) SDL_SetTextureBlendMode = nullptr;
    decltype(&::SDL_SetTextureColorMod) SDL_SetTextureColorMod = nullptr;
    decltype(&::SDL_SetWindowFullscreen) SDL_SetWindowFullscreen = nullptr;
    decltype(&::SDL_SetWindowPosition) SDL_SetWindowPosition = nullptr;
    decltype(&::SDL_SetWindowSize) SDL_SetWindowSize = nullptr;
    decltype(&::SDL_StartTextInput) SDL_StartTextInput = nullptr;
    decltype(&::SDL_StopTextInput) SDL_StopTextInput = nullptr;
    decltype(&::SDL_UpdateTexture) SDL_UpdateTexture = nullptr;
};

/// The functions of the font library (libSDL2_ttf-2.0.so.0) that the platform layer calls.
struct TtfApi {
    decltype(&::TTF_CloseFont) TTF_CloseFont = nullptr;
    decltype(&::TTF_FontHeight) TTF_FontHeight = nullptr;
    decltype(&::TTF_FontLineSkip) TTF_FontLineSkip = nullptr;
    decltype(&::TTF_Init) TTF_Init = nullptr;
    decltype(&::TTF_OpenFont) TTF_OpenFont = nullptr;
    decltype(&::TTF_Quit) TTF_Quit = nullptr;
    decltype(&::TTF_RenderUTF8_Blended) TTF_RenderUTF8_Blended = nullptr;
    decltype(&::TTF_SizeUTF8) TTF_SizeUTF8 = nullptr;
};

/// The functions of the sound library (libSDL2_mixer-2.0.so.0) that the platform layer calls.
struct MixerApi {
    decltype(&::Mix_AllocateChannels) Mix_AllocateChannels = nullptr;
    decltype(&::Mix_CloseAudio) Mix_CloseAudio = nullptr;
    decltype(&::Mix_FreeChunk) Mix_FreeChunk = nullptr;
    decltype(&::Mix_GetChunk) Mix_GetChunk = nullptr;
    decltype(&::Mix_GroupChannels) Mix_GroupChannels = nullptr;
    decltype(&::Mix_GroupOldest) Mix_GroupOldest = nullptr;
    decltype(&::Mix_HaltChannel) Mix_HaltChannel = nullptr;
    decltype(&::Mix_OpenAudioDevice) Mix_OpenAudioDevice = nullptr;
    decltype(&::Mix_PlayChannel) Mix_PlayChannel = nullptr;
    decltype(&::Mix_Playing) Mix_Playing = nullptr;
    decltype(&::Mix_QuerySpec) Mix_QuerySpec = nullptr;
    decltype(&::Mix_QuickLoad_RAW) Mix_QuickLoad_RAW = nullptr;
    decltype(&::Mix_ReserveChannels) Mix_ReserveChannels = nullptr;
    decltype(&::Mix_Volume) Mix_Volume = nullptr;
};

/// Loads the library (once; thread-safe); false with the loader's reason when it cannot be loaded
/// or lacks a function. The font and sound libraries load SDL first.
bool LoadCore(std::string* why = nullptr);
bool LoadTtf(std::string* why = nullptr);
bool LoadMixer(std::string* why = nullptr);

/// The tables, the library loaded if it was not. The platform layer calls Load...() where a window,
/// a font or a sound device is opened, and reports a failure there; a table asked for when its
/// library cannot be loaded stops the program with the reason (as the dynamic loader would have
/// at start).
const CoreApi& Core();
const TtfApi& Ttf();
const MixerApi& Mixer();

}  // namespace engine::sdl
