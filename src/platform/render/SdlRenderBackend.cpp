/*
 * Draws frames either on the GPU through an SDL renderer or on the CPU into a SoftwareCanvas;
 * whether canvas_ is set decides the path, and offscreen targets take the CPU one. On the CPU path
 * drawing calls are recorded in queue_, Flush or ReadPixels carries them out, and EndFrame uploads
 * the canvas to stream_ and presents it. On the GPU path triangles gather in batch_ until the
 * blend mode, clip or kind of drawing changes, and land in the texture target_, which EndFrame
 * copies to the window and ReadPixels can read back. A frame runs BeginFrame, drawing, EndFrame,
 * and the size is brought up to date at its start. Text comes from text_, whose cached lines must
 * outlive the commands recorded from them.
 */
#include "platform/render/SdlRenderBackend.hpp"

#include <SDL.h>

#include "platform/sdl/SdlLibrary.hpp"

#include <cmath>
#include <cstddef>
#include <mutex>
#include <thread>

#include "platform/core/Log.hpp"
#include "platform/render/RasterQueue.hpp"
#include "platform/render/SdlText.hpp"
#include "platform/render/SoftwareCanvas.hpp"

namespace engine {
namespace {
// The paths are shared by the whole process and guarded by the mutex, since back ends may be made
// on a different thread from the one that sets them.
struct FontFiles {
    std::mutex mutex;
    std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};
// A function-local static is built on first use, under the language's thread-safe initialisation,
// so the paths are ready however early a caller asks.
FontFiles& Fonts() {
    static FontFiles f;
    return f;
}
// Limit checked before vertices are appended, not a hard cap: a single call with more vertices
// than this still goes out whole, as a batch of its own.
constexpr size_t kMaxBatchVertices = 30000;
}  // namespace

// InitCommon copies these paths when a back end is made, so a change reaches only back ends
// created afterwards.
void SdlRenderBackend::SetFontFiles(std::string regular, std::string bold) {
    std::lock_guard lock(Fonts().mutex);
    Fonts().regular = std::move(regular);
    Fonts().bold = std::move(bold);
}

// Last step of both factories. It must run after canvas_ and renderer_ are settled, because they
// decide which form of text the cache keeps and whether batch memory is reserved.
bool SdlRenderBackend::InitCommon(std::string* error) {
    // Flush hands batch_ to SDL by reinterpreting its elements as SDL_Vertex, so size and field
    // offsets must agree; a change of layout on either side then stops the build instead of
    // garbling the drawing.
    static_assert(sizeof(BatchVertex) == sizeof(SDL_Vertex));
    static_assert(offsetof(BatchVertex, r) == offsetof(SDL_Vertex, color));
    static_assert(offsetof(BatchVertex, u) == offsetof(SDL_Vertex, tex_coord));
    // An offscreen back end has neither window nor renderer, which is fine; only a window without
    // a renderer is a failure, as nothing could be shown in it.
    if (window_ && !renderer_) {
        if (error) *error = sdl::Core().SDL_GetError();
        return false;
    }
    if (renderer_) sdl::Core().SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    std::string regular, bold;
    {
        std::lock_guard lock(Fonts().mutex);
        regular = Fonts().regular;
        bold = Fonts().bold;
    }
    // Software drawing keeps text as surfaces; the GPU path as textures of its renderer.
    text_ = std::make_unique<SdlTextCache>(canvas_ ? nullptr : renderer_, regular, bold);
    // Only the GPU path fills these vectors; the software path records its geometry in the queue.
    if (!canvas_) {
        batch_.reserve(kMaxBatchVertices + 1024);
        batchIndices_.reserve(kMaxBatchVertices * 2);
    }
    return true;
}

// Makes no window or renderer, so EndFrame returns before presenting and ReadPixels is how the
// picture is fetched. The size is set directly here because RefreshSize does nothing without a
// window.
std::unique_ptr<SdlRenderBackend> SdlRenderBackend::CreateOffscreen(int width, int height,
                                                                    std::string* error) {
    // At the upper limit the canvas takes 8192 × 8192 × 4 bytes, which is 256 MiB.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        if (error) *error = "offscreen size out of range";
        return nullptr;
    }
    std::unique_ptr<SdlRenderBackend> b(new SdlRenderBackend());
    b->canvas_ = std::make_unique<SoftwareCanvas>();
    b->canvas_->Resize(width, height);
    b->queue_ = std::make_unique<RasterQueue>(*b->canvas_, DefaultRasterThreads());
    b->width_ = width;
    b->height_ = height;
    if (!b->InitCommon(error)) return nullptr;
    return b;
}

// Tries an accelerated renderer first unless the spec asks for software, then falls back to SDL's
// software renderer. In the fallback the scene is drawn on the canvas and the SDL renderer merely
// presents it. An early return destroys the half-built object, whose destructor releases whatever
// was made up to then.
std::unique_ptr<SdlRenderBackend> SdlRenderBackend::OpenWindow(const SdlWindowSpec& spec,
                                                               std::string* error) {
    if (!sdl::LoadCore(error)) return nullptr;
    sdl::Core().SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
    sdl::Core().SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (sdl::Core().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = sdl::Core().SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlRenderBackend> b(new SdlRenderBackend());
    // Set as soon as the video subsystem is up, so the destructor balances SDL_InitSubSystem even
    // when creating the window fails.
    b->ownsVideo_ = true;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (spec.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= spec.hidden ? static_cast<Uint32>(SDL_WINDOW_HIDDEN) : static_cast<Uint32>(SDL_WINDOW_SHOWN);
    b->window_ = sdl::Core().SDL_CreateWindow(spec.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(spec.width, 64), std::max(spec.height, 64), flags);
    if (!b->window_) {
        if (error) *error = sdl::Core().SDL_GetError();
        return nullptr;
    }
    Uint32 rflags = SDL_RENDERER_TARGETTEXTURE;
    if (spec.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
    if (!spec.softwareRenderer)
        b->renderer_ = sdl::Core().SDL_CreateRenderer(b->window_, -1, rflags | SDL_RENDERER_ACCELERATED);
    // A renderer can be created and still report itself as software; it is then kept for
    // presenting, while drawing goes to the canvas.
    bool gpu = b->renderer_ != nullptr;
    if (gpu) {
        SDL_RendererInfo info{};
        if (sdl::Core().SDL_GetRendererInfo(b->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
            gpu = false;
    }
    if (!b->renderer_) b->renderer_ = sdl::Core().SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!gpu) {
        b->canvas_ = std::make_unique<SoftwareCanvas>();
        b->queue_ = std::make_unique<RasterQueue>(*b->canvas_, DefaultRasterThreads());
    }
    // The real output size can exceed the requested one on a high-density display, for example
    // 2560 pixels across for a 1280 wide window. The canvas made above gets its size here.
    b->RefreshSize();
    if (!b->InitCommon(error)) return nullptr;
    return b;
}

// Uses one thread per hardware thread up to 4: 2 gives 2, 16 gives 4, and 0, meaning the count is
// unknown, gives 1.
int SdlRenderBackend::DefaultRasterThreads() {
    unsigned n = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(n == 0 ? 1u : n, 1u, 4u));
}

// Commands already recorded are carried out before the queue holding them is replaced. On the GPU
// path there is no queue and the call has no effect.
void SdlRenderBackend::SetRasterThreads(int threads) {
    if (!canvas_) return;
    if (queue_) queue_->Execute();
    queue_ = std::make_unique<RasterQueue>(*canvas_, threads);
}

// Includes the calling thread, so a software back end reports at least 1; 0 means the GPU draws.
int SdlRenderBackend::rasterThreads() const {
    return queue_ ? queue_->threads() : 0;
}

// The order matters: the queue refers to the canvas and to text surfaces, the text cache may hold
// textures of the renderer, textures must go before their renderer, the renderer before its
// window, and the video subsystem last.
SdlRenderBackend::~SdlRenderBackend() {
    queue_.reset();
    text_.reset();
    if (target_) sdl::Core().SDL_DestroyTexture(target_);
    if (stream_) sdl::Core().SDL_DestroyTexture(stream_);
    if (renderer_) sdl::Core().SDL_DestroyRenderer(renderer_);
    if (window_) sdl::Core().SDL_DestroyWindow(window_);
    if (ownsVideo_) sdl::Core().SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Asks the renderer for its size in pixels and falls back to the window size when that fails. On a
// change both textures are dropped, as they have the old size, and EnsureTarget makes new ones
// when next needed. Recorded commands are carried out before the canvas they draw into is resized.
void SdlRenderBackend::RefreshSize() {
    if (!window_) return;
    int w = 0, h = 0;
    if (!renderer_ || sdl::Core().SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)
        sdl::Core().SDL_GetWindowSize(window_, &w, &h);
    if (w != width_ || h != height_) {
        width_ = std::max(w, 1);
        height_ = std::max(h, 1);
        if (target_) sdl::Core().SDL_DestroyTexture(target_);
        if (stream_) sdl::Core().SDL_DestroyTexture(stream_);
        target_ = stream_ = nullptr;
        if (canvas_) {
            if (queue_) queue_->Execute();
            canvas_->Resize(width_, height_);
        }
    }
}

// Creates on demand the one texture the current path needs: stream_ for uploading the canvas,
// target_ for GPU drawing. Failure on the GPU path is not fatal: BeginFrame then leaves the window
// as the target, EndFrame skips the copy, and ReadPixels returns false.
bool SdlRenderBackend::EnsureTarget() {
    if (!window_) return true;
    if (canvas_) {
        if (!stream_)
            stream_ = sdl::Core().SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                        width_, height_);
        return stream_ != nullptr;
    }
    if (target_) return true;
    target_ =
        sdl::Core().SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!target_) {
        Debug::LogWarning(std::string("no render target, screenshots unavailable: ") + sdl::Core().SDL_GetError());
        return false;
    }
    return true;
}

// Factor from window coordinates, such as mouse positions, to target pixels: a 1280 wide window
// with 2560 pixels across gives 2. It is 1 when there is no window or its size is unusable.
Vector2 SdlRenderBackend::WindowToPixelScale() const {
    if (!window_) return {1, 1};
    int ww = 0, wh = 0;
    sdl::Core().SDL_GetWindowSize(window_, &ww, &wh);
    if (ww <= 0 || wh <= 0) return {1, 1};
    return {static_cast<float>(width_) / ww, static_cast<float>(height_) / wh};
}

std::string SdlRenderBackend::rendererName() const {
    if (canvas_) return "software";
    SDL_RendererInfo info{};
    if (renderer_ && sdl::Core().SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) return info.name;
    return "unknown";
}

void SdlRenderBackend::SetVSync(bool on) {
    if (window_ && renderer_) sdl::Core().SDL_RenderSetVSync(renderer_, on ? 1 : 0);
}

void SdlRenderBackend::BeginFrame(Color clear) {
    stats_ = {};
    if (window_) RefreshSize();
    Color32 c = ToColor32(clear);
    if (canvas_) {
        // The clip goes first because Clear fills only the current clip area, and one left from
        // the last frame would leave the rest uncleared.
        queue_->SetClip(std::nullopt);
        queue_->Clear(c);
        return;
    }
    if (EnsureTarget()) sdl::Core().SDL_SetRenderTarget(renderer_, target_);
    sdl::Core().SDL_RenderSetClipRect(renderer_, nullptr);
    sdl::Core().SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    sdl::Core().SDL_RenderClear(renderer_);
}

void SdlRenderBackend::Clear(Color color) {
    Color32 c = ToColor32(color);
    if (canvas_) {
        queue_->Clear(c);
        return;
    }
    // Triangles still in the batch were drawn before this clear, so they must reach the target
    // first.
    Flush();
    sdl::Core().SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    sdl::Core().SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    // SDL_RenderClear ignores the clip rectangle, so a clipped clear is done by filling that
    // rectangle instead. Blending is off meanwhile so the colour replaces what is there, then
    // returns to the mode the other methods expect.
    SDL_Rect clip;
    sdl::Core().SDL_RenderGetClipRect(renderer_, &clip);
    if (sdl::Core().SDL_RenderIsClipEnabled(renderer_))
        sdl::Core().SDL_RenderFillRect(renderer_, &clip);
    else
        sdl::Core().SDL_RenderClear(renderer_);
    sdl::Core().SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Flush comes before text_->EndFrame because recorded text commands point into surfaces the cache
// keeps only until the frame ends.
void SdlRenderBackend::EndFrame() {
    Flush();
    text_->EndFrame();
    ++frame_;
    if (!window_) return;
    if (canvas_) {
        if (EnsureTarget()) {
            sdl::Core().SDL_UpdateTexture(stream_, nullptr, canvas_->data(), canvas_->width() * 4);
            sdl::Core().SDL_RenderCopy(renderer_, stream_, nullptr, nullptr);
        }
    } else if (target_) {
        // Drawing must point back at the window before target_ can be copied to it, and the clip
        // is lifted so the whole picture is copied.
        sdl::Core().SDL_SetRenderTarget(renderer_, nullptr);
        sdl::Core().SDL_RenderSetClipRect(renderer_, nullptr);
        sdl::Core().SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    }
    sdl::Core().SDL_RenderPresent(renderer_);
}

void SdlRenderBackend::DrawTriangles(std::span<const Vertex> vertices, std::span<const int> indices,
                                     BlendMode blend) {
    if (vertices.empty()) return;
    const size_t triangles = (indices.empty() ? vertices.size() : indices.size()) / 3;
    stats_.triangles += triangles;
    if (canvas_) {
        queue_->DrawTriangles(vertices, indices, blend);
        ++stats_.batches;
        return;
    }
    // When each vertex has alpha 255, blending would give the source colour anyway, so it is
    // switched off. One translucent vertex makes the whole call blend.
    int mode = SDL_BLENDMODE_ADD;
    if (blend == BlendMode::Alpha) {
        bool opaque = true;
        for (const Vertex& v : vertices)
            if (v.color.a != 255) {
                opaque = false;
                break;
            }
        mode = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    }
    // A batch has a single blend mode, so a change sends the old one first, which also keeps the
    // drawing order. So does overflow: 29,500 waiting plus 600 new exceeds 30,000. Flush resets
    // batchMode_, hence the assignment after it.
    if (mode != batchMode_ || batch_.size() + vertices.size() > kMaxBatchVertices) Flush();
    batchMode_ = mode;
    // Indices count from the start of the caller's vertices, so they are shifted by what the batch
    // already holds: with 100 vertices waiting, index 2 becomes 102.
    const int base = static_cast<int>(batch_.size());
    for (const Vertex& v : vertices)
        batch_.push_back(
            {v.position.x, v.position.y, v.color.r, v.color.g, v.color.b, v.color.a, 0.0f, 0.0f});
    const int n = static_cast<int>(vertices.size());
    if (indices.empty()) {
        for (int i = 0; i + 2 < n; i += 3)
            batchIndices_.insert(batchIndices_.end(), {base + i, base + i + 1, base + i + 2});
    } else {
        // Indices that do not complete a triangle are dropped: of 8, the first 6 are used.
        size_t usable = indices.size() - indices.size() % 3;
        for (size_t i = 0; i < usable; ++i) {
            // An index outside this call's vertices is replaced by its first vertex, so it cannot
            // reach another call's vertices or run past the batch.
            int k = indices[i];
            batchIndices_.push_back(base + ((k >= 0 && k < n) ? k : 0));
        }
    }
}

// The software path keeps the outline whole, so it adds to the batch count but not to the triangle
// count. The base version splits it into triangles, which come back through DrawTriangles.
void SdlRenderBackend::FillConvexPolygon(std::span<const Vector2> outline, Color32 color, BlendMode blend) {
    if (canvas_) {
        queue_->FillConvex(outline, color, blend);
        ++stats_.batches;
        return;
    }
    RenderBackend::FillConvexPolygon(outline, color, blend);
}

void SdlRenderBackend::FillRadialGradient(std::span<const Vector2> outline, const Affine2& pixelsToUnit,
                                          Color32 inner, Color32 outer, BlendMode blend, bool convex) {
    if (canvas_) {
        queue_->FillRadial(outline, pixelsToUnit, inner, outer, blend, convex);
        ++stats_.batches;
        return;
    }
    RenderBackend::FillRadialGradient(outline, pixelsToUnit, inner, outer, blend, convex);
}

void SdlRenderBackend::FillPolygonContours(std::span<const Vector2> points, std::span<const int> contourEnds,
                                           Color32 color, BlendMode blend) {
    if (canvas_) {
        queue_->FillPolygon(points, contourEnds, color, blend);
        ++stats_.batches;
        return;
    }
    RenderBackend::FillPolygonContours(points, contourEnds, color, blend);
}

// Empties whichever store is in use. GPU methods that draw outside the batch or change the clip
// call this first, so earlier triangles are drawn under the old state and stay below what follows.
void SdlRenderBackend::Flush() {
    if (queue_) {
        queue_->Execute();
        return;
    }
    if (batch_.empty()) return;
    // A call with fewer than three vertices leaves vertices but no indices; those are discarded
    // without a draw.
    if (!batchIndices_.empty()) {
        sdl::Core().SDL_SetRenderDrawBlendMode(renderer_, static_cast<SDL_BlendMode>(batchMode_));
        sdl::Core().SDL_RenderGeometry(renderer_, nullptr, reinterpret_cast<const SDL_Vertex*>(batch_.data()),
                           static_cast<int>(batch_.size()), batchIndices_.data(),
                           static_cast<int>(batchIndices_.size()));
        sdl::Core().SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        ++stats_.batches;
    }
    batch_.clear();
    batchIndices_.clear();
    // No blend mode has this value, so the next DrawTriangles sets its own mode afresh.
    batchMode_ = -1;
}

void SdlRenderBackend::SetClip(const std::optional<RectI>& clip) {
    if (canvas_) {
        queue_->SetClip(clip);
        return;
    }
    // SDL applies the clip when geometry is submitted, so waiting triangles must go out under the
    // old one. The software path needs no flush because the clip is recorded in order with the
    // drawing.
    Flush();
    if (!clip) {
        sdl::Core().SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r{clip->x, clip->y, std::max(clip->w, 0), std::max(clip->h, 0)};
    if (r.w == 0 || r.h == 0) r = {-2, -2, 1, 1};  // nothing visible
    sdl::Core().SDL_RenderSetClipRect(renderer_, &r);
}

Vector2 SdlRenderBackend::MeasureText(std::string_view utf8, const FontSpec& font) {
    return text_->Measure(utf8, font);
}

float SdlRenderBackend::LineHeight(const FontSpec& font) {
    return text_->LineHeight(font);
}

void SdlRenderBackend::DrawText(std::string_view utf8, const FontSpec& font, Vector2 topLeft, Color32 color) {
    if (color.a == 0) return;
    const SdlTextCache::Line* line = text_->Get(utf8, font);
    if (!line) return;
    ++stats_.textDraws;
    // Rounding to whole pixels keeps the cached text aligned with the pixel grid and so sharp:
    // 10.4 becomes 10 and 10.5 becomes 11.
    const int x = static_cast<int>(std::lround(topLeft.x)), y = static_cast<int>(std::lround(topLeft.y));
    if (canvas_) {
        if (!line->surface) return;
        SDL_Surface* s = line->surface;  // a plain surface (no locking); kept until the frame ends
        // Only the pointer is recorded and the pixels are read when the queue runs. SDL gives the
        // pitch in bytes while the queue counts 32-bit pixels, so 400 becomes 100.
        queue_->BlitMask(static_cast<const uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4, x, y, color);
        return;
    }
    Flush();
    // The cache is asked for text and font but not colour, so one texture can serve several
    // colours and the tint has to be set on each draw.
    sdl::Core().SDL_SetTextureColorMod(line->texture, color.r, color.g, color.b);
    sdl::Core().SDL_SetTextureAlphaMod(line->texture, color.a);
    SDL_Rect dst{x, y, line->w, line->h};
    sdl::Core().SDL_RenderCopy(renderer_, line->texture, nullptr, &dst);
}

// Can be called during a frame or after it: pending drawing is finished first, and the GPU path
// then puts back the render target and clip it found. Without target_ there is nothing to read and
// it returns false.
bool SdlRenderBackend::ReadPixels(RgbaImage& out) {
    if (canvas_) {
        queue_->Execute();
        canvas_->ReadRgba(out);
        return true;
    }
    Flush();
    if (!target_) return false;
    SDL_Texture* previous = sdl::Core().SDL_GetRenderTarget(renderer_);
    sdl::Core().SDL_SetRenderTarget(renderer_, target_);
    out.Resize(width_, height_);
    SDL_Rect clip;
    bool clipped = sdl::Core().SDL_RenderIsClipEnabled(renderer_);
    sdl::Core().SDL_RenderGetClipRect(renderer_, &clip);
    sdl::Core().SDL_RenderSetClipRect(renderer_, nullptr);
    int rc = sdl::Core().SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), width_ * 4);
    if (clipped) sdl::Core().SDL_RenderSetClipRect(renderer_, &clip);
    sdl::Core().SDL_SetRenderTarget(renderer_, previous);
    if (rc != 0) {
        Debug::LogWarning(std::string("reading the frame failed: ") + sdl::Core().SDL_GetError());
        return false;
    }
    // Blending may have left any alpha in the target, so the fourth byte of each pixel (3, 7, 11
    // and so on) is made opaque.
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    return true;
}

}  // namespace engine
