#include "platform/render/SdlText.hpp"

#include <SDL.h>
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
constexpr size_t kMaxCachedLines = 768;
constexpr int kMinPixelSize = 4;
constexpr int kMaxPixelSize = 256;

std::string CacheKey(std::string_view text, const FontSpec& font) {
    std::string key;
    key.reserve(text.size() + 8);
    key += std::to_string(font.pixelSize);
    key += font.bold ? 'b' : 'r';
    key += '|';
    key.append(text);
    return key;
}

std::string_view Cut(std::string_view text) {
    if (text.size() <= SdlTextCache::kMaxLineBytes) return text;
    size_t n = SdlTextCache::kMaxLineBytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // keep whole characters
    return text.substr(0, n);
}
}  // namespace

SdlTextCache::SdlTextCache(SDL_Renderer* renderer, std::string regularFile, std::string boldFile)
    : renderer_(renderer), regular_(std::move(regularFile)), bold_(std::move(boldFile)) {
    std::lock_guard lock(TtfMutex());
    std::error_code ec;
    if (!std::filesystem::exists(regular_, ec)) {
        Debug::LogWarning("font file " + regular_ + " is missing: text will not be drawn");
        return;
    }
    if (TTF_Init() != 0) {
        Debug::LogWarning(std::string("SDL_ttf could not start: ") + TTF_GetError());
        return;
    }
    ttfStarted_ = true;
    if (!std::filesystem::exists(bold_, ec)) bold_ = regular_;
    available_ = true;
}

SdlTextCache::~SdlTextCache() {
    for (auto& [key, e] : lines_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    std::lock_guard lock(TtfMutex());
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

TTF_Font* SdlTextCache::Font(const FontSpec& spec) {
    if (!available_) return nullptr;
    int size = std::clamp(spec.pixelSize, kMinPixelSize, kMaxPixelSize);
    auto key = std::make_pair(size, spec.bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((spec.bold ? bold_ : regular_).c_str(), size);
    if (!f) Debug::LogWarning(std::string("cannot open font: ") + TTF_GetError());
    fonts_[key] = f;
    return f;
}

Vector2 SdlTextCache::Measure(std::string_view text, const FontSpec& font) {
    std::lock_guard lock(TtfMutex());
    TTF_Font* f = Font(font);
    if (!f) return {static_cast<float>(text.size()) * font.pixelSize * 0.6f, font.pixelSize * 1.17f};
    if (text.empty()) return {0.0f, static_cast<float>(TTF_FontHeight(f))};
    std::string s(Cut(text));
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return {0.0f, static_cast<float>(TTF_FontHeight(f))};
    return {static_cast<float>(w), static_cast<float>(h)};
}

float SdlTextCache::LineHeight(const FontSpec& font) {
    std::lock_guard lock(TtfMutex());
    TTF_Font* f = Font(font);
    return f ? static_cast<float>(TTF_FontLineSkip(f)) : font.pixelSize * 1.17f;
}

void SdlTextCache::Draw(std::string_view text, const FontSpec& font, Vector2 topLeft, Color32 color) {
    if (text.empty() || color.a == 0) return;
    text = Cut(text);
    std::string key = CacheKey(text, font);
    auto it = lines_.find(key);
    if (it == lines_.end()) {
        SDL_Surface* surface = nullptr;
        {
            std::lock_guard lock(TtfMutex());
            TTF_Font* f = Font(font);
            if (!f) return;
            std::string s(text);
            surface = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
        }
        Entry e;
        if (surface) {
            e.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            e.w = surface->w;
            e.h = surface->h;
            SDL_FreeSurface(surface);
            if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        }
        if (lines_.size() >= kMaxCachedLines) {
            // Drop the older half: lines drawn every frame survive, one-off texts go.
            std::vector<uint64_t> ages;
            ages.reserve(lines_.size());
            for (auto& [k, v] : lines_) ages.push_back(v.lastUsed);
            std::nth_element(ages.begin(), ages.begin() + static_cast<long>(ages.size() / 2), ages.end());
            uint64_t cut = ages[ages.size() / 2];
            for (auto i = lines_.begin(); i != lines_.end();) {
                if (i->second.lastUsed <= cut) {
                    if (i->second.texture) SDL_DestroyTexture(i->second.texture);
                    i = lines_.erase(i);
                } else {
                    ++i;
                }
            }
        }
        it = lines_.emplace(std::move(key), e).first;
    }
    Entry& e = it->second;
    e.lastUsed = frame_;
    if (!e.texture) return;
    SDL_SetTextureColorMod(e.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(e.texture, color.a);
    SDL_FRect dst{std::round(topLeft.x), std::round(topLeft.y), static_cast<float>(e.w), static_cast<float>(e.h)};
    SDL_RenderCopyF(renderer_, e.texture, nullptr, &dst);
}

void SdlTextCache::EndFrame() { ++frame_; }

}  // namespace engine
