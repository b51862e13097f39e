/*
 * Draws shapes into small in-memory canvases and checks exact pixels or pixel counts, so that the
 * fill paths (convex, polygon, triangles, radial) agree on coverage, blending and clipping. Tests
 * clear to a known colour first, since the counts and blend results are measured against that
 * background. Shapes come from literal points or from the mesh helpers, whose outlines and indices
 * are handed to the canvas. The last test goes through the SDL backend instead and reads text back
 * from an offscreen frame.
 */
#include <gtest/gtest.h>

#include "platform/render/Geometry.hpp"
#include "platform/render/SdlRenderBackend.hpp"
#include "platform/render/SoftwareCanvas.hpp"

namespace engine {
namespace {

// Counts pixels of each value in a canvas.
size_t CountColour(const SoftwareCanvas& c, uint32_t argb) {
    // Colours are compared as 0xAARRGGBB, so opaque red is 0xFFFF0000. A comparison adds 1 or 0.
    size_t n = 0;
    for (int i = 0; i < c.width() * c.height(); ++i) n += c.data()[i] == argb;
    return n;
}

// Rows are stored one after another without padding, so the index is y * width + x. There is no
// bounds check; callers must stay inside the canvas.
uint32_t At(const SoftwareCanvas& c, int x, int y) {
    return c.data()[static_cast<size_t>(y) * c.width() + x];
}

TEST(SoftwareCanvas, SharedEdgesAreFilledOnceSoTranslucentMeshesShowNoSeams) {
    SoftwareCanvas c;
    c.Resize(64, 64);
    c.Clear({0, 0, 0, 255});
    // A translucent fan of many thin triangles: every covered pixel must be blended exactly once.
    Mesh m;
    AppendEllipse(m, {32, 32}, 25, 18, 40, false);
    m.convex = false;  // force the triangle path
    std::vector<Vertex> v;
    for (Vector2 p : m.points) v.push_back({p, {255, 255, 255, 128}});
    c.DrawTriangles(v, m.indices, BlendMode::Alpha);
    // White at alpha 128 over black gives 128, or 0x80, in the colour channels. A second blend
    // would give about 192, which matches neither count, so the sum would fall below 64 * 64.
    size_t once = CountColour(c, 0xFF808080u), black = CountColour(c, 0xFF000000u);
    EXPECT_EQ(once + black, 64u * 64u) << "some pixels were blended twice";
    // The ellipse's area is about 1414 pixels, and 5 percent leaves room for the 40-sided outline
    // and for pixel rounding. This catches gaps that the sum above would count as black.
    EXPECT_NEAR(static_cast<double>(once), 3.14159 * 25 * 18, 3.14159 * 25 * 18 * 0.05);
}

TEST(SoftwareCanvas, PolygonAndTrianglePathsCoverTheSamePixels) {
    const std::vector<Vector2> star = {{10, 2},  {13, 10}, {22, 10}, {15, 15}, {18, 24},
                                       {10, 18}, {2, 24},  {5, 15},  {-2, 10}, {7, 10}};
    SoftwareCanvas a, b;
    a.Resize(32, 32);
    b.Resize(32, 32);
    a.Clear({0, 0, 0, 255});
    b.Clear({0, 0, 0, 255});
    a.FillPolygon(star, {}, {255, 0, 0, 255}, BlendMode::Alpha);
    std::vector<int> tri = Triangulate(star);
    std::vector<Vertex> v;
    // The vertices keep the order of star because the indices from Triangulate refer to positions
    // in it.
    for (Vector2 p : star) v.push_back({p, {255, 0, 0, 255}});
    b.DrawTriangles(v, tri, BlendMode::Alpha);
    size_t differ = 0;
    for (int i = 0; i < 32 * 32; ++i) differ += a.data()[i] != b.data()[i];
    EXPECT_LE(differ, 4u);  // at most the odd pixel exactly on an edge
    EXPECT_GT(CountColour(a, 0xFFFF0000u), 150u);
}

TEST(SoftwareCanvas, RingsKeepTheirHole) {
    SoftwareCanvas c;
    c.Resize(40, 40);
    c.Clear({0, 0, 0, 255});
    Mesh m;
    AppendRing(m, {20, 20}, 12, 6, 32, false);
    ASSERT_TRUE(m.polygon);
    std::vector<int> ends;
    // The span passed below starts at outlineStart, so the contour ends must be shifted to count
    // from there too.
    for (int e : m.contourEnds) ends.push_back(e - m.outlineStart);
    c.FillPolygon(std::span<const Vector2>(m.points).subspan(static_cast<size_t>(m.outlineStart)), ends,
                  {0, 255, 0, 255}, BlendMode::Alpha);
    EXPECT_EQ(At(c, 20, 20), 0xFF000000u);  // centre: hole
    EXPECT_EQ(At(c, 32, 20), 0xFF00FF00u);  // on the ring
    EXPECT_EQ(At(c, 39, 20), 0xFF000000u);  // outside
}

TEST(SoftwareCanvas, BlendingAndGradients) {
    SoftwareCanvas c;
    c.Resize(100, 20);
    c.Clear({0, 0, 200, 255});
    Vector2 left[4] = {{0, 0}, {50, 0}, {50, 20}, {0, 20}};
    Vector2 right[4] = {{50, 0}, {100, 0}, {100, 20}, {50, 20}};
    c.FillConvex(left, {255, 0, 0, 128}, BlendMode::Alpha);
    c.FillConvex(right, {0, 255, 0, 128}, BlendMode::Additive);
    // Red is 255 * 128 / 255 = 128 (0x80), and the blue left is 200 * 127 / 255, rounded to 100
    // (0x64).
    EXPECT_EQ(At(c, 10, 10), 0xFF80'0064u);  // half red over blue: (128, 0, 100)
    EXPECT_EQ(At(c, 80, 10), 0xFF00'80C8u);  // added green keeps the blue: (0, 128, 200)
    // Additive light saturates instead of wrapping.
    c.FillConvex(right, {0, 255, 255, 255}, BlendMode::Additive);
    // Green would reach 128 + 255 and blue 200 + 255; both stop at 255.
    EXPECT_EQ(At(c, 80, 10), 0xFF00'FFFFu);
    // A radial gradient: the centre has the inner colour, the rim the outer.
    SoftwareCanvas g;
    g.Resize(41, 41);
    g.Clear({0, 0, 0, 255});
    Mesh m;
    AppendEllipse(m, {20.5f, 20.5f}, 20, 20, 48, true);
    // Point 0 is skipped so that just the outline goes to FillRadial.
    std::vector<Vector2> rim(m.points.begin() + 1, m.points.end());
    // The matrix takes the unit circle to radius 20 around (20.5, 20.5). Its inverse takes canvas
    // points back, so (40.5, 20.5) becomes (1, 0), the rim. The half offset puts the centre of
    // pixel (20, 20) exactly at the origin.
    Affine2 toUnit = Affine2{20, 0, 0, 20, 20.5f, 20.5f}.Inverse();
    g.FillRadial(rim, toUnit, {255, 255, 255, 255}, {255, 255, 255, 0}, BlendMode::Alpha);
    EXPECT_EQ(At(g, 20, 20), 0xFFFFFFFFu);
    // The pixel's centre lies 10 of 20 units out, so alpha and the blue read here are near 128. At
    // x = 39 the distance is 0.95, which leaves about 13.
    uint32_t halfway = At(g, 30, 20) & 0xFF;
    EXPECT_GT(halfway, 100u);
    EXPECT_LT(halfway, 155u);
    EXPECT_LT(At(g, 39, 20) & 0xFF, 20u);
}

TEST(SoftwareCanvas, ClipLimitsEveryKindOfFill) {
    SoftwareCanvas c;
    c.Resize(30, 30);
    c.Clear({0, 0, 0, 255});
    c.SetClip(RectI{10, 10, 10, 10});
    Vector2 quad[4] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
    c.FillConvex(quad, {255, 255, 255, 255}, BlendMode::Alpha);
    c.FillPolygon(quad, {}, {255, 255, 255, 255}, BlendMode::Alpha);
    std::vector<Vertex> v = {
        {{0, 0}, {255, 255, 255, 255}}, {{30, 0}, {255, 255, 255, 255}}, {{0, 30}, {255, 255, 255, 255}}};
    c.DrawTriangles(v, {}, BlendMode::Alpha);
    // The clip is 10 * 10 = 100 pixels, and the quad covers it fully. A fill that ignored the clip
    // would push the count above 100.
    EXPECT_EQ(CountColour(c, 0xFFFFFFFFu), 100u);
    c.SetClip(RectI{-50, -50, 20, 20});  // entirely outside: nothing, and no crash
    c.FillConvex(quad, {255, 0, 0, 255}, BlendMode::Alpha);
    EXPECT_EQ(CountColour(c, 0xFFFF0000u), 0u);
}

TEST(SoftwareCanvas, HostileCoordinatesAreIgnored) {
    SoftwareCanvas c;
    c.Resize(16, 16);
    c.Clear({0, 0, 0, 255});
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // NaN fails ordinary comparisons and infinity has no integer pixel position, so both must be
    // caught before coordinates become loop bounds.
    Vector2 bad[3] = {{0, 0}, {nan, 4}, {inf, 8}};
    c.FillConvex(bad, {255, 255, 255, 255}, BlendMode::Alpha);
    c.FillPolygon(bad, {}, {255, 255, 255, 255}, BlendMode::Alpha);
    std::vector<Vertex> v = {{{0, 0}, {255, 255, 255, 255}},
                             {{1e30f, 0}, {255, 255, 255, 255}},
                             {{0, 1e30f}, {255, 255, 255, 255}}};
    c.DrawTriangles(v, {}, BlendMode::Alpha);
    // There are three vertices, so index 99 must not be followed.
    std::vector<int> outOfRange = {0, 1, 99};
    c.DrawTriangles(v, outOfRange, BlendMode::Alpha);
    // 256 is the full 16 * 16 canvas, still in its clear colour.
    EXPECT_EQ(CountColour(c, 0xFF000000u), 256u);
}

TEST(SdlBackend, TextIsMeasuredAndDrawnOffscreen) {
    auto b = SdlRenderBackend::CreateOffscreen(200, 50);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->software());
    Vector2 one = b->MeasureText("arena", {20, false});
    Vector2 two = b->MeasureText("arena arena", {20, false});
    EXPECT_GT(one.x, 20);
    // Twice the word plus a space should be at least double; 1.8 leaves slack for font metrics.
    EXPECT_GT(two.x, one.x * 1.8f);
    EXPECT_GT(b->MeasureText("arena", {20, true}).x, one.x * 0.99f);
    b->BeginFrame(Color::Black());
    b->DrawText("MMMM", {30, true}, {10, 5}, {255, 255, 0, 255});
    b->DrawText(std::string(100000, 'x'), {12, false}, {0, 40},
                {255, 255, 255, 255});  // cut, not a huge texture
    b->EndFrame();
    RgbaImage img;
    ASSERT_TRUE(b->ReadPixels(img));
    size_t yellow = 0;
    // Stops above y = 40, where the long white line starts. The thresholds accept nearly pure
    // yellow and leave out faint edge pixels.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            Color32 p = img.At(x, y);
            yellow += p.r > 200 && p.g > 200 && p.b < 60;
        }
    EXPECT_GT(yellow, 100u);
}

}  // namespace
}  // namespace engine
