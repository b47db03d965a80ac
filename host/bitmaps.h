// The module's pictures, as the host reads them out of the module file.
//
// The Windows module carries every picture as a BITMAP resource under its integer
// identifier. The Linux module carries the same resources in a section of its own,
// `.kt7m_bitmaps`, laid out as a small resource table:
//
//     char magic[8] = "KT7MBMP1"; u32 count;
//     count x { u32 id; u32 offset; u32 size; }     (ascending id; offset from the magic)
//     the resources, each what a BITMAP resource holds (no BITMAPFILEHEADER): a 40-byte
//     BITMAPINFOHEADER, the palette (biClrUsed RGBQUADs) and bottom-up rows of one
//     palette index a pixel, padded to four bytes.
//
// The module stores every picture as such an 8-bit DIB with at most 256 colours; the
// host also reads 24-bit ones (an artist's override is one).
//
// Pure black (0,0,0) is the transparent colour of every picture: the panel system keys
// transparency on it, so nothing meant to show is drawn pure black.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace panelhost {

struct Bitmap {
    int width = 0, height = 0;
    // Top-down rows of premultiplied ARGB32 (0xAARRGGBB), the layout Cairo draws from:
    // black pixels are 0 (transparent), every other pixel is opaque.
    std::vector<std::uint32_t> pixels;
    // How the module file stored it: 8 (with a palette of palette_entries) or 24 bits a pixel.
    int stored_bits = 0;
    int palette_entries = 0;

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

class BitmapSet {
public:
    // Reads the pictures of a module file: the `.kt7m_bitmaps` section of an ELF file or
    // the BITMAP resources of a PE file. A module that carries no pictures gives an empty
    // set; a damaged table gives nullopt and a readable *error.
    static std::optional<BitmapSet> from_module_file(const std::string& path, std::string* error);
    // Reads a resource table blob (the section's bytes).
    static std::optional<BitmapSet> from_table(std::span<const std::uint8_t> table, std::string* error);

    // Decodes one BITMAP resource (a DIB: info header, palette, rows) into the layout
    // above, once; nullopt and a readable *error when it is not a well-formed uncompressed
    // 8-bit or 24-bit DIB (a palette or rows past its end, a pixel naming a colour the
    // palette lacks).
    static std::optional<Bitmap> decode_dib(std::span<const std::uint8_t> dib, std::string* error);
    // A whole .bmp file: its 14-byte file header, then the DIB. The pixels are taken from
    // where the file header's pixel offset says, which editors may put after a gap.
    static std::optional<Bitmap> decode_bmp_file(std::span<const std::uint8_t> file, std::string* error);

    void add(std::uint32_t id, Bitmap bitmap) { bitmaps_[id] = std::move(bitmap); }
    const Bitmap* find(std::uint32_t id) const {
        auto it = bitmaps_.find(id);
        return it == bitmaps_.end() ? nullptr : &it->second;
    }
    std::size_t size() const { return bitmaps_.size(); }
    bool empty() const { return bitmaps_.empty(); }
    const std::map<std::uint32_t, Bitmap>& all() const { return bitmaps_; }

private:
    std::map<std::uint32_t, Bitmap> bitmaps_;
};

}  // namespace panelhost
