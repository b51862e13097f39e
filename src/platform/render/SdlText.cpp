/*
 * Turns strings into drawable lines of white text and keeps them for reuse. Get looks a line up by
 * size, weight and text, renders it with SDL_ttf when it is new, and stamps it with the current
 * frame number. EndFrame advances that number and thins out the cache when it has grown large.
 * SDL_ttf work runs under one lock shared by every cache; the map of lines is outside it, so Get
 * and EndFrame of one cache must not overlap.
 */
#include "platform/render/SdlText.hpp"

#include <SDL.h>

#include "platform/sdl/SdlLibrary.hpp"
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/core/Log.hpp"

namespace engine {
namespace {
// SDL_ttf shares one FreeType library between every font: calls from several engine threads are
// serialised here.
std::mutex& TtfMutex() {
    static std::mutex m;
    return m;
}
// Checked only in EndFrame, so a single frame may push the cache past it.
constexpr size_t kMaxCachedLines = 768;
constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 256;

// Size and weight come first and end at '|', so the text may hold any characters: bold "Score" at
// 24 pixels gives "24b|Score".
std::string CacheKey(std::string_view text, const FontSpec& font) {
    std::string key;
    key.reserve(text.size() + 8);
    key += std::to_string(font.pixelSize);
    key += font.bold ? 'b' : 'r';
    key += '|';
    key.append(text);
    return key;
}

// text[n] is the first byte dropped; while it is a UTF-8 continuation byte, the cut moves back. A
// three-byte character starting at byte 1023 is dropped whole, leaving 1023 bytes.
std::string_view Cut(std::string_view text) {
    if (text.size() <= SdlTextCache::kMaxLineBytes) return text;
    size_t n = SdlTextCache::kMaxLineBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // keep whole characters
    return text.substr(0, n);
}
}  // namespace

// Each early return leaves available_ false: Font then gives null, measuring falls back to
// estimates and Get returns null.
SdlTextCache::SdlTextCache(SDL_Renderer* renderer, std::string regularFile, std::string boldFile)
    : renderer_(renderer), regular_(std::move(regularFile)), bold_(std::move(boldFile)) {
    std::lock_guard lock(TtfMutex());
    std::error_code ec;
    if (!std::filesystem::exists(regular_, ec)) {
        Debug::LogWarning("font file " + regular_ + " is missing: text will not be drawn");
        return;
    }
    std::string why;
    if (!sdl::LoadTtf(&why)) {
        Debug::LogWarning(why + ": text will not be drawn");
        return;
    }
    if (sdl::Ttf().TTF_Init() != 0) {
        Debug::LogWarning(std::string("SDL_ttf could not start: ") + sdl::Core().SDL_GetError());
        return;
    }
    ttfStarted_ = true;
    if (!std::filesystem::exists(bold_, ec)) bold_ = regular_;
    available_ = true;
}

SdlTextCache::~SdlTextCache() {
    // Textures belong to the renderer and SDL destroys them with it, so the cache must go before
    // its renderer.
    for (auto& [key, line] : lines_) Release(line);
    std::lock_guard lock(TtfMutex());
    for (auto& [key, f] : fonts_)
        if (f) sdl::Ttf().TTF_CloseFont(f);
    // SDL_ttf counts its starts, so only a successful TTF_Init is paired with a quit, after the
    // fonts are closed.
    if (ttfStarted_) sdl::Ttf().TTF_Quit();
}

// Callers already hold TtfMutex, which is not recursive, so this must not lock it. A failed open
// is stored as null, so the warning appears once per size and weight.
TTF_Font* SdlTextCache::Font(const FontSpec& spec) {
    if (!available_) return nullptr;
    int size = std::clamp(spec.pixelSize, kMinPixelSize, kMaxPixelSize);
    auto key = std::make_pair(size, spec.bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = sdl::Ttf().TTF_OpenFont((spec.bold ? bold_ : regular_).c_str(), size);
    if (!f) Debug::LogWarning(std::string("cannot open font: ") + sdl::Core().SDL_GetError());
    fonts_[key] = f;
    return f;
}

Vector2 SdlTextCache::Measure(std::string_view text, const FontSpec& font) {
    std::lock_guard lock(TtfMutex());
    TTF_Font* f = Font(font);
    // Estimate without a font, counting bytes: 10 bytes at 20 pixels give 120 by 23.4.
    if (!f) return {static_cast<float>(text.size()) * font.pixelSize * 0.6f, font.pixelSize * 1.17f};
    if (text.empty()) return {0.0f, static_cast<float>(sdl::Ttf().TTF_FontHeight(f))};
    std::string s(Cut(text));
    int w = 0, h = 0;
    if (sdl::Ttf().TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return {0.0f, static_cast<float>(sdl::Ttf().TTF_FontHeight(f))};
    return {static_cast<float>(w), static_cast<float>(h)};
}

float SdlTextCache::LineHeight(const FontSpec& font) {
    std::lock_guard lock(TtfMutex());
    TTF_Font* f = Font(font);
    return f ? static_cast<float>(sdl::Ttf().TTF_FontLineSkip(f)) : font.pixelSize * 1.17f;
}

void SdlTextCache::Release(Line& line) {
    if (line.texture) sdl::Core().SDL_DestroyTexture(line.texture);
    if (line.surface) sdl::Core().SDL_FreeSurface(line.surface);
    line.texture = nullptr;
    line.surface = nullptr;
}

const SdlTextCache::Line* SdlTextCache::Get(std::string_view text, const FontSpec& font) {
    if (text.empty()) return nullptr;
    text = Cut(text);
    std::string key = CacheKey(text, font);
    auto it = lines_.find(key);
    if (it == lines_.end()) {
        SDL_Surface* surface = nullptr;
        {
            std::lock_guard lock(TtfMutex());
            TTF_Font* f = Font(font);
            if (!f) return nullptr;
            std::string s(text);
            surface = sdl::Ttf().TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
        }
        Line line;
        if (surface) {
            line.w = surface->w;
            line.h = surface->h;
            if (renderer_) {
                line.texture = sdl::Core().SDL_CreateTextureFromSurface(renderer_, surface);
                if (line.texture) sdl::Core().SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
                // The texture has its own copy of the pixels; without a renderer the line keeps
                // the surface instead.
                sdl::Core().SDL_FreeSurface(surface);
            } else if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
                line.surface = surface;
            } else {
                line.surface = sdl::Core().SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
                sdl::Core().SDL_FreeSurface(surface);
            }
        }
        // A failed rendering is stored too, as a line without picture, so it is not tried again
        // while the entry lasts.
        it = lines_.emplace(std::move(key), line).first;
    }
    Line& line = it->second;
    line.lastUsed = frame_;
    if (!line.texture && !line.surface) return nullptr;
    return &line;
}

void SdlTextCache::EndFrame() {
    // Lines are released only here: drawing recorded during the frame may still read them.
    if (lines_.size() >= kMaxCachedLines) {
        // Drop the older half: lines drawn every frame survive, one-off texts go.
        std::vector<uint64_t> ages;
        ages.reserve(lines_.size());
        for (auto& [k, v] : lines_) ages.push_back(v.lastUsed);
        // Finds the median stamp without a full sort. Stamps 1, 2, 3, 8, 9 give a cut of 3: the
        // first three lines go.
        std::nth_element(ages.begin(), ages.begin() + static_cast<long>(ages.size() / 2), ages.end());
        uint64_t cut = ages[ages.size() / 2];
        for (auto i = lines_.begin(); i != lines_.end();) {
            if (i->second.lastUsed <= cut) {
                Release(i->second);
                i = lines_.erase(i);
            } else {
                ++i;
            }
        }
    }
    ++frame_;
}

}  // namespace engine
