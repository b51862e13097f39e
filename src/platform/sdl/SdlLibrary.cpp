/*
 * Opens the SDL libraries with dlopen and fills one table of function pointers for each. A Load
 * function does this under a once flag and keeps the outcome in a State, so later callers get the
 * same answer and a failed load is not tried again. The font and sound loaders go through LoadCore
 * first. Core, Ttf and Mixer call the matching Load function and either return the filled table or
 * end the process. Loading does not initialise SDL; that is left to calls made through the tables.
 */
#include "platform/sdl/SdlLibrary.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine::sdl {
namespace {

// F is deduced from the slot, so the cast always matches the type declared in the table. A name
// that is not found leaves its slot null and is added to missing, which lets one pass collect
// every absent function.
template <class F>
void Bind(void* lib, F& slot, const char* name, std::string& missing) {
    slot = reinterpret_cast<F>(dlsym(lib, name));
    // With SDL_PollEvent absent the text is "SDL_PollEvent"; if SDL_SetHint is absent too it
    // becomes "SDL_PollEvent, SDL_SetHint".
    if (!slot) missing += std::string(missing.empty() ? "" : ", ") + name;
}

// Opens one library for the rest of the run and binds its table; empty, or why not.
template <class Api, class BindAll>
std::string Open(const char* soname, const char* what, Api& api, BindAll bindAll) {
    // RTLD_NOW resolves the library's own undefined functions here, so a broken dependency fails
    // the load and not some later call. RTLD_GLOBAL lets libraries opened afterwards use its
    // symbols. The handle is never closed, because the bound pointers are valid only while the
    // library stays loaded.
    void* lib = dlopen(soname, RTLD_NOW | RTLD_GLOBAL);
    if (!lib) {
        // Reading dlerror clears it, so it is called once and kept; it can return null, which must
        // not reach the string.
        const char* e = dlerror();
        return std::string(what) + " (" + soname + ") could not be loaded: " + (e ? e : "unknown reason");
    }
    std::string missing;
    bindAll(lib, missing);
    if (!missing.empty()) {
        // Some slots may already be bound; the reset keeps the table all or nothing.
        api = Api{};
        return std::string(what) + " (" + soname + ") lacks " + missing;
    }
    return {};
}

// The remembered outcome of one library's load. An empty failure means success only after the flag
// has run, since it starts out empty as well.
struct State {
    std::once_flag once;
    std::string failure;
};

// Writes why only on failure, so on success the caller's string keeps its old content. Reading
// failure needs no lock: the caller has passed call_once, which orders the write before this read.
bool Report(const State& s, std::string* why) {
    if (why && !s.failure.empty()) *why = s.failure;
    return s.failure.empty();
}

// Tables and states are written only inside the call_once bodies below; callers see the tables
// through const references.
CoreApi coreApi;
State coreState;
TtfApi ttfApi;
State ttfState;
MixerApi mixerApi;
State mixerState;

// A call on a library that cannot be loaded, on a path that did not check first: the program
// stops with the reason, as it would have at start when the library was linked in.
[[noreturn]] void Unavailable(const std::string& why) {
    std::fprintf(stderr, "fatal: %s\n", why.c_str());
    // _Exit skips atexit handlers and static destructors, so no cleanup code runs that might call
    // into the library that did not load.
    std::_Exit(1);
}

}  // namespace

bool LoadCore(std::string* why) {
    std::call_once(coreState.once, [] {
        coreState.failure = Open("libSDL2-2.0.so.0", "the window and input library", coreApi, [](void* lib, std::string& missing) {
            // Each field of a table needs its own Bind line, here and in the two lists below. A
            // field without one stays null and is not reported as missing, so the load succeeds
            // and the first call through it fails.
            Bind(lib, coreApi.SDL_ConvertSurfaceFormat, "SDL_ConvertSurfaceFormat", missing);
            Bind(lib, coreApi.SDL_CreateRenderer, "SDL_CreateRenderer", missing);
            Bind(lib, coreApi.SDL_CreateTexture, "SDL_CreateTexture", missing);
            Bind(lib, coreApi.SDL_CreateTextureFromSurface, "SDL_CreateTextureFromSurface", missing);
            Bind(lib, coreApi.SDL_CreateWindow, "SDL_CreateWindow", missing);
            Bind(lib, coreApi.SDL_DestroyRenderer, "SDL_DestroyRenderer", missing);
            Bind(lib, coreApi.SDL_DestroyTexture, "SDL_DestroyTexture", missing);
            Bind(lib, coreApi.SDL_DestroyWindow, "SDL_DestroyWindow", missing);
            Bind(lib, coreApi.SDL_FreeSurface, "SDL_FreeSurface", missing);
            Bind(lib, coreApi.SDL_GameControllerClose, "SDL_GameControllerClose", missing);
            Bind(lib, coreApi.SDL_GameControllerGetJoystick, "SDL_GameControllerGetJoystick", missing);
            Bind(lib, coreApi.SDL_GameControllerName, "SDL_GameControllerName", missing);
            Bind(lib, coreApi.SDL_GameControllerOpen, "SDL_GameControllerOpen", missing);
            Bind(lib, coreApi.SDL_GetError, "SDL_GetError", missing);
            Bind(lib, coreApi.SDL_GetMouseState, "SDL_GetMouseState", missing);
            Bind(lib, coreApi.SDL_GetNumTouchDevices, "SDL_GetNumTouchDevices", missing);
            Bind(lib, coreApi.SDL_GetRenderTarget, "SDL_GetRenderTarget", missing);
            Bind(lib, coreApi.SDL_GetRendererInfo, "SDL_GetRendererInfo", missing);
            Bind(lib, coreApi.SDL_GetRendererOutputSize, "SDL_GetRendererOutputSize", missing);
            Bind(lib, coreApi.SDL_GetWindowSize, "SDL_GetWindowSize", missing);
            Bind(lib, coreApi.SDL_InitSubSystem, "SDL_InitSubSystem", missing);
            Bind(lib, coreApi.SDL_IsGameController, "SDL_IsGameController", missing);
            Bind(lib, coreApi.SDL_JoystickInstanceID, "SDL_JoystickInstanceID", missing);
            Bind(lib, coreApi.SDL_PollEvent, "SDL_PollEvent", missing);
            Bind(lib, coreApi.SDL_QuitSubSystem, "SDL_QuitSubSystem", missing);
            Bind(lib, coreApi.SDL_RenderClear, "SDL_RenderClear", missing);
            Bind(lib, coreApi.SDL_RenderCopy, "SDL_RenderCopy", missing);
            Bind(lib, coreApi.SDL_RenderFillRect, "SDL_RenderFillRect", missing);
            Bind(lib, coreApi.SDL_RenderGeometry, "SDL_RenderGeometry", missing);
            Bind(lib, coreApi.SDL_RenderGetClipRect, "SDL_RenderGetClipRect", missing);
            Bind(lib, coreApi.SDL_RenderIsClipEnabled, "SDL_RenderIsClipEnabled", missing);
            Bind(lib, coreApi.SDL_RenderPresent, "SDL_RenderPresent", missing);
            Bind(lib, coreApi.SDL_RenderReadPixels, "SDL_RenderReadPixels", missing);
            Bind(lib, coreApi.SDL_RenderSetClipRect, "SDL_RenderSetClipRect", missing);
            Bind(lib, coreApi.SDL_RenderSetVSync, "SDL_RenderSetVSync", missing);
            Bind(lib, coreApi.SDL_SetHint, "SDL_SetHint", missing);
            Bind(lib, coreApi.SDL_SetRenderDrawBlendMode, "SDL_SetRenderDrawBlendMode", missing);
            Bind(lib, coreApi.SDL_SetRenderDrawColor, "SDL_SetRenderDrawColor", missing);
            Bind(lib, coreApi.SDL_SetRenderTarget, "SDL_SetRenderTarget", missing);
            Bind(lib, coreApi.SDL_SetTextureAlphaMod, "SDL_SetTextureAlphaMod", missing);
            Bind(lib, coreApi.SDL_SetTextureBlendMode, "SDL_SetTextureBlendMode", missing);
            Bind(lib, coreApi.SDL_SetTextureColorMod, "SDL_SetTextureColorMod", missing);
            Bind(lib, coreApi.SDL_SetWindowFullscreen, "SDL_SetWindowFullscreen", missing);
            Bind(lib, coreApi.SDL_SetWindowPosition, "SDL_SetWindowPosition", missing);
            Bind(lib, coreApi.SDL_SetWindowSize, "SDL_SetWindowSize", missing);
            Bind(lib, coreApi.SDL_StartTextInput, "SDL_StartTextInput", missing);
            Bind(lib, coreApi.SDL_StopTextInput, "SDL_StopTextInput", missing);
            Bind(lib, coreApi.SDL_UpdateTexture, "SDL_UpdateTexture", missing);
        });
    });
    return Report(coreState, why);
}

bool LoadTtf(std::string* why) {
    // Done before the font library's once flag is touched: if SDL fails, why holds SDL's reason
    // and ttfState stays unused.
    if (!LoadCore(why)) return false;
    std::call_once(ttfState.once, [] {
        ttfState.failure = Open("libSDL2_ttf-2.0.so.0", "the font library", ttfApi, [](void* lib, std::string& missing) {
            Bind(lib, ttfApi.TTF_CloseFont, "TTF_CloseFont", missing);
            Bind(lib, ttfApi.TTF_FontHeight, "TTF_FontHeight", missing);
            Bind(lib, ttfApi.TTF_FontLineSkip, "TTF_FontLineSkip", missing);
            Bind(lib, ttfApi.TTF_Init, "TTF_Init", missing);
            Bind(lib, ttfApi.TTF_OpenFont, "TTF_OpenFont", missing);
            Bind(lib, ttfApi.TTF_Quit, "TTF_Quit", missing);
            Bind(lib, ttfApi.TTF_RenderUTF8_Blended, "TTF_RenderUTF8_Blended", missing);
            Bind(lib, ttfApi.TTF_SizeUTF8, "TTF_SizeUTF8", missing);
        });
    });
    return Report(ttfState, why);
}

bool LoadMixer(std::string* why) {
    // As with fonts, a failed SDL load returns here with its own reason and leaves mixerState
    // unused.
    if (!LoadCore(why)) return false;
    std::call_once(mixerState.once, [] {
        mixerState.failure = Open("libSDL2_mixer-2.0.so.0", "the sound library", mixerApi, [](void* lib, std::string& missing) {
            Bind(lib, mixerApi.Mix_AllocateChannels, "Mix_AllocateChannels", missing);
            Bind(lib, mixerApi.Mix_CloseAudio, "Mix_CloseAudio", missing);
            Bind(lib, mixerApi.Mix_FreeChunk, "Mix_FreeChunk", missing);
            Bind(lib, mixerApi.Mix_GetChunk, "Mix_GetChunk", missing);
            Bind(lib, mixerApi.Mix_GroupChannels, "Mix_GroupChannels", missing);
            Bind(lib, mixerApi.Mix_GroupOldest, "Mix_GroupOldest", missing);
            Bind(lib, mixerApi.Mix_HaltChannel, "Mix_HaltChannel", missing);
            Bind(lib, mixerApi.Mix_OpenAudioDevice, "Mix_OpenAudioDevice", missing);
            Bind(lib, mixerApi.Mix_PlayChannel, "Mix_PlayChannel", missing);
            Bind(lib, mixerApi.Mix_Playing, "Mix_Playing", missing);
            Bind(lib, mixerApi.Mix_QuerySpec, "Mix_QuerySpec", missing);
            Bind(lib, mixerApi.Mix_QuickLoad_RAW, "Mix_QuickLoad_RAW", missing);
            Bind(lib, mixerApi.Mix_ReserveChannels, "Mix_ReserveChannels", missing);
            Bind(lib, mixerApi.Mix_Volume, "Mix_Volume", missing);
        });
    });
    return Report(mixerState, why);
}

// Passes through LoadCore on each call, which after the first does no loading. The reference is to
// a static table, so it may be kept.
const CoreApi& Core() {
    std::string why;
    if (!LoadCore(&why)) Unavailable(why);
    return coreApi;
}
const TtfApi& Ttf() {
    std::string why;
    if (!LoadTtf(&why)) Unavailable(why);
    return ttfApi;
}
const MixerApi& Mixer() {
    std::string why;
    if (!LoadMixer(&why)) Unavailable(why);
    return mixerApi;
}

}  // namespace engine::sdl
