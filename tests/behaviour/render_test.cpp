// The renderer through the host: the test gauges drawn from pictures made here, so every
// pixel is known. Laying out and the needle's drawn angle need no drawing library; the rest
// is built only with the renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

#include "host_fixture.h"
#include "panel_config.h"
#include "scenario.h"
#include "scenario_parse.h"
#include "snapshot.h"
#include "window_layout.h"
#if defined(KT7M_HAVE_CAIRO)
#include "render.h"
#endif

namespace panelhost::testing {
namespace {

constexpr std::uint32_t opaque = 0xFF000000u;
constexpr std::uint32_t grey = opaque | 0x404040;
constexpr std::uint32_t white = opaque | 0xFFFFFF;
constexpr std::uint32_t red = opaque | 0xFF0000;
constexpr std::uint32_t green = opaque | 0x00FF00;
constexpr std::uint32_t blue = opaque | 0x0000FF;

// fx_meters: background 0x200, table needle 0x201 at (50, 50) with its picture's pivot at
// (4, 40) and the dial 0 -> (10, 90), 50 -> (50, 10), 100 -> (90, 90); the moving image
// 0x203 in mask 0x204 at (10, 10); the string box (0, 80, 80, 30).
constexpr std::uint32_t meters_background = 0x200, meters_needle = 0x201, drum_strip = 0x203, drum_mask = 0x204;
// fx_switch: background 0x100, day icons 0x101-0x103 and night icons 0x111-0x113 at
// (2, 2), the lamp 0x120 at (22, 2).
constexpr std::uint32_t switch_background = 0x100, lamp = 0x120;

Bitmap solid(int w, int h, std::uint32_t argb) {
    Bitmap b;
    b.width = w;
    b.height = h;
    b.pixels.assign(static_cast<std::size_t>(w) * h, argb);
    return b;
}

// A needle 40 px long from its pivot (4, 40), three pixels thick, in a picture whose other
// pixels are black (transparent).
Bitmap needle_picture() {
    Bitmap b = solid(48, 80, 0);
    for (int y = 39; y <= 41; ++y)
        for (int x = 4; x < 44; ++x) b.pixels[static_cast<std::size_t>(y) * b.width + x] = white;
    return b;
}

// A drum strip across: eleven 10 px cells, digits 0 to 9 and the repeated 0, each digit a
// colour of its own.
std::uint32_t digit_colour(int digit) { return opaque | static_cast<std::uint32_t>(0x101010 * (digit + 1)); }
Bitmap drum_picture() {
    Bitmap b = solid(110, 10, 0);
    for (int x = 0; x < 110; ++x)
        for (int y = 0; y < 10; ++y) b.pixels[static_cast<std::size_t>(y) * b.width + x] = digit_colour(x / 10 % 10);
    return b;
}

PanelConfig config(const std::string& text) {
    std::istringstream in(text);
    PanelConfig c = parse_panel_config(in);
    for (const auto& e : c.errors) ADD_FAILURE() << "panel.cfg line " << e.line << ": " << e.message;
    return c;
}

class RenderTest : public TestGauges {
protected:
    BitmapSet bitmaps_;
    void set_needle(double v) { set_state("fx_needle_value", v); }
};

TEST_F(RenderTest, WindowsLayOutFromTheBackgroundsAndPanelCfg) {
    bitmaps_.add(meters_background, solid(110, 55, grey));
    bitmaps_.add(switch_background, solid(40, 20, grey));
    const PanelConfig c = config(
        "[Window00]\nsize_mm=400,300\nident=MAIN_PANEL\n"
        "gauge00=kt7m-test-gauges!fx_meters, 10, 20, 220\n"     // twice its size, proportions kept
        "gauge01=kt7m-test-gauges!fx_switch, 200, 40, 40, 40\n"  // stretched down, over the meters
        "gauge02=kt7m-test-gauges!fx_empty, 300, 0\n"           // no picture: its default width, square
        "[Window01]\nident=10030\ngauge00=kt7m-test-gauges!fx_switch, 5, 5\n");
    ASSERT_TRUE(panel_->place_all(c, "kt7m-test-gauges").empty());

    const WindowLayout main = layout_window(*panel_, c.windows[0], bitmaps_, 2.0);
    EXPECT_EQ(main.width, 800);
    EXPECT_EQ(main.height, 600);
    ASSERT_EQ(main.gauges.size(), 3u);
    const GaugeRect& meters = main.gauges[0];
    EXPECT_EQ(meters.instance->gauge_name(), "fx_meters");
    EXPECT_DOUBLE_EQ(meters.x, 20);
    EXPECT_DOUBLE_EQ(meters.y, 40);
    EXPECT_DOUBLE_EQ(meters.width, 440);
    EXPECT_DOUBLE_EQ(meters.height, 220);
    EXPECT_DOUBLE_EQ(meters.scale_x, 4);
    EXPECT_DOUBLE_EQ(meters.scale_y, 4);
    EXPECT_DOUBLE_EQ(main.gauges[1].scale_x, 2);
    EXPECT_DOUBLE_EQ(main.gauges[1].scale_y, 4);
    EXPECT_FALSE(main.gauges[2].has_background);
    EXPECT_DOUBLE_EQ(main.gauges[2].width, 40);
    EXPECT_DOUBLE_EQ(main.gauges[2].height, 40);

    // The switch lies over the meters: it takes the point; beside it the meters do.
    const auto on_switch = hit_test(main, 401, 81);
    ASSERT_TRUE(on_switch);
    EXPECT_EQ(on_switch->instance->gauge_name(), "fx_switch");
    EXPECT_EQ(on_switch->x, 0);
    EXPECT_EQ(on_switch->y, 0);
    const auto on_meters = hit_test(main, 399, 259);
    ASSERT_TRUE(on_meters);
    EXPECT_EQ(on_meters->instance->gauge_name(), "fx_meters");
    EXPECT_EQ(on_meters->x, 94);
    EXPECT_EQ(on_meters->y, 54);
    EXPECT_FALSE(hit_test(main, 10, 10));

    // A window without a size is as large as what it holds.
    const WindowLayout gear = layout_window(*panel_, c.windows[1], bitmaps_, 1.0);
    ASSERT_EQ(gear.gauges.size(), 1u);
    EXPECT_EQ(gear.width, 45);
    EXPECT_EQ(gear.height, 25);
}

TEST_F(RenderTest, ANeedleFollowsItsValueAtMostItsLimitPerUpdate) {
    place("fx_meters");
    set_needle(0);
    frames(1);  // the first drawing pass jumps to the value
    const DrawnElement* d = instance("fx_meters")->drawn(1);
    EXPECT_DOUBLE_EQ(d->angle, 135.0);
    set_needle(100);  // 270 degrees away along the dial, 6 a frame
    frames(1);
    EXPECT_DOUBLE_EQ(d->angle, 141.0);
    frames(10);
    EXPECT_DOUBLE_EQ(d->angle, 201.0);
    frames(40);
    EXPECT_DOUBLE_EQ(d->angle, 405.0);

    // The needle without a table shows its source as degrees and has no limit.
    set("61", 350);
    frames(1);
    EXPECT_DOUBLE_EQ(instance("fx_meters")->drawn(2)->angle, 350.0);
    set("61", 10);
    frames(1);
    EXPECT_DOUBLE_EQ(instance("fx_meters")->drawn(2)->angle, 10.0);
}

TEST_F(RenderTest, SnapshotsNeedATargetThatExists) {
    place("fx_switch");
    Snapshots snapshots(*panel_, nullptr, BitmapSet{}, 1.0);
    std::ostringstream out;
    ScenarioOptions options;
    options.out = &out;
    options.snapshots = &snapshots;
    EXPECT_EQ(run_scenario("snapshot fx_nothing out.png\n", "s", *panel_, options), ScenarioStatus::script_error);
    EXPECT_NE(out.str().find("s:1: snapshot"), std::string::npos) << out.str();
    options.snapshots = nullptr;
    EXPECT_EQ(run_scenario("snapshot fx_switch out.png\n", "s", *panel_, options), ScenarioStatus::script_error);
}

TEST(SnapshotNamesTest, NothingFromTheConfigurationSteersAPath) {
    PanelWindow w;
    w.section = "Window03";
    w.ident = 10030;
    w.title = "../../etc/Gear ind.";
    EXPECT_EQ(window_file_name(w), "10030-etc_Gear_ind.png");
    w.ident = 0;
    w.ident_text = "MAIN/PANEL";
    w.title = "";
    EXPECT_EQ(window_file_name(w), "MAIN_PANEL.png");
    w.ident_text = "..";
    EXPECT_EQ(window_file_name(w), "Window03.png");

    const struct { const char* name; const char* file; } bare[] = {
        {"main", "main.png"}, {"main.PNG", "main.PNG"}, {"a-b_c.1", "a-b_c.1.png"},
        {"../x", ""}, {"/tmp/x", ""}, {".hidden", ""}, {"a b", ""}, {"", ""}, {"d\\x", ""},
    };
    for (const auto& c : bare) EXPECT_EQ(bare_png_name(c.name), c.file) << c.name;
}

#if defined(KT7M_HAVE_CAIRO)

// A point at `distance` px from (cx, cy) in the direction of `degrees` (clockwise on screen).
std::pair<int, int> along(double cx, double cy, double degrees, double distance) {
    const double a = degrees * std::numbers::pi / 180.0;
    return {static_cast<int>(std::lround(cx + distance * std::cos(a))),
            static_cast<int>(std::lround(cy + distance * std::sin(a)))};
}

// The needle's pixels, turned and filtered: nearly white.
bool bright(std::uint32_t p) {
    return ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && (p & 0xFF) > 0xC0;
}

TEST_F(RenderTest, ANeedlePointsAtTheTablePointOfItsValue) {
    bitmaps_.add(meters_background, solid(110, 110, grey));
    bitmaps_.add(meters_needle, needle_picture());
    Instance* meters = place("fx_meters");
    Renderer renderer(bitmaps_);
    // Entries and a value between two of them (the angle interpolated: 202.5 degrees).
    const struct { double value, degrees; } cases[] = {{0, 135}, {50, 270}, {100, 45}, {25, 202.5}, {-30, 135}};
    for (const auto& c : cases) {
        set_needle(c.value);
        frames(60);  // time enough for the speed limit
        const Image image = renderer.draw_gauge(*panel_, *meters, 1.0);
        ASSERT_EQ(image.width, 110);
        for (double r = 8; r <= 36; r += 4) {
            const auto [x, y] = along(50, 50, c.degrees, r);
            EXPECT_TRUE(bright(image.at(x, y))) << std::hex << image.at(x, y) << std::dec << " value " << c.value << ": on the needle at " << x << "," << y;
            if (r > 28) continue;  // further behind lies the string box
            const auto [bx, by] = along(50, 50, c.degrees + 180, r);
            EXPECT_EQ(image.at(bx, by), grey) << "value " << c.value << ": behind the pivot at " << bx << "," << by;
        }
    }
}

TEST_F(RenderTest, ADrumShowsItsDigitAndRollsThroughTheRepeatedZero) {
    bitmaps_.add(meters_background, solid(110, 110, grey));
    bitmaps_.add(drum_strip, drum_picture());
    bitmaps_.add(drum_mask, solid(10, 10, white));
    Instance* meters = place("fx_meters");
    Renderer renderer(bitmaps_);
    // Across, the drum's value is fx_needle_value over 0..100: ten per digit. The window is
    // the mask at (10, 10)..(19, 19); around it the background shows.
    const auto window = [&](double value) {
        set_needle(value);
        frames(1);
        return renderer.draw_gauge(*panel_, *meters, 1.0);
    };
    for (int digit = 0; digit <= 9; ++digit) {
        const Image image = window(digit * 10.0);
        EXPECT_EQ(image.at(10, 10), digit_colour(digit)) << digit;
        EXPECT_EQ(image.at(19, 19), digit_colour(digit)) << digit;
        EXPECT_EQ(image.at(20, 15), grey) << "outside the window, digit " << digit;
    }
    const Image rolling = window(95);  // half 9, half the repeated 0
    EXPECT_EQ(rolling.at(11, 15), digit_colour(9));
    EXPECT_EQ(rolling.at(18, 15), digit_colour(0));
    EXPECT_EQ(window(100).at(15, 15), digit_colour(0));
}

TEST_F(RenderTest, LampsLightAndNightSwapsThePictures) {
    bitmaps_.add(switch_background, solid(40, 20, grey));
    for (std::uint32_t id : {0x101u, 0x102u, 0x103u}) bitmaps_.add(id, solid(10, 10, green));
    for (std::uint32_t id : {0x111u, 0x112u, 0x113u}) bitmaps_.add(id, solid(10, 10, blue));
    bitmaps_.add(lamp, solid(6, 6, red));
    Instance* sw = place("fx_switch");
    Renderer renderer(bitmaps_);
    frames(1);
    Image image = renderer.draw_gauge(*panel_, *sw, 1.0);
    EXPECT_EQ(image.at(24, 4), grey) << "lamp out";
    EXPECT_EQ(image.at(5, 5), green) << "day picture";

    click("fx_switch", 25, 5, MouseButton::left, 1);  // lamp test, held for an update
    image = renderer.draw_gauge(*panel_, *sw, 1.0);
    EXPECT_EQ(image.at(24, 4), red) << "lamp lit";

    set_state("night_lighting", 1);
    frames(5);
    image = renderer.draw_gauge(*panel_, *sw, 1.0);
    EXPECT_EQ(image.at(5, 5), blue) << "night picture";
    EXPECT_EQ(image.at(24, 4), grey) << "lamp out again";
}

TEST_F(RenderTest, AStringDrawsItsTextInItsBox) {
    bitmaps_.add(meters_background, solid(110, 110, grey));
    Instance* meters = place("fx_meters");
    Renderer renderer(bitmaps_);
    const std::uint32_t box = opaque | 0x5C5C5C;
    // Foreground 0x80FF is Windows blue-green-red: orange.
    const auto is_text = [](std::uint32_t p) { return ((p >> 16) & 0xFF) > 0xC0 && (p & 0xFF) < 0x40; };
    const auto ink = [&](const Image& image, int& left, int& right) {
        int n = 0;
        left = image.width;
        right = -1;
        for (int y = 80; y < 110; ++y)
            for (int x = 0; x < 80; ++x)
                if (is_text(image.at(x, y))) {
                    ++n;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return n;
    };
    set("13", 1);
    frames(1);
    ASSERT_EQ(text("fx_meters", 6), "1.000000");
    const Image one = renderer.draw_gauge(*panel_, *meters, 1.0);
    int left = 0, right = 0;
    EXPECT_GT(ink(one, left, right), 40);
    EXPECT_EQ(one.at(1, 81), box) << "the box is filled";
    EXPECT_LE(left, 4) << "eight characters fill the width";
    EXPECT_GE(right, 75);
    EXPECT_EQ(one.at(0, 79), grey) << "nothing above the box";

    set("13", 0);
    frames(1);
    EXPECT_NE(renderer.draw_gauge(*panel_, *meters, 1.0).argb, one.argb) << "another text, other pixels";
}

TEST_F(RenderTest, AMissingPictureIsNothingAndAMissingBackgroundABox) {
    Instance* meters = place("fx_meters");
    frames(1);
    Renderer renderer(bitmaps_);  // no pictures at all
    const Image image = renderer.draw_gauge(*panel_, *meters, 1.0);
    ASSERT_EQ(image.width, 110);  // the gauge's default width, square
    EXPECT_EQ(image.height, 110);
    EXPECT_NE(image.at(50, 50), 0u) << "a dark box";
    EXPECT_EQ(image.at(50, 50) >> 24, image.at(100, 10) >> 24);
}

TEST_F(RenderTest, TheLiveCanvasRedrawsOnlyWhatChanged) {
    bitmaps_.add(switch_background, solid(40, 20, grey));
    bitmaps_.add(lamp, solid(6, 6, red));
    bitmaps_.add(0x300, solid(20, 20, blue));
    const PanelConfig c = config(
        "[Window00]\nsize_mm=100,40\nident=10030\n"
        "gauge00=kt7m-test-gauges!fx_switch, 0, 0\n"
        "gauge01=kt7m-test-gauges!fx_empty, 60, 0, 20\n");
    ASSERT_TRUE(panel_->place_all(c, "kt7m-test-gauges").empty());
    Renderer renderer(bitmaps_);
    frames(1);
    WindowCanvas canvas(renderer, *panel_, c.windows[0], 2.0);
    EXPECT_TRUE(canvas.refresh());
    EXPECT_EQ(canvas.last_redrawn(), 2);
    frames(1);
    EXPECT_FALSE(canvas.refresh()) << "nothing changed";
    EXPECT_EQ(canvas.version(), 1u);

    click("fx_switch", 25, 5, MouseButton::left, 1);
    EXPECT_TRUE(canvas.refresh());
    EXPECT_EQ(canvas.last_redrawn(), 1) << "only the switch";
    EXPECT_EQ(canvas.image().at(48, 8), red);
    EXPECT_EQ(canvas.image().argb, renderer.draw_window(*panel_, c.windows[0], 2.0).argb)
        << "the same picture as a whole redraw";
}

TEST_F(RenderTest, AGaugeDrawnSmallerShowsItsPicturesScaledAndNothingBeyond) {
    bitmaps_.add(switch_background, solid(40, 20, grey));
    for (std::uint32_t id : {0x101u, 0x102u, 0x103u}) bitmaps_.add(id, solid(10, 10, green));
    bitmaps_.add(lamp, solid(6, 6, red));
    const PanelConfig c = config("[Window00]\nsize_mm=60,40\nident=10030\n"
                                 "gauge00=kt7m-test-gauges!fx_switch, 10, 10, 20\n");  // half its size
    ASSERT_TRUE(panel_->place_all(c, "kt7m-test-gauges").empty());
    Renderer renderer(bitmaps_);
    frames(1);
    click("fx_switch", 25, 5, MouseButton::left, 1);  // the lamp lit
    const Image image = renderer.draw_window(*panel_, c.windows[0], 1.0);
    ASSERT_EQ(image.width, 60);
    const std::uint32_t backdrop = image.at(0, 0);
    EXPECT_EQ(image.at(22, 12), red) << "the lamp at (22, 2) drawn at half size";
    EXPECT_EQ(image.at(12, 12), green) << "the picture at (2, 2)";
    EXPECT_EQ(image.at(26, 17), grey) << "the background";
    for (const auto& [x, y] : {std::pair{9, 15}, std::pair{30, 15}, std::pair{20, 9}, std::pair{20, 20}})
        EXPECT_EQ(image.at(x, y), backdrop) << "beyond the gauge at " << x << "," << y;
}

// The live view redraws boxes of the window; whether a gauge is copied on whole pixels,
// drawn smaller through its own surface or scaled up, the picture is a whole redraw's.
TEST_F(RenderTest, TheLiveCanvasMatchesAWholeRedrawAtEveryScale) {
    bitmaps_.add(switch_background, solid(40, 20, grey));
    bitmaps_.add(lamp, solid(6, 6, red));
    bitmaps_.add(meters_background, solid(110, 55, grey));
    bitmaps_.add(meters_needle, needle_picture());
    const PanelConfig c = config(
        "[Window00]\nsize_mm=200,100\nident=10030\n"
        "gauge00=kt7m-test-gauges!fx_meters, 0, 0\n"
        "gauge01=kt7m-test-gauges!fx_switch, 100, 30\n"  // over the meters' right edge
        "gauge02=kt7m-test-gauges!fx_switch, 150, 60, 30\n");
    ASSERT_TRUE(panel_->place_all(c, "kt7m-test-gauges").empty());
    Renderer renderer(bitmaps_);
    set_needle(30);
    frames(1);
    for (const double scale : {1.0, 0.5, 1.5}) {
        WindowCanvas canvas(renderer, *panel_, c.windows[0], scale);
        ASSERT_TRUE(canvas.refresh());
        set_needle(scale * 40);
        frames(1);
        click("fx_switch", 25, 5, MouseButton::left, 1);
        ASSERT_TRUE(canvas.refresh());
        EXPECT_EQ(canvas.image().argb, renderer.draw_window(*panel_, c.windows[0], scale).argb) << "scale " << scale;
    }
}

TEST_F(RenderTest, SnapshotsWriteAPngOrSayWhyNot) {
    bitmaps_.add(switch_background, solid(40, 20, grey));
    const PanelConfig c = config("[Window00]\nsize_mm=50,30\nident=10030\nvisible=1\ntitle=x\n"
                                 "gauge00=kt7m-test-gauges!fx_switch, 0, 0\n");
    ASSERT_TRUE(panel_->place_all(c, "kt7m-test-gauges").empty());
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("kt7m_snapshot_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir);
    Snapshots snapshots(*panel_, &c, bitmaps_, 1.0);
    std::ostringstream out;
    ScenarioOptions options;
    options.out = &out;
    options.snapshots = &snapshots;
    const std::string png = (dir / "w.png").string();
    const std::string text = "frames 1\nsnapshot 10030 " + script::quote(png) + "\nsnapshot fx_switch " +
                               script::quote((dir / "g.png").string()) + "\n";
    EXPECT_EQ(run_scenario(text, "s", *panel_, options), ScenarioStatus::passed) << out.str();
    std::ifstream in(png, std::ios::binary);
    std::string head(8, '\0');
    in.read(head.data(), 8);
    EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "g.png"));

    // A file that cannot be written: the line is a script error, reported with its place.
    out.str("");
    EXPECT_EQ(run_scenario("snapshot 10030 " + script::quote((dir / "no" / "such" / "x.png").string()) + "\n", "s",
                           *panel_, options),
              ScenarioStatus::script_error);
    EXPECT_NE(out.str().find("s:1: snapshot 10030: cannot write"), std::string::npos) << out.str();

    // --snapshot: the open windows.
    std::string why;
    const auto files = snapshots.write_open_windows((dir / "all").string(), &why);
    EXPECT_TRUE(why.empty()) << why;
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files[0].ends_with("10030.png")) << files[0];

    // The console takes bare names only, written into its directory.
    snapshots.bare_names_in(dir.string());
    ScenarioSession session(*panel_, out, &snapshots);
    EXPECT_EQ(session.run_line("snapshot 10030 ../escape"), ScenarioSession::Result::error);
    EXPECT_EQ(session.run_line("snapshot 10030 console"), ScenarioSession::Result::done);
    EXPECT_TRUE(std::filesystem::exists(dir / "console.png"));
    std::filesystem::remove_all(dir);
}

#endif  // KT7M_HAVE_CAIRO

}  // namespace
}  // namespace panelhost::testing
