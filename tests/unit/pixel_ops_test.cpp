// Pictures laid by hand: they must give what Cairo gives for the same drawing (exactly for
// copies and stretches laid again, within a few levels for turned pictures), stay inside
// their box, and draw nothing for a matrix that reaches nowhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "pixel_ops.h"
#if defined(KT7M_HAVE_CAIRO)
#include <cairo.h>
#endif

namespace panelhost {
namespace {

// Draws small made-up pictures onto a 64 by 64 canvas and checks the pixels that result. For plain
// copies and for matrices that should draw nothing, the expected canvas is worked out in the test;
// for turned and masked pictures Cairo draws it, in tests built only where KT7M_HAVE_CAIRO is
// defined. Pixels are 32-bit words with alpha in the top byte, the layout of Cairo's ARGB32, so
// the same buffers serve both drawers.
constexpr int side = 64;
// Opaque and not 0, so a transparent pixel that was copied by mistake would show as a hole.
constexpr std::uint32_t backdrop = 0xFF1C1C1Eu;

// A picture with what the module's have: transparent black, hard edges, thin lines and
// flat areas.
std::vector<std::uint32_t> test_picture(int w, int h) {
    std::vector<std::uint32_t> p(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t& px = p[static_cast<std::size_t>(y) * w + x];
            // The diagonals win over both fills. Every value set here has alpha 255 and the rest
            // stay 0, so the picture has hard edges only.
            if ((x + y) % 7 == 0) px = 0xFFFFFFFFu;                       // thin diagonal lines
            else if (y < h / 2 && x > 3) px = 0xFF3A7FD0u;                  // flat sky
            else if (y >= h / 2 && (x / 4 + y / 4) % 2 == 0) px = 0xFF804020u;  // a checker
        }
    return p;
}

std::vector<std::uint32_t> canvas() { return std::vector<std::uint32_t>(side * side, backdrop); }

PixelBox whole_canvas() { return placed_box(0, 0, side, side); }

int channel_difference(std::uint32_t a, std::uint32_t b) {
    int d = 0;
    // Takes the bytes one by one, so a carry between channels cannot hide a difference: 0xFF000100
    // against 0xFF0000FF gives 255, not 1.
    for (int shift = 0; shift < 32; shift += 8)
        d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
}

// A picture of 0 and 255 alphas is binary but not opaque; a single 0x80 is enough to lose the
// binary mark.
TEST(PixelOpsTest, AViewKnowsItsAlpha) {
    const std::uint32_t opaque[] = {0xFF000001u, 0xFFFFFFFFu};
    const std::uint32_t keyed[] = {0xFF000001u, 0u};
    const std::uint32_t partial[] = {0x80404040u, 0u};
    EXPECT_TRUE(PictureView::of(opaque, 2, 1).opaque);
    EXPECT_TRUE(PictureView::of(keyed, 2, 1).binary_alpha);
    EXPECT_FALSE(PictureView::of(keyed, 2, 1).opaque);
    EXPECT_FALSE(PictureView::of(partial, 2, 1).binary_alpha);
}

TEST(PixelOpsTest, CopiesStayInsideTheirBoxAndKeepWhatIsTransparent) {
    const auto pixels = test_picture(20, 20);
    const PictureView view = PictureView::of(pixels.data(), 20, 20);
    auto out = canvas();
    const PixelBox box{10, 10, 30, 25};
    copy_picture(view, 5, 5, box, {out.data(), side});
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const std::uint32_t got = out[y * side + x];
            // The 20-pixel picture placed at 5 covers 5 to 24 both ways and the box starts at 10,
            // which leaves 10 to 24.
            const bool inside = x >= 10 && x < 25 && y >= 10 && y < 25;  // box meets picture
            const std::uint32_t src = inside ? pixels[(y - 5) * 20 + (x - 5)] : 0;
            EXPECT_EQ(got, inside && src ? src : backdrop) << x << "," << y;
        }
}

TEST(PixelOpsTest, AMatrixThatReachesNowhereDrawsNothing) {
    const auto pixels = test_picture(16, 16);
    const PictureView view = PictureView::of(pixels.data(), 16, 16);
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const PictureMatrix cases[] = {
        {0, 0, 0, 0, 10, 10},          // squashed to nothing: no inverse
        {1, 0, 0, 1, nan, 0},          // NaN offset
        {1, 0, 0, 1, 1e15, 1e15},      // far away
        {1e-12, 0, 0, 1e-12, 5, 5},    // scaled to a speck: an inverse too large to sample
        {1, 0, 0, 1, -100, -100},      // off the top left
    };
    for (const PictureMatrix& m : cases) {
        // A fresh canvas for each matrix, so pixels drawn by one cannot fail the next.
        auto out = canvas();
        draw_turned(view, m, whole_canvas(), {out.data(), side});
        EXPECT_EQ(out, canvas()) << m.xx << " " << m.x0;
    }
}

#if defined(KT7M_HAVE_CAIRO)

// A canvas drawn inside `box` alone: `inside`'s pixels there, `outside`'s beyond it; where
// the first pixel that is neither, when one is.
::testing::AssertionResult drawn_in_box(const std::vector<std::uint32_t>& got, const PixelBox& box,
                                        const std::vector<std::uint32_t>& inside,
                                        const std::vector<std::uint32_t>& outside) {
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool in = x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
            const std::size_t i = static_cast<std::size_t>(y) * side + x;
            if (got[i] != (in ? inside : outside)[i])
                return ::testing::AssertionFailure() << "at " << x << "," << y << (in ? " inside" : " outside") << " the box";
        }
    return ::testing::AssertionSuccess();
}

// The same drawing through Cairo: the picture OVER the canvas with a bilinear filter.
std::vector<std::uint32_t> cairo_drawn(std::vector<std::uint32_t> pixels, int w, int h, const PictureMatrix& m,
                                       std::vector<std::uint32_t> out = canvas()) {
    cairo_surface_t* target = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(out.data()),
                                                                  CAIRO_FORMAT_ARGB32, side, side, side * 4);
    cairo_surface_t* picture = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                   CAIRO_FORMAT_ARGB32, w, h, w * 4);
    cairo_t* cr = cairo_create(target);
    const cairo_matrix_t cm{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
    cairo_transform(cr, &cm);
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(picture);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    return out;
}

PictureMatrix turned(double degrees, double scale, double x, double y) {
    // The cosine of 90 degrees comes out near 6e-17 and not 0, so even the quarter turn is not an
    // exact matrix.
    const double a = degrees * std::numbers::pi / 180.0;
    return {scale * std::cos(a), scale * std::sin(a), -scale * std::sin(a), scale * std::cos(a), x, y};
}

TEST(PixelOpsTest, TurnedPicturesMatchCairoWithinItsRounding) {
    constexpr int w = 40, h = 30;
    const auto pixels = test_picture(w, h);
    const PictureView view = PictureView::of(pixels.data(), w, h);
    // Where Cairo rounds its matrix differently a sample moves by 1/128 of a pixel, and an
    // edge pixel by a level or two; a sampling fault moves whole edges.
    constexpr int tolerance = 4;
    const struct {
        const char* what;
        PictureMatrix m;
    } cases[] = {
        {"a needle turned 30 degrees", turned(30, 1, 32, 10)},
        {"turned back 2 degrees", turned(-2, 1, 12.5, 17.25)},
        {"a quarter turn", turned(90, 1, 50, 8)},
        {"turned and enlarged", turned(-47, 1.4066, 30, 2)},
        {"turned and reduced", turned(123, 0.33, 40, 40)},
        {"only moved by a fraction", {1, 0, 0, 1, 10.3, 20.7}},
        {"moved by whole pixels", {1, 0, 0, 1, 7, 9}},
        {"half outside", turned(15, 1, -20, -10)},
    };
    for (const auto& c : cases) {
        auto ours = canvas();
        draw_turned(view, c.m, whole_canvas(), {ours.data(), side});
        const auto theirs = cairo_drawn(pixels, w, h, c.m);
        int worst = 0, differing = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            const int d = channel_difference(ours[i], theirs[i]);
            // One channel of one pixel decides the test; the count of differing pixels only goes
            // into the message.
            worst = std::max(worst, d);
            differing += d > 0;
        }
        EXPECT_LE(worst, tolerance) << c.what << ": " << differing << " pixels differ";
        // Two blank canvases would agree perfectly, so the picture must also have left a mark.
        EXPECT_NE(ours, canvas()) << c.what << ": nothing drawn";
    }
}

TEST(PixelOpsTest, CopiesThroughAMaskAreCairosMaskToTheBit) {
    constexpr int w = 12, h = 40, mw = 12, mh = 10;
    auto strip = test_picture(w, h);
    std::vector<std::uint32_t> mask(mw * mh, 0xFFFFFFFFu);
    for (int x = 0; x < mw; ++x) mask[x] = mask[(mh - 1) * mw + x] = 0;  // a window with closed ends
    for (int y = 0; y < mh; ++y) mask[y * mw + 7] = 0;                      // and a bar across it
    const PictureView strip_view = PictureView::of(strip.data(), w, h), mask_view = PictureView::of(mask.data(), mw, mh);
    for (const int offset : {0, 13, 30}) {
        auto ours = canvas();
        copy_through_mask(strip_view, 5, 6 - offset, mask_view, 5, 6, whole_canvas(), {ours.data(), side});
        auto theirs = canvas();
        cairo_surface_t* target = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(theirs.data()),
                                                                      CAIRO_FORMAT_ARGB32, side, side, side * 4);
        cairo_surface_t* picture = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(strip.data()),
                                                                       CAIRO_FORMAT_ARGB32, w, h, w * 4);
        cairo_surface_t* through = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(mask.data()),
                                                                       CAIRO_FORMAT_ARGB32, mw, mh, mw * 4);
        cairo_t* cr = cairo_create(target);
        cairo_set_source_surface(cr, picture, 5, 6 - offset);
        cairo_mask_surface(cr, through, 5, 6);
        cairo_destroy(cr);
        cairo_surface_destroy(through);
        cairo_surface_destroy(picture);
        cairo_surface_flush(target);
        cairo_surface_destroy(target);
        EXPECT_EQ(ours, theirs) << "offset " << offset;
        // Inside a box through the runs, that box of the same; nothing beyond it.
        const PixelBox box{8, 8, 14, 13};
        auto boxed = canvas();
        copy_through_mask(strip_view, 5, 6 - offset, mask_view, 5, 6, box, {boxed.data(), side});
        EXPECT_TRUE(drawn_in_box(boxed, box, theirs, canvas())) << "offset " << offset;
    }
}

// A picture Cairo stretched over transparent pixels, laid again over anything, is what Cairo
// draws there: its opaque runs copied, its faded rim laid OVER; inside a box, only the box.
TEST(PixelOpsTest, AStretchLaidAgainIsCairosStretchToTheBit) {
    constexpr int w = 10, h = 12;
    const auto pixels = test_picture(w, h);
    std::vector<std::uint32_t> under(side * side);  // opaque and translucent, to lay over
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            under[y * side + x] = x < side / 2 ? 0xFF000000u | (x * 4) << 16 | (y * 4) : 0x80402010u;
    const PictureMatrix cases[] = {{4.3, 0, 0, 3.7, 5.2, 3.9}, {0.6, 0, 0, 0.8, 30, 30}, {1, 0, 0, 1, 0.5, 0.25}};
    for (const PictureMatrix& m : cases) {
        const auto stretch = cairo_drawn(pixels, w, h, m, std::vector<std::uint32_t>(side * side, 0));
        const PictureView view = PictureView::of(stretch.data(), side, side, true);
        ASSERT_FALSE(view.binary_alpha) << m.xx << ": the rim fades";
        auto ours = under;
        lay_picture(view, 0, 0, whole_canvas(), {ours.data(), side});
        EXPECT_EQ(ours, cairo_drawn(pixels, w, h, m, under)) << m.xx;
        const PixelBox box{7, 9, 31, 20};
        auto boxed = under;
        lay_picture(view, 0, 0, box, {boxed.data(), side});
        EXPECT_TRUE(drawn_in_box(boxed, box, ours, under)) << m.xx;
    }
}

#endif  // KT7M_HAVE_CAIRO

}  // namespace
}  // namespace panelhost
