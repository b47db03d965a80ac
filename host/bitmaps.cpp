#include "bitmaps.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace panelhost {
namespace {

constexpr char table_magic[8] = {'K', 'T', '7', 'M', 'B', 'M', 'P', '1'};
constexpr std::size_t table_entry_size = 12;
constexpr std::size_t dib_header_size = 40;
constexpr std::uint32_t bi_rgb = 0;  // uncompressed
constexpr std::uint32_t max_palette = 256;
// No picture of a gauge is larger than a panel window; anything bigger is damage.
constexpr int max_side = 8192;

// Puts the value together byte by byte, so neither alignment nor the machine's own byte order
// matters. The range is not checked here: the caller must know that all four bytes lie inside the
// span.
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint64_t u64(std::span<const std::uint8_t> b, std::size_t at) {
    return u32(b, at) | static_cast<std::uint64_t>(u32(b, at + 4)) << 32;
}

// Returns false so that a caller can report and leave in one statement; functions returning an
// optional drop the false with a comma and return nullopt. With a null error the text is lost but
// the failure still counts.
bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// The entries of the colour table after a DIB's header: an 8-bit picture's palette holds
// all 256 when the header gives no count; a 24-bit one may carry the count it gives, unused.
std::uint32_t colour_table_entries(std::span<const std::uint8_t> dib) {
    const std::uint16_t bits = u16(dib, 14);
    const std::uint32_t colours_used = u32(dib, 32);
    return bits == 8 && colours_used == 0 ? max_palette : colours_used;
}

// The bytes of the named section of an ELF file (32- or 64-bit, little-endian); an empty
// span with *found false when there is no such section.
bool elf_section(std::span<const std::uint8_t> file, const char* wanted, std::span<const std::uint8_t>& out,
                 bool& found, std::string* error) {
    // The result and found answer different questions: false is a damaged file, true with found
    // still false is a file that lacks the section.
    found = false;
    if (file.size() < 52) return fail(error, "the file is too short for an ELF header");
    // Byte 4 is the ELF class, where 2 means 64-bit, and it decides the offset and width of the
    // fields read below.
    const bool is64 = file[4] == 2;
    if (file[5] != 1) return fail(error, "the ELF file is not little-endian");
    const std::uint64_t shoff = is64 ? u64(file, 0x28) : u32(file, 0x20);
    const std::size_t shentsize = u16(file, is64 ? 0x3A : 0x2E);
    const std::size_t shnum = u16(file, is64 ? 0x3C : 0x30);
    const std::size_t shstrndx = u16(file, is64 ? 0x3E : 0x32);
    if (shnum == 0) return true;
    // shoff is compared first so that the subtraction cannot wrap. The smallest entry sizes, 64
    // and 40 bytes, cover the fields the lambdas below read.
    if (shentsize < (is64 ? 64u : 40u) || shoff > file.size() || shnum * shentsize > file.size() - shoff ||
        shstrndx >= shnum)
        return fail(error, "the ELF section table lies outside the file");
    auto header = [&](std::size_t i) { return file.subspan(shoff + i * shentsize, shentsize); };
    auto offset_of = [&](std::span<const std::uint8_t> h) { return is64 ? u64(h, 0x18) : u32(h, 0x10); };
    auto size_of = [&](std::span<const std::uint8_t> h) { return is64 ? u64(h, 0x20) : u32(h, 0x14); };
    const auto strings = header(shstrndx);
    const std::uint64_t str_off = offset_of(strings), str_size = size_of(strings);
    if (str_off > file.size() || str_size > file.size() - str_off)
        return fail(error, "the ELF section names lie outside the file");
    const auto names = file.subspan(str_off, str_size);
    const std::size_t wanted_len = std::strlen(wanted);
    for (std::size_t i = 0; i < shnum; ++i) {
        const auto h = header(i);
        const std::uint32_t name = u32(h, 0);
        // A name too near the end of the string table cannot match, so the entry is passed over.
        // The extra byte is the closing NUL, which keeps a longer name with the same beginning
        // from matching.
        if (name >= names.size() || names.size() - name < wanted_len + 1) continue;
        if (std::memcmp(names.data() + name, wanted, wanted_len + 1) != 0) continue;
        const std::uint64_t off = offset_of(h), size = size_of(h);
        if (off > file.size() || size > file.size() - off)
            return fail(error, std::string("section ") + wanted + " lies outside the file");
        out = file.subspan(off, size);
        found = true;
        return true;
    }
    return true;
}

}  // namespace

namespace {

// The BITMAP resources (type 2) of a PE file, under their integer identifiers.
std::optional<BitmapSet> from_pe(std::span<const std::uint8_t> file, std::string* error) {
    auto bad = [&](const char* why) { fail(error, std::string("the PE file is damaged: ") + why); return std::nullopt; };
    if (file.size() < 0x40) return bad("no DOS header");
    const std::uint32_t pe = u32(file, 0x3C);
    // 24 bytes are the 4-byte signature and the 20-byte file header; the optional header follows
    // them.
    if (pe > file.size() || file.size() - pe < 24 || std::memcmp(file.data() + pe, "PE\0\0", 4) != 0)
        return bad("no PE signature");
    const std::size_t sections = u16(file, pe + 6);
    const std::size_t optional_size = u16(file, pe + 20);
    const std::size_t opt = pe + 24;
    if (file.size() - opt < optional_size || optional_size < 2) return bad("short optional header");
    const std::uint16_t magic = u16(file, opt);
    // 0x20B marks PE32+, whose data directories start 16 bytes later than those of PE32. Resources
    // are the third directory of 8 bytes each, so a PE32 optional header needs at least 96 + 24 =
    // 120 bytes to have them.
    const std::size_t dirs = magic == 0x20B ? opt + 112 : opt + 96;
    if (dirs + 3 * 8 > opt + optional_size) return BitmapSet{};  // no resource directory
    const std::uint32_t rsrc_rva = u32(file, dirs + 2 * 8);
    if (rsrc_rva == 0) return BitmapSet{};
    const std::size_t table = opt + optional_size;
    // The section headers are 40 bytes each; dividing the space left avoids a product that has to
    // be checked for overflow.
    if (sections > (file.size() - table) / 40) return bad("section table past the end");
    // Maps a relative virtual address to a file offset through the section table.
    auto offset_of = [&](std::uint32_t rva, std::uint32_t length) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < sections; ++i) {
            const std::size_t s = table + i * 40;
            const std::uint32_t va = u32(file, s + 12), raw_size = u32(file, s + 16), raw = u32(file, s + 20);
            // Only bytes stored in the file count, hence the raw size. With va 0x3000, raw size
            // 0x200 and raw 0x1A00, the address 0x3010 is file offset 0x1A10, and at most 0x1F0
            // bytes may be asked for there.
            if (rva >= va && rva - va < raw_size && length <= raw_size - (rva - va)) {
                const std::size_t at = static_cast<std::size_t>(raw) + (rva - va);
                if (at <= file.size() && length <= file.size() - at) return at;
            }
        }
        return std::nullopt;
    };
    const auto root = offset_of(rsrc_rva, 16);
    if (!root) return bad("resource directory outside the file");
    // One directory level: its entries as (name or id, offset-with-flag).
    auto entries = [&](std::size_t dir, std::vector<std::pair<std::uint32_t, std::uint32_t>>& out) {
        out.clear();
        if (dir > file.size() || file.size() - dir < 16) return false;
        // Named entries and identifier entries are counted apart but stand in one run after the
        // 16-byte directory header.
        const std::size_t n = static_cast<std::size_t>(u16(file, dir + 12)) + u16(file, dir + 14);
        if (n > (file.size() - dir - 16) / 8) return false;
        for (std::size_t i = 0; i < n; ++i) out.emplace_back(u32(file, dir + 16 + i * 8), u32(file, dir + 20 + i * 8));
        return true;
    };
    // The same top bit has two meanings: in an offset it marks a subdirectory, in an identifier a
    // name given as a string.
    constexpr std::uint32_t subdirectory = 0x80000000u, named = 0x80000000u;
    constexpr std::uint32_t rt_bitmap = 2;
    BitmapSet set;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> types, ids, langs;
    if (!entries(*root, types)) return bad("resource directory");
    // The tree has three levels: type, identifier, language. Offsets in it count from the resource
    // root, so each is added to *root once its flag is masked off.
    for (auto [type, type_off] : types) {
        if (type != rt_bitmap || !(type_off & subdirectory)) continue;
        if (!entries(*root + (type_off & ~subdirectory), ids)) return bad("bitmap directory");
        for (auto [id, id_off] : ids) {
            if ((id & named) || !(id_off & subdirectory)) continue;  // only integer identifiers
            if (!entries(*root + (id_off & ~subdirectory), langs) || langs.empty()) return bad("bitmap language directory");
            // Only the first language listed for a picture is used.
            const std::size_t data = *root + (langs[0].second & ~subdirectory);
            if (data > file.size() || file.size() - data < 16) return bad("bitmap data entry");
            // Unlike the offsets in the tree, the data entry holds a relative virtual address,
            // which has to go through the section table.
            const auto at = offset_of(u32(file, data), u32(file, data + 4));
            if (!at) return bad("bitmap data outside the file");
            std::string why;
            auto bitmap = BitmapSet::decode_dib(file.subspan(*at, u32(file, data + 4)), &why);
            if (!bitmap) return fail(error, "picture " + std::to_string(id) + ": " + why), std::nullopt;
            set.add(id, std::move(*bitmap));
        }
    }
    return set;
}
}  // namespace

std::optional<Bitmap> BitmapSet::decode_dib(std::span<const std::uint8_t> dib, std::string* error) {
    auto bad = [&](std::string why) { fail(error, std::move(why)); return std::nullopt; };
    if (dib.size() < dib_header_size) return bad("the bitmap is shorter than its header");
    const std::uint32_t header = u32(dib, 0);
    const std::int32_t width = static_cast<std::int32_t>(u32(dib, 4));
    const std::int32_t height = static_cast<std::int32_t>(u32(dib, 8));
    const std::uint16_t bits = u16(dib, 14);
    const std::uint32_t compression = u32(dib, 16);
    if (header < dib_header_size || header > dib.size()) return bad("the bitmap header has a wrong size");
    if ((bits != 8 && bits != 24) || compression != bi_rgb)
        return bad("the bitmap is neither uncompressed 8-bit nor 24-bit");
    const bool top_down = height < 0;
    const std::int64_t rows = top_down ? -static_cast<std::int64_t>(height) : height;
    if (width <= 0 || rows <= 0 || width > max_side || rows > max_side) return bad("the bitmap's size is out of range");
    const std::uint32_t entries = colour_table_entries(dib);
    if (bits == 8 && entries > max_palette)
        return bad("the bitmap's palette has " + std::to_string(entries) + " entries, more than 256");
    if (entries > (dib.size() - header) / 4) return bad("the bitmap's palette runs past its end");
    const std::size_t pixels_at = header + static_cast<std::size_t>(entries) * 4;
    const std::size_t bytes_per_pixel = bits / 8;
    const std::size_t stride = (static_cast<std::size_t>(width) * bytes_per_pixel + 3) & ~std::size_t{3};
    if ((dib.size() - pixels_at) / stride < static_cast<std::size_t>(rows)) return bad("the bitmap's rows run past its end");
    // Black is transparent (0); any other colour is opaque.
    auto argb = [](std::uint8_t b, std::uint8_t g, std::uint8_t r) -> std::uint32_t {
        return (b | g | r) == 0 ? 0u : 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | g << 8 | b;
    };
    std::vector<std::uint32_t> palette(entries);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::uint8_t* q = dib.data() + header + i * 4;
        palette[i] = argb(q[0], q[1], q[2]);
    }
    Bitmap b;
    b.width = width;
    b.height = static_cast<int>(rows);
    b.stored_bits = bits;
    b.palette_entries = bits == 8 ? static_cast<int>(entries) : 0;
    b.pixels.resize(static_cast<std::size_t>(width) * b.height);
    for (int y = 0; y < b.height; ++y) {
        const std::size_t src_row = top_down ? y : b.height - 1 - y;
        const std::uint8_t* p = dib.data() + pixels_at + src_row * stride;
        std::uint32_t* out = &b.pixels[static_cast<std::size_t>(y) * width];
        if (bits == 24) {
            for (int x = 0; x < width; ++x, p += 3) out[x] = argb(p[0], p[1], p[2]);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            if (p[x] >= entries)
                return bad("pixel " + std::to_string(x) + "," + std::to_string(y) + " names colour " +
                           std::to_string(p[x]) + " of a " + std::to_string(entries) + "-entry palette");
            out[x] = palette[p[x]];
        }
    }
    return b;
}

std::optional<Bitmap> BitmapSet::decode_bmp_file(std::span<const std::uint8_t> file, std::string* error) {
    constexpr std::size_t file_header_size = 14;
    if (file.size() < file_header_size + dib_header_size || file[0] != 'B' || file[1] != 'M')
        return fail(error, "not a BMP file"), std::nullopt;
    const std::span<const std::uint8_t> dib = file.subspan(file_header_size);
    const std::uint32_t pixel_offset = u32(file, 10);
    const std::uint32_t header = u32(dib, 0);
    if (header < dib_header_size || header > dib.size()) return fail(error, "the bitmap header has a wrong size"), std::nullopt;
    const std::uint64_t table_end = file_header_size + header + std::uint64_t{colour_table_entries(dib)} * 4;
    // An offset of 0 is taken as "right after the colour table", as many writers mean it.
    if (pixel_offset == 0 || pixel_offset == table_end || table_end > file.size()) return decode_dib(dib, error);
    if (pixel_offset < table_end) return fail(error, "the pixel offset points inside the header or palette"), std::nullopt;
    if (pixel_offset > file.size()) return fail(error, "the pixel offset points past the end of the file"), std::nullopt;
    std::vector<std::uint8_t> joined(file.begin() + file_header_size, file.begin() + static_cast<std::ptrdiff_t>(table_end));
    joined.insert(joined.end(), file.begin() + pixel_offset, file.end());
    return decode_dib(joined, error);
}

std::optional<BitmapSet> BitmapSet::from_table(std::span<const std::uint8_t> table, std::string* error) {
    if (table.size() < 12 || std::memcmp(table.data(), table_magic, sizeof table_magic) != 0)
        return fail(error, "the picture table has no KT7MBMP1 header"), std::nullopt;
    const std::uint32_t count = u32(table, 8);
    // 12 bytes are the 8-byte magic and the count. Checking the count against the space left
    // bounds the loop before any entry is read.
    if (count > (table.size() - 12) / table_entry_size)
        return fail(error, "the picture table lists more pictures than it holds"), std::nullopt;
    BitmapSet set;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = 12 + i * table_entry_size;
        const std::uint32_t id = u32(table, at), off = u32(table, at + 4), size = u32(table, at + 8);
        // Picture offsets count from the start of the table, its header included.
        if (off > table.size() || size > table.size() - off)
            return fail(error, "picture " + std::to_string(id) + " lies outside the table"), std::nullopt;
        std::string why;
        auto bitmap = decode_dib(table.subspan(off, size), &why);
        if (!bitmap) return fail(error, "picture " + std::to_string(id) + ": " + why), std::nullopt;
        set.add(id, std::move(*bitmap));
    }
    return set;
}

std::optional<BitmapSet> BitmapSet::from_module_file(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, "cannot read " + path), std::nullopt;
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::span<const std::uint8_t> bytes(file);
    if (bytes.size() >= 4 && bytes[0] == 0x7F && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F') {
        std::span<const std::uint8_t> section;
        bool found = false;
        if (!elf_section(bytes, ".kt7m_bitmaps", section, found, error)) return std::nullopt;
        if (!found) return BitmapSet{};
        return from_table(section, error);
    }
    if (bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z') return from_pe(bytes, error);
    return fail(error, path + " is neither an ELF nor a PE file"), std::nullopt;
}

}  // namespace panelhost
