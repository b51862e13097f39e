#pragma once
// One frame of software drawing recorded as commands, then carried out in horizontal bands by
// several threads at once (every pixel lies in one band, so the result equals a single thread's).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "platform/render/RenderTypes.hpp"
#include "platform/render/SoftwareCanvas.hpp"

namespace engine {

/// Records drawing for a SoftwareCanvas and replays it on Execute().
class RasterQueue {
public:
    /// Draws into `canvas` with up to `threads` threads (1: on the calling thread only).
    RasterQueue(SoftwareCanvas& canvas, int threads);
    ~RasterQueue();
    RasterQueue(const RasterQueue&) = delete;
    RasterQueue& operator=(const RasterQueue&) = delete;

    /// Threads used by Execute.
    int threads() const { return static_cast<int>(workers_.size()) + 1; }

    void SetClip(const std::optional<RectI>& clip);
    void Clear(Color32 c);
    void DrawTriangles(std::span<const Vertex> vertices, std::span<const int> indices, BlendMode blend);
    void FillConvex(std::span<const Vector2> points, Color32 color, BlendMode blend);
    void FillPolygon(std::span<const Vector2> points, std::span<const int> contourEnds, Color32 color,
                     BlendMode blend);
    void FillRadial(std::span<const Vector2> outline, const Affine2& pixelsToUnit, Color32 inner,
                    Color32 outer, BlendMode blend, bool convex);
    /// `src` must stay valid until Execute returns.
    void BlitMask(const uint32_t* src, int w, int h, int pitch, int x, int y, Color32 tint);

    /// Carries out everything recorded since the last call, then forgets it.
    void Execute();
    /// True when nothing waits to be carried out.
    bool empty() const { return commands_.empty(); }

private:
    enum class Kind : uint8_t { Clip, NoClip, Clear, Triangles, Convex, Polygon, Radial, Mask };
    struct Command {
        Kind kind = Kind::NoClip;
        BlendMode blend = BlendMode::Alpha;
        bool flag = false;
        Color32 c0, c1;
        uint32_t first = 0, count = 0, first2 = 0, count2 = 0;
        RectI rect;
        Affine2 m;
        const uint32_t* src = nullptr;
    };
    void Replay(SoftwareCanvas& target) const;
    void WorkerLoop(size_t index);

    SoftwareCanvas& canvas_;
    std::vector<Command> commands_;
    std::vector<Vertex> vertices_;
    std::vector<Vector2> points_;
    std::vector<int> ints_;

    std::vector<std::unique_ptr<SoftwareCanvas>> views_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    uint64_t generation_ = 0;
    size_t pending_ = 0;
    bool stop_ = false;
};

}  // namespace engine
