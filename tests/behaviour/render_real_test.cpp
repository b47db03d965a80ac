// The aircraft's own gauges drawn from the module's pictures: needles against their tables,
// the night pictures, and golden images of a few whole gauges.
//
// Golden images live in tests/golden/NAME.png. After a deliberate change of the pictures or
// of the renderer, make them again and look at them:
//
//     KT7M_UPDATE_GOLDEN=1 build/default/bin/behaviour_tests --gtest_filter='RealGauges.Golden*'
#if defined(KT7M_HAVE_CAIRO)
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "bitmaps.h"
#include "host_fixture.h"
#include "panel_config.h"
#include "render.h"

namespace panelhost::testing {
namespace {

// Two pictures match when no channel of a pixel differs by more than this, except for at
// most a few pixels in a thousand (text and filtering may move an edge by a shade).
constexpr int channel_tolerance = 16;
constexpr double stray_fraction = 0.005;

bool bright(std::uint32_t p) {
    return ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && (p & 0xFF) > 0xC0;
}

std::string golden_path(const std::string& name) {
    return std::string(KT7M_SOURCE_DIR) + "/tests/golden/" + name + ".png";
}

// The PNG as an image; empty when it cannot be read.
Image read_png(const std::string& path) {
    Image image;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    const cairo_format_t format = cairo_image_surface_get_format(s);
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
        (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24)) {
        image.width = cairo_image_surface_get_width(s);
        image.height = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        for (int y = 0; y < image.height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < image.width; ++x)
                image.argb.push_back(format == CAIRO_FORMAT_RGB24 ? row[x] | 0xFF000000u : row[x]);
        }
    }
    cairo_surface_destroy(s);
    return image;
}

class RealGauges : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        std::string error;
        auto set = BitmapSet::from_module_file(KT7M_MODULE_PATH, &error);
        ASSERT_TRUE(set) << error;
        bitmaps_ = std::move(*set);
        if (bitmaps_.empty()) GTEST_SKIP() << "the module carries no pictures";
        renderer_ = std::make_unique<Renderer>(bitmaps_);
    }
    Image draw(std::string_view gauge) { return renderer_->draw_gauge(*panel_, *instance(gauge), 1.0); }

    // The panel lights on, as a pilot switches them: the night pictures and the overlay.
    void light_for_night() {
        set_state("startup_frame_count", 11);
        set_state("pp42_powered", 1);
        click("sw_uplight_kt7m", 40, 90);
        seconds(1);
        ASSERT_EQ(state("night_lighting"), 1);
    }

    // The aircraft's panel.cfg, every gauge placed.
    PanelConfig place_panel() {
        std::string error;
        auto config = load_panel_config(KT7M_SOURCE_DIR "/aircraft/panel/panel.cfg", &error);
        EXPECT_TRUE(config.has_value()) << error;
        if (!config) return {};
        EXPECT_TRUE(panel_->place_all(*config).empty());
        return std::move(*config);
    }

    void expect_golden(const std::string& name, const Image& image) {
        const std::string path = golden_path(name);
        if (const char* update = std::getenv("KT7M_UPDATE_GOLDEN"); update && *update == '1') {
            std::string error;
            ASSERT_TRUE(write_png(image, path, &error)) << error;
            return;
        }
        const Image golden = read_png(path);
        ASSERT_FALSE(golden.argb.empty()) << "no golden image " << path << " (KT7M_UPDATE_GOLDEN=1 makes it)";
        ASSERT_EQ(golden.width, image.width) << name;
        ASSERT_EQ(golden.height, image.height) << name;
        std::size_t stray = 0;
        for (std::size_t i = 0; i < image.argb.size(); ++i) {
            for (int shift = 0; shift < 32; shift += 8) {
                const int a = static_cast<int>((image.argb[i] >> shift) & 0xFF);
                const int b = static_cast<int>((golden.argb[i] >> shift) & 0xFF);
                if (std::abs(a - b) > channel_tolerance) {
                    ++stray;
                    break;
                }
            }
        }
        EXPECT_LE(static_cast<double>(stray), stray_fraction * static_cast<double>(image.argb.size()))
            << name << ": " << stray << " pixels differ from " << path
            << " (if the change is meant, KT7M_UPDATE_GOLDEN=1 makes it again)";
    }

    BitmapSet bitmaps_;
    std::unique_ptr<Renderer> renderer_;
};

TEST_F(RealGauges, TheTatNeedlePointsAtItsTablePoints) {
    place("tat_kt7m");
    set_state("dc_power_available", 0);  // the needle creeps home slowly: it stays where put
    // Pivot (90, 90); table points of -40, -20 and 40 degrees C.
    const struct { double value; int x, y; } cases[] = {{-40, 19, 61}, {-20, 60, 18}, {40, 163, 120}};
    for (const auto& c : cases) {
        set_state("tat_needle", c.value);
        frames(1);
        const Image image = draw("tat_kt7m");
        const double degrees = std::atan2(c.y - 90.0, c.x - 90.0);
        // The picture starts 13 px beyond the pivot (centre offset -13).
        for (double r = 20; r <= 50; r += 5) {
            const int x = static_cast<int>(std::lround(90 + r * std::cos(degrees)));
            const int y = static_cast<int>(std::lround(90 + r * std::sin(degrees)));
            EXPECT_TRUE(bright(image.at(x, y))) << "value " << c.value << ": no needle at " << x << "," << y;
        }
    }
}

// The HSI's compass card turns about the dial's centre: what it shows at heading 0, turned a
// quarter counter-clockwise about that point, is what it shows at heading 90 (N goes to
// the left, E comes under the lubber line). A texture turned about any other point misses.
// The host gives a nose-up pitch as a negative number: the sphere's horizon goes down and
// the attitude indicator shows more sky.
TEST_F(RealGauges, NoseUpShowsMoreSky) {
    place("fdadi_kt7m");
    const auto sky = [&](double pitch) {
        set("pitch_attitude", pitch);  // the gyro, running, settles on the host's pitch
        for (int second = 0; second < 20; ++second) {
            set_state("tadg_running", 1);
            seconds(1);
        }
        const Image image = draw("fdadi_kt7m");
        int blue = 0;
        for (std::uint32_t px : image.argb) {
            const int r = (px >> 16) & 0xFF, b = px & 0xFF;
            if (b > r + 60) ++blue;
        }
        return blue;
    };
    const int level = sky(0), nose_up = sky(-10), nose_down = sky(10);
    EXPECT_GT(nose_up, level);
    EXPECT_LT(nose_down, level);
}

TEST_F(RealGauges, TheHsiCardTurnsAboutTheDialCentre) {
    place("hsi_kt7m");
    constexpr int cx = 171, cy = 157;              // the dial's centre
    constexpr double inner = 60, outer = 95;       // the card's marks and figures
    constexpr int clear_of_pointers = 16;          // the course arrow and the bug stand on the vertical
    const auto card_image = [&](double heading) {
        set_state("hsi_card_heading", heading);    // unpowered, the HSI keeps what it was given
        frames(1);
        EXPECT_EQ(state("hsi_card_heading"), heading);
        return draw("hsi_kt7m");
    };
    const Image north = card_image(0), east = card_image(90);
    const auto bright_near = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (bright(east.at(x + dx, y + dy))) return true;
        return false;
    };
    int marks = 0, found = 0;
    for (int y = 0; y < north.height; ++y) {
        for (int x = 0; x < north.width; ++x) {
            const double r = std::hypot(x - cx, y - cy);
            if (r < inner || r > outer || !bright(north.at(x, y))) continue;
            // A quarter turn counter-clockwise on the screen: (dx, dy) -> (dy, -dx).
            const int tx = cx + (y - cy), ty = cy - (x - cx);
            if (std::abs(tx - cx) <= clear_of_pointers) continue;
            ++marks;
            if (bright_near(tx, ty)) ++found;
        }
    }
    ASSERT_GT(marks, 200) << "no card marks seen";
    EXPECT_GT(found, marks * 9 / 10) << found << " of " << marks << " card pixels where the turned card puts them";
}

TEST_F(RealGauges, NightLightingSwapsTheDial) {
    place("tat_kt7m");
    frames(1);
    const Image day = draw("tat_kt7m");
    set_state("night_lighting", 1);
    frames(1);
    EXPECT_TRUE(instance("tat_kt7m")->drawn(2)->drawn);
    const Image night = draw("tat_kt7m");
    EXPECT_NE(day.argb, night.argb) << "the night dial covers the day one";
}

// The failures panel's numbers are stored in one colour for text and box: the box is left
// clear, so the digits show in that colour over the panel's own dark window.
TEST_F(RealGauges, ANumberInItsBoxColourStillReads) {
    constexpr int first_number = 26, box_w = 54, box_h = 26;
    constexpr std::uint32_t number_colour = 0xFF00FFFF;  // cyan, as ARGB
    place("failures_kt7m");
    frames(2);
    const kt7m::Element* e = instance("failures_kt7m")->element(first_number);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->tail.string.fg, e->tail.string.bg);
    const Image image = draw("failures_kt7m");
    int text = 0, other = 0;
    for (int y = e->header.y; y < e->header.y + box_h; ++y)
        for (int x = e->header.x; x < e->header.x + box_w; ++x)
            (image.at(x, y) == number_colour ? text : other) += 1;
    EXPECT_GT(text, 10) << "the digits are drawn";
    EXPECT_GT(other, text) << "the box is not filled with the text's colour";
}

TEST_F(RealGauges, GoldenImagesOfWholeGauges) {
    for (const char* g : {"tat_kt7m", "radios_com1_kt7m", "elec_mas_sw_kt7m", "eng_n2_left_kt7m"}) place(g);
    set_state("dc_power_available", 0);
    set_state("tat_needle", -20);
    set_state("dc_source_switch", 2);
    frames(60);  // the drums roll to 118.00
    for (const char* g : {"tat_kt7m", "radios_com1_kt7m", "elec_mas_sw_kt7m", "eng_n2_left_kt7m"})
        expect_golden(g, draw(g));
}

// On several threads a window is cut into bands, each drawn on its own; on one it is drawn
// whole. Scaled pictures are stretched once and laid again after. The pictures must be the
// same to the bit as one thread's drawing every picture through Cairo: the aircraft's whole
// panel by day and lit at night (the overlay stretched over the main panel), at one pixel
// per unit, where most is copied by hand, and at scales where every gauge goes through
// Cairo; and again once the stretches are kept.
TEST_F(RealGauges, EveryWindowIsTheSameDrawnOnOneThreadOrOnMany) {
    const PanelConfig config = place_panel();
    ASSERT_FALSE(config.windows.empty());
    frames(36);
    Renderer direct(bitmaps_, 1), one(bitmaps_, 1), many(bitmaps_, 4);
    direct.keep_stretches(false);
    const std::size_t n = config.windows.size();
    for (const bool night : {false, true}) {
        if (night) {
            ASSERT_NO_FATAL_FAILURE(light_for_night());
        }
        for (const double scale : {1.0, 0.5, 1.37}) {
            std::vector<Image> cairo(n);
            direct.draw_windows(*panel_, config.windows, scale, cairo);
            for (const bool kept : {false, true}) {  // stretched in this draw, then laid from before
                std::vector<Image> whole(n), banded(n);
                one.draw_windows(*panel_, config.windows, scale, whole);
                many.draw_windows(*panel_, config.windows, scale, banded);
                for (std::size_t i = 0; i < n; ++i) {
                    const std::string what = config.windows[i].section + (night ? " at night" : " by day") +
                                             ", scale " + std::to_string(scale) + (kept ? ", kept" : "");
                    EXPECT_TRUE(cairo[i].argb == whole[i].argb) << what << ", one thread";
                    EXPECT_TRUE(cairo[i].argb == banded[i].argb) << what << ", four threads";
                }
            }
        }
        EXPECT_GT(one.stretch_pixels(), 0) << "scaled pictures were stretched";
        EXPECT_EQ(direct.stretch_pixels(), 0);
    }
}

// The stretches kept stay within their bound however often the scale changes; a stretch
// that does not fit is drawn through Cairo, to the same pixels.
TEST_F(RealGauges, TheStretchesKeptStayBoundedAsTheScaleChanges) {
    const PanelConfig config = place_panel();
    ASSERT_FALSE(config.windows.empty());
    frames(36);
    ASSERT_NO_FATAL_FAILURE(light_for_night());
    const PanelWindow& main = config.windows.front();  // the overlay spans it
    Renderer kept(bitmaps_, 2), direct(bitmaps_, 2);
    direct.keep_stretches(false);
    std::int64_t most = 0;
    for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0, 1.0, 2.5})  // the last overlay is too large to keep
        most = std::max(most, (kept.draw_window(*panel_, main, scale), kept.stretch_pixels()));
    EXPECT_GT(most, 0);
    EXPECT_LE(most, max_stretch_pixels);
    EXPECT_TRUE(kept.draw_window(*panel_, main, 2.5).argb == direct.draw_window(*panel_, main, 2.5).argb);
}

}  // namespace
}  // namespace panelhost::testing
#endif  // KT7M_HAVE_CAIRO
