// What the build takes from the art tool: one 8-bit BMP a picture (the Windows module's
// BITMAP resources, through the .rc file), and the same resources in one table for the
// Linux module's picture section. Files are written only when their bytes change, so
// that an unchanged picture set rebuilds nothing.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "art.h"

namespace art {
namespace {

void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}
void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

constexpr std::uint32_t dib_header_size = 40;
constexpr std::uint32_t file_header_size = 14;
constexpr std::uint32_t pixels_per_metre = 2835;  // 72 dpi

std::size_t padded(std::size_t row_bytes) { return (row_bytes + 3) & ~std::size_t{3}; }

// A BITMAP resource's info header: uncompressed, the bottom-up rows after the palette.
void info_header(std::vector<std::uint8_t>& b, const Picture& p, std::uint16_t bits, std::size_t stride,
                 std::size_t palette_entries) {
    put32(b, dib_header_size);
    put32(b, static_cast<std::uint32_t>(p.size.w));
    put32(b, static_cast<std::uint32_t>(p.size.h));
    put16(b, 1);
    put16(b, bits);
    put32(b, 0);
    put32(b, static_cast<std::uint32_t>(stride * p.size.h));
    put32(b, pixels_per_metre);
    put32(b, pixels_per_metre);
    put32(b, static_cast<std::uint32_t>(palette_entries));
    put32(b, 0);
}

const std::uint8_t* row_of(const Picture& p, int y) { return &p.bgr[static_cast<std::size_t>(y) * p.size.w * 3]; }

// As drawn: 24-bit rows.
std::vector<std::uint8_t> dib24(const Picture& p) {
    std::vector<std::uint8_t> b;
    const std::size_t stride = padded(static_cast<std::size_t>(p.size.w) * 3);
    info_header(b, p, 24, stride, 0);
    for (int y = p.size.h - 1; y >= 0; --y) {
        b.insert(b.end(), row_of(p, y), row_of(p, y) + static_cast<std::size_t>(p.size.w) * 3);
        b.resize(b.size() + (stride - static_cast<std::size_t>(p.size.w) * 3), 0);
    }
    return b;
}

// As stored: the picture's own colours in ascending order (pure black, when it has
// transparent pixels, first) and one byte a pixel. Empty when it has too many colours.
std::vector<std::uint8_t> dib8(const Picture& p) {
    std::vector<Rgb> palette;
    for (const ColourCount& c : histogram(p)) palette.push_back(c.colour);
    if (palette.size() > max_palette) return {};
    std::vector<std::uint8_t> b;
    const std::size_t stride = padded(static_cast<std::size_t>(p.size.w));
    info_header(b, p, 8, stride, palette.size());
    for (std::uint32_t c : palette) put32(b, c);  // RGBQUAD: blue, green, red, 0
    for (int y = p.size.h - 1; y >= 0; --y) {
        for (int x = 0; x < p.size.w; ++x) {
            const Rgb c = colour_at(p, static_cast<std::size_t>(y) * p.size.w + x);
            b.push_back(static_cast<std::uint8_t>(std::lower_bound(palette.begin(), palette.end(), c) - palette.begin()));
        }
        b.resize(b.size() + (stride - static_cast<std::size_t>(p.size.w)), 0);
    }
    return b;
}

// The resource table: header, entries, then the resources in identifier order.
std::vector<std::uint8_t> table_of(const std::vector<Picture>& pictures, const std::vector<std::vector<std::uint8_t>>& dibs) {
    std::vector<std::uint8_t> table = {'K', 'T', '7', 'M', 'B', 'M', 'P', '1'};
    put32(table, static_cast<std::uint32_t>(pictures.size()));
    std::size_t offset = table.size() + pictures.size() * 12;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        put32(table, pictures[i].id);
        put32(table, static_cast<std::uint32_t>(offset));
        put32(table, static_cast<std::uint32_t>(dibs[i].size()));
        offset += padded(dibs[i].size());
    }
    for (const auto& d : dibs) {
        table.insert(table.end(), d.begin(), d.end());
        table.resize(padded(table.size()), 0);
    }
    return table;
}

bool write_if_changed(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes,
                      std::vector<std::string>& errors) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            const std::vector<std::uint8_t> old{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (old == bytes) return true;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        errors.push_back(path.string() + ": cannot be written");
        return false;
    }
    return true;
}

}  // namespace

std::string bmp_name(std::uint32_t id) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "0x%04X.bmp", id);
    return buf;
}

bool write_outputs(const std::vector<Picture>& stored, const std::vector<Picture>& drawn, const std::string& out,
                   std::vector<std::string>& errors) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(out) / "bmp", ec);
    if (ec) {
        errors.push_back(out + ": cannot be created (" + ec.message() + ")");
        return false;
    }
    std::vector<std::vector<std::uint8_t>> dibs;
    bool ok = true;
    for (const Picture& p : stored) {
        dibs.push_back(dib8(p));
        if (dibs.back().empty()) {
            errors.push_back(p.source + " " + bmp_name(p.id) + ": more than " + std::to_string(max_palette) +
                             " colours to store");
            ok = false;
        }
    }
    if (!ok) return false;
    std::string rc = "// Generated by the art tool; do not edit.\n";
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // The file form: a BITMAPFILEHEADER before the resource, whose rows (one byte a
        // pixel) are its last bytes, after the header and the palette.
        const std::size_t rows_bytes = padded(static_cast<std::size_t>(stored[i].size.w)) * stored[i].size.h;
        std::vector<std::uint8_t> file = {'B', 'M'};
        put32(file, static_cast<std::uint32_t>(file_header_size + dibs[i].size()));
        put32(file, 0);
        put32(file, static_cast<std::uint32_t>(file_header_size + dibs[i].size() - rows_bytes));
        file.insert(file.end(), dibs[i].begin(), dibs[i].end());
        const fs::path bmp = fs::absolute(fs::path(out) / "bmp" / bmp_name(stored[i].id));
        ok = write_if_changed(bmp, file, errors) && ok;
        rc += std::to_string(stored[i].id) + " BITMAP \"" + bmp.generic_string() + "\"\n";
    }
    // Pictures that are no longer drawn leave the folder.
    for (const auto& entry : fs::directory_iterator(fs::path(out) / "bmp")) {
        const std::string name = entry.path().filename().string();
        bool wanted = false;
        for (const Picture& p : stored) wanted = wanted || bmp_name(p.id) == name;
        if (!wanted) fs::remove(entry.path(), ec);
    }
    std::vector<std::vector<std::uint8_t>> drawn_dibs;
    for (const Picture& p : drawn) drawn_dibs.push_back(dib24(p));
    ok = write_if_changed(fs::path(out) / "bitmaps.bin", table_of(stored, dibs), errors) && ok;
    ok = write_if_changed(fs::path(out) / "drawn.bin", table_of(drawn, drawn_dibs), errors) && ok;
    ok = write_if_changed(fs::path(out) / "bitmaps.rc", std::vector<std::uint8_t>(rc.begin(), rc.end()), errors) && ok;
    return ok;
}

}  // namespace art
