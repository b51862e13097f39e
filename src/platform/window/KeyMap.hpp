#pragma once
// SDL key codes to the engine's keys.
#include <cstdint>

#include "platform/core/Input.hpp"

namespace engine {

/// The engine key for an SDL key code (SDL_Keycode) and scan code; KeyCode::None when unmapped.
/// The mobile back button counts as Escape.
KeyCode KeyFromSdl(int32_t sdlKeycode, int32_t sdlScancode);

}  // namespace engine
