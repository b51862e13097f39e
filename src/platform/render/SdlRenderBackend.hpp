#pragma once
// The SDL2 drawing back end: a window with its renderer, or an offscreen software surface.
#include <memory>
#include <string>

#include "platform/render/RenderBackend.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class SdlTextCache;
class SoftwareCanvas;
class RasterQueue;

/// How to open a window for drawing.
struct SdlWindowSpec {
    std::string title = "arena";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool softwareRenderer = false;  ///< use SDL's software renderer even when a GPU one exists
    bool vsync = false;
    bool hidden = false;  ///< create the window without showing it
};

/// Draws into a window or offscreen, with SDL_ttf text, in one of two ways:
/// - GPU: SDL_RenderGeometry on an accelerated SDL renderer, into a render target that is copied to
///   the window, so the frame can be read back at any time;
/// - software: our own scanline rasterizer into memory (SDL's software triangle filler is several
///   times too slow for a busy arena frame and lacks additive blending), recording the frame and
///   drawing it in horizontal bands on several threads when it ends; a window shows the pixels
///   through a streaming texture. Offscreen targets always draw this way and need no display.
class SdlRenderBackend : public RenderBackend {
public:
    /// An offscreen software target of `width`×`height` pixels; needs no display. Null on failure.
    static std::unique_ptr<SdlRenderBackend> CreateOffscreen(int width, int height,
                                                             std::string* error = nullptr);
    /// Opens a window; null (with the reason in `error`) when none can be opened.
    static std::unique_ptr<SdlRenderBackend> OpenWindow(const SdlWindowSpec& spec,
                                                        std::string* error = nullptr);
    ~SdlRenderBackend() override;

    int width() const override { return width_; }
    int height() const override { return height_; }
    void BeginFrame(Color clear) override;
    void Clear(Color color) override;
    void EndFrame() override;
    void DrawTriangles(std::span<const Vertex> vertices, std::span<const int> indices,
                       BlendMode blend) override;
    void SetClip(const std::optional<RectI>& clip) override;
    Vector2 MeasureText(std::string_view utf8, const FontSpec& font) override;
    float LineHeight(const FontSpec& font) override;
    void DrawText(std::string_view utf8, const FontSpec& font, Vector2 topLeft, Color32 color) override;
    bool ReadPixels(RgbaImage& out) override;
    void FillConvexPolygon(std::span<const Vector2> outline, Color32 color, BlendMode blend) override;
    void FillRadialGradient(std::span<const Vector2> outline, const Affine2& pixelsToUnit, Color32 inner,
                            Color32 outer, BlendMode blend, bool convex = true) override;
    void FillPolygonContours(std::span<const Vector2> points, std::span<const int> contourEnds, Color32 color,
                             BlendMode blend) override;
    bool prefersOutlines() const override { return canvas_ != nullptr; }

    /// True when drawing goes to a window.
    bool windowed() const { return window_ != nullptr; }
    /// True when drawing uses the software rasterizer.
    bool software() const { return canvas_ != nullptr; }
    /// The SDL window, or null offscreen.
    SDL_Window* sdlWindow() const { return window_; }
    /// Turns vertical synchronisation on or off (windowed only).
    void SetVSync(bool on);
    /// Re-reads the drawable size after the window changed size.
    void RefreshSize();
    /// Factor from window coordinates (events) to target pixels (differs on high-density screens).
    Vector2 WindowToPixelScale() const;
    /// The drawing path: "software", or the SDL renderer's name ("opengl", ...).
    std::string rendererName() const;

    /// Threads the software drawing uses (it draws horizontal bands at once); 0 on the GPU path.
    int rasterThreads() const;
    /// Sets them (1 draws on the calling thread only).
    void SetRasterThreads(int threads);
    /// The default: the machine's cores, at most 4.
    static int DefaultRasterThreads();

    /// Font files used by every SDL back end created afterwards (defaults: DejaVu Sans and Bold).
    static void SetFontFiles(std::string regular, std::string bold);

private:
    SdlRenderBackend() = default;
    bool InitCommon(std::string* error);
    void Flush();
    bool EnsureTarget();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;  // GPU: the frame drawn, copied to the window
    SDL_Texture* stream_ = nullptr;  // software window: the canvas uploaded each frame
    std::unique_ptr<SoftwareCanvas> canvas_;
    std::unique_ptr<RasterQueue> queue_;  // software drawing, carried out at the end of the frame
    bool ownsVideo_ = false;
    int width_ = 0, height_ = 0;
    std::unique_ptr<SdlTextCache> text_;
    // Batched geometry waiting to be handed to SDL (kept as raw floats/bytes of SDL_Vertex).
    struct BatchVertex {
        float x, y;
        uint8_t r, g, b, a;
        float u, v;
    };
    std::vector<BatchVertex> batch_;
    std::vector<int> batchIndices_;
    int batchMode_ = -1;
    uint64_t frame_ = 0;
};

}  // namespace engine
