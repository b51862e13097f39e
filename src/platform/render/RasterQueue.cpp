/*
 * Drawing calls append a Command to commands_ and copy their geometry into shared pools, so
 * recording touches no pixels. Execute then gives each thread's view a horizontal band of the
 * canvas and replays the whole list into every view, the calling thread taking view 0 and the
 * workers the rest. generation_, pending_ and stop_ are guarded by mutex_; the command list and
 * pools are not, so nothing may be recorded while Execute runs.
 */
#include "platform/render/RasterQueue.hpp"

#include <algorithm>

namespace engine {
namespace {
// Bands smaller than this are not worth a thread.
constexpr int kMinBandRows = 48;

// Copies `items` to the end of `pool`; `first` and `count` tell the command where they are.
template <class T>
void Keep(std::vector<T>& pool, std::span<const T> items, uint32_t& first, uint32_t& count) {
    // Offsets are stored instead of pointers because later inserts may reallocate the pool. Adding
    // 3 points to a pool of 4 gives first = 4 and count = 3.
    first = static_cast<uint32_t>(pool.size());
    count = static_cast<uint32_t>(items.size());
    pool.insert(pool.end(), items.begin(), items.end());
}
}  // namespace

// View 0 belongs to the calling thread, so only threads - 1 workers are started. They start in the
// constructor body, once the mutex and condition variables exist and views_ has its final size.
RasterQueue::RasterQueue(SoftwareCanvas& canvas, int threads) : canvas_(canvas) {
    threads = std::clamp(threads, 1, 16);
    for (int i = 0; i < threads; ++i) views_.push_back(std::make_unique<SoftwareCanvas>());
    for (int i = 1; i < threads; ++i)
        workers_.emplace_back([this, i] { WorkerLoop(static_cast<size_t>(i)); });
}

// Commands still waiting are dropped, not drawn.
RasterQueue::~RasterQueue() {
    {
        // Setting the flag under the lock keeps a worker from missing it between testing its wait
        // condition and falling asleep.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // Every worker must be joined before the members it uses are destroyed; destroying a joinable
    // std::thread would also end the program.
    for (std::thread& t : workers_) t.join();
}

// The clip is recorded in sequence with the drawing, so it affects only the commands after it.
void RasterQueue::SetClip(const std::optional<RectI>& clip) {
    Command c;
    c.kind = clip ? Kind::Clip : Kind::NoClip;
    if (clip) c.rect = *clip;
    commands_.push_back(c);
}

void RasterQueue::Clear(Color32 color) {
    Command c;
    c.kind = Kind::Clear;
    c.c0 = color;
    commands_.push_back(c);
}

void RasterQueue::DrawTriangles(std::span<const Vertex> vertices, std::span<const int> indices,
                                BlendMode blend) {
    Command c;
    c.kind = Kind::Triangles;
    c.blend = blend;
    Keep(vertices_, vertices, c.first, c.count);
    Keep(ints_, indices, c.first2, c.count2);
    commands_.push_back(c);
}

void RasterQueue::FillConvex(std::span<const Vector2> points, Color32 color, BlendMode blend) {
    Command c;
    c.kind = Kind::Convex;
    c.blend = blend;
    c.c0 = color;
    Keep(points_, points, c.first, c.count);
    commands_.push_back(c);
}

void RasterQueue::FillPolygon(std::span<const Vector2> points, std::span<const int> contourEnds,
                              Color32 color, BlendMode blend) {
    Command c;
    c.kind = Kind::Polygon;
    c.blend = blend;
    c.c0 = color;
    Keep(points_, points, c.first, c.count);
    Keep(ints_, contourEnds, c.first2, c.count2);
    commands_.push_back(c);
}

void RasterQueue::FillRadial(std::span<const Vector2> outline, const Affine2& pixelsToUnit, Color32 inner,
                             Color32 outer, BlendMode blend, bool convex) {
    Command c;
    c.kind = Kind::Radial;
    c.blend = blend;
    c.flag = convex;
    c.c0 = inner;
    c.c1 = outer;
    c.m = pixelsToUnit;
    Keep(points_, outline, c.first, c.count);
    commands_.push_back(c);
}

void RasterQueue::BlitMask(const uint32_t* src, int w, int h, int pitch, int x, int y, Color32 tint) {
    Command c;
    c.kind = Kind::Mask;
    c.src = src;
    // Mask commands reuse general fields: rect holds the target position and size, and first holds
    // the pitch, with negative values stored as 0. Replay must unpack them the same way.
    c.rect = {x, y, w, h};
    c.first = static_cast<uint32_t>(std::max(pitch, 0));
    c.c0 = tint;
    commands_.push_back(c);
}

// Several threads run this at once on the same commands and pools, which is sound because it only
// reads them and each thread has its own target.
void RasterQueue::Replay(SoftwareCanvas& t) const {
    // Views are reused between frames, so a clip left by the previous replay is removed first. A
    // clip therefore lasts no longer than the Execute that carries it out.
    t.SetClip(std::nullopt);
    for (const Command& c : commands_) {
        switch (c.kind) {
            case Kind::Clip:
                t.SetClip(c.rect);
                break;
            case Kind::NoClip:
                t.SetClip(std::nullopt);
                break;
            case Kind::Clear:
                t.Clear(c.c0);
                break;
            case Kind::Triangles:
                t.DrawTriangles(std::span<const Vertex>(vertices_).subspan(c.first, c.count),
                                std::span<const int>(ints_).subspan(c.first2, c.count2), c.blend);
                break;
            case Kind::Convex:
                t.FillConvex(std::span<const Vector2>(points_).subspan(c.first, c.count), c.c0, c.blend);
                break;
            case Kind::Polygon:
                t.FillPolygon(std::span<const Vector2>(points_).subspan(c.first, c.count),
                              std::span<const int>(ints_).subspan(c.first2, c.count2), c.c0, c.blend);
                break;
            case Kind::Radial:
                t.FillRadial(std::span<const Vector2>(points_).subspan(c.first, c.count), c.m, c.c0, c.c1,
                             c.blend, c.flag);
                break;
            case Kind::Mask:
                t.BlitMask(c.src, c.rect.w, c.rect.h, static_cast<int>(c.first), c.rect.x, c.rect.y, c.c0);
                break;
        }
    }
}

void RasterQueue::WorkerLoop(size_t index) {
    // Comparing generations makes spurious wake-ups harmless and lets a worker that arrives late
    // still notice a frame announced before it began waiting.
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
        }
        // The lock is released here so that the bands are drawn in parallel.
        Replay(*views_[index]);
        {
            std::lock_guard lock(mutex_);
            // The last worker to finish wakes Execute, the sole waiter on done_. Passing through
            // the mutex also makes the finished pixels visible to that thread.
            if (--pending_ == 0) done_.notify_one();
        }
    }
}

void RasterQueue::Execute() {
    if (commands_.empty()) return;
    const int h = canvas_.height(), w = canvas_.width();
    // With 4 threads, a height of 100 gives 100 / 48 = 2 bands, while 720 gives 15, limited to 4.
    // Below 96 rows there is one band and the workers stay asleep.
    const int bands = std::clamp(h / kMinBandRows, 1, threads());
    if (bands <= 1) {
        views_[0]->ViewOf(canvas_, {0, 0, w, h});
        Replay(*views_[0]);
    } else {
        // Equal bands; every worker gets one (those beyond `bands` get an empty band).
        for (int i = 0; i < threads(); ++i) {
            // One band's end is computed exactly like the next one's start, so rounding leaves no
            // gap or overlap: 145 rows in 3 bands split at 48 and 96.
            int y0 = i < bands ? h * i / bands : h, y1 = i < bands ? h * (i + 1) / bands : h;
            views_[static_cast<size_t>(i)]->ViewOf(canvas_, {0, y0, w, y1 - y0});
        }
        {
            // The views must be set before this block, since the new generation is what lets
            // workers read them. All workers are counted, even those with an empty band, because
            // each one wakes and decrements pending_.
            std::lock_guard lock(mutex_);
            pending_ = workers_.size();
            ++generation_;
        }
        wake_.notify_all();
        Replay(*views_[0]);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return pending_ == 0; });
    }
    // The pools are emptied together with the commands, whose offsets point into them. This is
    // reached only after all workers have finished reading.
    commands_.clear();
    vertices_.clear();
    points_.clear();
    ints_.clear();
}

}  // namespace engine
