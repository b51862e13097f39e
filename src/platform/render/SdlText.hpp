#pragma once
// Fonts and rendered-text textures of one SDL renderer (internal to the SDL back end).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/RenderTypes.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace engine {

/// Opens fonts per size and weight, measures text and keeps recently drawn lines: as textures of
/// `renderer`, or as 0xAARRGGBB surfaces when there is no renderer (software drawing).
class SdlTextCache {
public:
    /// A rendered line: white text whose alpha is its coverage.
    struct Line {
        SDL_Texture* texture = nullptr;
        SDL_Surface* surface = nullptr;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
    };

    SdlTextCache(SDL_Renderer* renderer, std::string regularFile, std::string boldFile);
    ~SdlTextCache();
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    /// True when the font files could be read (text is skipped otherwise).
    bool available() const { return available_; }
    /// Size in pixels of one line.
    Vector2 Measure(std::string_view text, const FontSpec& font);
    /// Line height in pixels.
    float LineHeight(const FontSpec& font);
    /// The rendered line, or null when it cannot be drawn (no font, empty text).
    const Line* Get(std::string_view text, const FontSpec& font);
    /// Marks a frame boundary; textures unused for a while are released.
    void EndFrame();

    /// The longest text drawn as one texture, in bytes (longer lines are cut).
    static constexpr size_t kMaxLineBytes = 1024;

private:
    TTF_Font* Font(const FontSpec& font);
    SDL_Renderer* renderer_;
    std::string regular_, bold_;
    bool available_ = false;
    bool ttfStarted_ = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::unordered_map<std::string, Line> lines_;
    void Release(Line& line);
    uint64_t frame_ = 0;
};

}  // namespace engine
