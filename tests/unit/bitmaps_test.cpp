// One BITMAP resource as the host reads it: 8-bit DIBs through their palette, 24-bit ones
// as they are, rows bottom-up and padded, black transparent; a damaged header, palette
// or row gives a readable reason, never a read past the resource.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bitmaps.h"

namespace panelhost {
namespace {

struct DibFields {
    std::int32_t width = 3, height = 2;
    std::uint16_t bits = 8;
    std::uint32_t compression = 0;
    std::uint32_t colours_used = 3;
};

void put(std::vector<std::uint8_t>& b, std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

std::vector<std::uint8_t> header(const DibFields& f) {
    std::vector<std::uint8_t> b;
    put(b, 40, 4);
    put(b, static_cast<std::uint32_t>(f.width), 4);
    put(b, static_cast<std::uint32_t>(f.height), 4);
    put(b, 1, 2);
    put(b, f.bits, 2);
    put(b, f.compression, 4);
    put(b, 0, 4);
    put(b, 2835, 4);
    put(b, 2835, 4);
    put(b, f.colours_used, 4);
    put(b, 0, 4);
    return b;
}

// A 3x2 picture: black (transparent), red, near-black; bottom row first, each row padded
// to four bytes.
std::vector<std::uint8_t> paletted(const DibFields& f = {}) {
    std::vector<std::uint8_t> b = header(f);
    for (std::uint32_t rgb : {0x000000u, 0xFF0000u, 0x060606u}) put(b, rgb, 4);  // RGBQUAD: B, G, R, 0
    for (std::uint8_t i : {2, 2, 2, 0}) b.push_back(i);  // bottom row: near-black
    for (std::uint8_t i : {0, 1, 2, 0}) b.push_back(i);  // top row
    return b;
}

TEST(Dib, EightBitPixelsComeThroughTheirPalette) {
    std::string error;
    auto b = BitmapSet::decode_dib(paletted(), &error);
    ASSERT_TRUE(b) << error;
    EXPECT_EQ(b->stored_bits, 8);
    EXPECT_EQ(b->palette_entries, 3);
    const std::vector<std::uint32_t> expected = {0u, 0xFFFF0000u, 0xFF060606u, 0xFF060606u, 0xFF060606u, 0xFF060606u};
    EXPECT_EQ(b->pixels, expected);
}

TEST(Dib, TwentyFourBitPixelsAreReadAsTheyAre) {
    DibFields f;
    f.bits = 24;
    f.colours_used = 0;
    f.height = -1;  // top-down
    std::vector<std::uint8_t> b = header(f);
    for (std::uint32_t rgb : {0x000000u, 0x804020u, 0xFF0000u}) put(b, rgb, 3);  // B, G, R
    put(b, 0, 3);  // padding
    std::string error;
    auto bitmap = BitmapSet::decode_dib(b, &error);
    ASSERT_TRUE(bitmap) << error;
    EXPECT_EQ(bitmap->stored_bits, 24);
    EXPECT_EQ(bitmap->pixels, (std::vector<std::uint32_t>{0u, 0xFF804020u, 0xFFFF0000u}));
}

// The header gives no count: an 8-bit palette then holds all 256 entries.
TEST(Dib, AnEightBitPaletteWithoutACountHasAllItsEntries) {
    DibFields f;
    f.colours_used = 0;
    std::vector<std::uint8_t> b = header(f);
    for (int i = 0; i < 256; ++i) put(b, static_cast<std::uint32_t>(i) << 16, 4);
    for (std::uint8_t i : {255, 0, 1, 0, 255, 0, 1, 0}) b.push_back(i);
    std::string error;
    auto bitmap = BitmapSet::decode_dib(b, &error);
    ASSERT_TRUE(bitmap) << error;
    EXPECT_EQ(bitmap->palette_entries, 256);
    EXPECT_EQ(bitmap->pixels[0], 0xFFFF0000u);
    EXPECT_EQ(bitmap->pixels[1], 0u);
}

TEST(Dib, DamageIsReportedNotRead) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> dib;
        const char* reason;  // a part of the error
    };
    auto with = [](auto change) {
        DibFields f;
        change(f);
        return paletted(f);
    };
    auto cut = [](std::vector<std::uint8_t> b, std::size_t n) {
        b.resize(n);
        return b;
    };
    std::vector<std::uint8_t> stray_index = paletted();
    stray_index.back() = 3;  // padding may hold anything
    stray_index[40 + 12 + 5] = 3;
    const Case cases[] = {
        {"a header cut short", cut(paletted(), 20), "shorter than its header"},
        {"four bits a pixel", with([](DibFields& f) { f.bits = 4; }), "neither uncompressed 8-bit nor 24-bit"},
        {"run-length coded", with([](DibFields& f) { f.compression = 1; }), "neither uncompressed"},
        {"more than 256 colours", with([](DibFields& f) { f.colours_used = 257; }), "more than 256"},
        {"a palette past the end", with([](DibFields& f) { f.colours_used = 200; }), "palette runs past its end"},
        {"a huge palette count", with([](DibFields& f) { f.colours_used = 0xFFFFFFF0u; }), "more than 256"},
        {"rows cut short", cut(paletted(), 40 + 12 + 6), "rows run past its end"},
        {"too tall for its rows", with([](DibFields& f) { f.height = 3; }), "rows run past its end"},
        {"no width", with([](DibFields& f) { f.width = 0; }), "size is out of range"},
        {"an index past the palette", stray_index, "names colour 3 of a 3-entry palette"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(BitmapSet::decode_dib(c.dib, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// A .bmp file around the 3x2 picture: its file header, and `gap` bytes between the colour
// table and the pixels, as some editors write.
std::vector<std::uint8_t> bmp_file(std::uint32_t gap, std::uint32_t offset_shift = 0) {
    const std::vector<std::uint8_t> dib = paletted();
    constexpr std::uint32_t table_end = 14 + 40 + 3 * 4;
    std::vector<std::uint8_t> b = {'B', 'M'};
    put(b, static_cast<std::uint32_t>(14 + dib.size() + gap), 4);
    put(b, 0, 4);
    put(b, table_end + gap + offset_shift, 4);
    b.insert(b.end(), dib.begin(), dib.begin() + (table_end - 14));
    b.insert(b.end(), gap, 0xAB);
    b.insert(b.end(), dib.begin() + (table_end - 14), dib.end());
    return b;
}

TEST(BmpFile, PixelsAreTakenFromTheFilesPixelOffset) {
    for (std::uint32_t gap : {0u, 2u, 84u}) {
        std::string error;
        auto b = BitmapSet::decode_bmp_file(bmp_file(gap), &error);
        ASSERT_TRUE(b) << "gap " << gap << ": " << error;
        auto plain = BitmapSet::decode_dib(paletted(), &error);
        EXPECT_EQ(b->pixels, plain->pixels) << "gap " << gap;
    }
}

TEST(BmpFile, AnOffsetOutsideThePixelsIsReported) {
    struct Case { const char* what; std::vector<std::uint8_t> file; const char* reason; };
    std::vector<std::uint8_t> inside = bmp_file(0);
    inside[10] = 20;  // into the info header
    const Case cases[] = {
        {"not a BMP", std::vector<std::uint8_t>(60, 'x'), "not a BMP file"},
        {"inside the header", inside, "inside the header or palette"},
        {"past the end", bmp_file(4, 1000), "past the end of the file"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(BitmapSet::decode_bmp_file(c.file, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
}  // namespace panelhost
