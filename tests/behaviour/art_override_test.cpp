// An artist's override is stored as the drawn pictures are: with a palette of at most 256
// colours, its transparent pixels exactly where it has pure black, no other pixel turned
// transparent, and an override that needs no more colours kept pixel for pixel. The art
// tool is run on an overrides folder of this test's own, writing to a folder of its own.
#include <gtest/gtest.h>

#if !defined(_WIN32)  // the art tool is a program of the build machine

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "bitmaps.h"

extern char** environ;

namespace panelhost::testing {
namespace {

namespace fs = std::filesystem;

struct Rgb {
    std::uint8_t r, g, b;
};

void put(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// A BMP file of the picture, 24-bit, or 8-bit with the picture's colours as its palette.
std::vector<std::uint8_t> bmp_file(int w, int h, const std::vector<Rgb>& px, int bits) {
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> index;
    if (bits == 8)
        for (const Rgb& c : px) {
            auto same = [&](const Rgb& p) { return p.r == c.r && p.g == c.g && p.b == c.b; };
            auto at = std::find_if(palette.begin(), palette.end(), same);
            if (at == palette.end()) at = palette.insert(palette.end(), c);
            index.push_back(static_cast<std::uint8_t>(at - palette.begin()));
        }
    const std::size_t stride = (static_cast<std::size_t>(w) * (bits / 8) + 3) & ~std::size_t{3};
    const std::uint32_t pixels_at = 14 + 40 + 4 * static_cast<std::uint32_t>(palette.size());
    std::vector<std::uint8_t> b = {'B', 'M'};
    put(b, pixels_at + static_cast<std::uint32_t>(stride * h), 4);
    put(b, 0, 4);
    put(b, pixels_at, 4);
    for (std::uint32_t v : {40u, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)}) put(b, v, 4);
    put(b, 1, 2);
    put(b, static_cast<std::uint32_t>(bits), 2);
    for (std::uint32_t v : {0u, static_cast<std::uint32_t>(stride * h), 2835u, 2835u,
                            static_cast<std::uint32_t>(palette.size()), 0u})
        put(b, v, 4);
    for (const Rgb& c : palette) put(b, c.b | c.g << 8 | c.r << 16, 4);
    for (int y = h - 1; y >= 0; --y) {
        const std::size_t row = b.size();
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            if (bits == 8) b.push_back(index[i]);
            else for (std::uint8_t v : {px[i].b, px[i].g, px[i].r}) b.push_back(v);
        }
        b.resize(row + stride, 0);
    }
    return b;
}

std::vector<std::uint8_t> read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs the art tool (no shell between) and gives its exit status.
int run_art_tool(const fs::path& overrides, const fs::path& out) {
    std::vector<std::string> args = {KT7M_ART_TOOL, "build", "--descriptions",
                                     KT7M_SOURCE_DIR "/aircraft/art/pictures.art", "--overrides", overrides.string(),
                                     "--out", out.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::uint32_t argb(const Rgb& c) {
    return (c.r | c.g | c.b) == 0 ? 0u : 0xFF000000u | static_cast<std::uint32_t>(c.r) << 16 | c.g << 8 | c.b;
}

double distance(std::uint32_t a, std::uint32_t b) {
    double d = 0;
    for (int shift : {0, 8, 16}) {
        const double c = static_cast<double>((a >> shift) & 0xFF) - static_cast<double>((b >> shift) & 0xFF);
        d += c * c;
    }
    return std::sqrt(d);
}

// Two switch pictures of the engine start panel, which show their gauge through their
// transparent corners (so an override may have pure black too).
constexpr std::uint32_t many_colours = 0x3030, few_colours = 0x3040;
// How far a colour may move when a picture of smooth gradients loses its rarest colours.
constexpr double largest_colour_error = 24;

TEST(ArtOverride, IsStoredWithAPaletteKeepingItsTransparency) {
    std::string error;
    auto drawn = BitmapSet::from_table(read_file(KT7M_ART_DIR "/drawn.bin"), &error);
    ASSERT_TRUE(drawn) << error;
    const fs::path dir = fs::temp_directory_path() / ("kt7m_art_override_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "overrides");
    struct Override {
        std::uint32_t id;
        int bits;
        std::vector<Rgb> pixels;
        int w = 0, h = 0;
    };
    std::vector<Override> overrides = {{many_colours, 24, {}}, {few_colours, 8, {}}};
    for (Override& o : overrides) {
        const Bitmap* b = drawn->find(o.id);
        ASSERT_NE(b, nullptr);
        o.w = b->width;
        o.h = b->height;
        for (int y = 0; y < o.h; ++y)
            for (int x = 0; x < o.w; ++x) {
                Rgb c{static_cast<std::uint8_t>(40 + x * 7), static_cast<std::uint8_t>(30 + y * 13), 90};
                if (o.bits == 8) c = {static_cast<std::uint8_t>(x < o.w / 2 ? 200 : 30), 60, 60};
                if ((x + y) % 5 == 0) c = {0, 0, 0};                    // transparent
                if (x == 1 && y % 3 == 0) c = {1, 0, static_cast<std::uint8_t>(y % 2)};  // near-black, rare
                o.pixels.push_back(c);
            }
        char name[24];
        std::snprintf(name, sizeof name, "0x%04X.bmp", o.id);
        write_file(dir / "overrides" / name, bmp_file(o.w, o.h, o.pixels, o.bits));
    }
    ASSERT_EQ(run_art_tool(dir / "overrides", dir / "out"), 0);
    for (const Override& o : overrides) {
        char name[24];
        std::snprintf(name, sizeof name, "0x%04X.bmp", o.id);
        const std::vector<std::uint8_t> file = read_file(dir / "out" / "bmp" / name);
        ASSERT_GT(file.size(), 14u) << name;
        auto stored = BitmapSet::decode_bmp_file(file, &error);
        ASSERT_TRUE(stored) << name << ": " << error;
        EXPECT_EQ(stored->stored_bits, 8) << name;
        EXPECT_LE(stored->palette_entries, 256) << name;
        ASSERT_EQ(stored->pixels.size(), o.pixels.size()) << name;
        int transparency_moved = 0, changed = 0;
        double worst = 0;
        for (std::size_t i = 0; i < o.pixels.size(); ++i) {
            const std::uint32_t was = argb(o.pixels[i]), is = stored->pixels[i];
            transparency_moved += (was == 0) != (is == 0);
            changed += was != is;
            worst = std::max(worst, distance(was, is));
        }
        EXPECT_EQ(transparency_moved, 0) << name;
        if (o.bits == 8) EXPECT_EQ(changed, 0) << name << ": a picture of few colours is kept exactly";
        else EXPECT_GT(changed, 0) << name << ": the test picture has more colours than a palette holds";
        EXPECT_LE(worst, largest_colour_error) << name;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace panelhost::testing

#endif
