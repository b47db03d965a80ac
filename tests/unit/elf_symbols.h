// Reads the defined dynamic symbols of an ELF shared object (32- or 64-bit, little-endian)
// straight from the file, so the export check does not depend on the tools installed.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace elf {

// Type and binding come from the low and high four bits of the same info byte in the symbol entry.
struct Symbol {
    std::string name;
    unsigned type;     // STT_*: 1 object, 2 function
    unsigned binding;  // STB_*: 1 global, 2 weak
};

namespace detail {
// Copies a T from any byte offset; memcpy is used because file offsets need not be aligned for T.
// The offset is compared with the size first, so the subtraction cannot wrap, whereas offset +
// sizeof(T) could for a huge offset read from the file. On false, out is left untouched.
template <class T>
bool read_at(const std::vector<unsigned char>& file, std::uint64_t offset, T& out) {
    if (offset > file.size() || file.size() - offset < sizeof(T)) return false;
    std::memcpy(&out, file.data() + offset, sizeof(T));
    return true;
}
}  // namespace detail

// Defined (not undefined), global or weak symbols of .dynsym; nullopt if the file is not
// an ELF shared object this reader understands.
inline std::optional<std::vector<Symbol>> defined_dynamic_symbols(const std::string& path) {
    using detail::read_at;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<unsigned char> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The literal is split because a hex escape takes every hex digit that follows, so the E would
    // become part of it. Byte 5 equal to 1 means little-endian. The 64-byte minimum is the size of
    // the 64-bit header and applies to 32-bit files too.
    if (f.size() < 64 || std::memcmp(f.data(), "\x7f" "ELF", 4) != 0 || f[5] != 1) return std::nullopt;
    const bool is64 = f[4] == 2;

    // Position, entry size and entry count of the section header table. Their places differ by
    // class because the address and offset fields before them are 4 or 8 bytes wide.
    std::uint64_t shoff;
    std::uint16_t shentsize, shnum;
    if (is64) {
        if (!read_at(f, 0x28, shoff) || !read_at(f, 0x3A, shentsize) || !read_at(f, 0x3C, shnum))
            return std::nullopt;
    } else {
        std::uint32_t off32;
        if (!read_at(f, 0x20, off32) || !read_at(f, 0x2E, shentsize) || !read_at(f, 0x30, shnum))
            return std::nullopt;
        shoff = off32;
    }

    struct Section { std::uint32_t type, link; std::uint64_t offset, size, entsize; };
    // Reads section header i and widens the 32-bit fields, so the code below handles both classes
    // alike. An index that leads past the end of the file gives nullopt through read_at.
    auto section = [&](unsigned i) -> std::optional<Section> {
        std::uint64_t base = shoff + std::uint64_t(i) * shentsize;
        Section s{};
        if (is64) {
            std::uint64_t off, size, ent;
            if (!read_at(f, base + 4, s.type) || !read_at(f, base + 0x18, off) ||
                !read_at(f, base + 0x20, size) || !read_at(f, base + 0x28, s.link) ||
                !read_at(f, base + 0x38, ent))
                return std::nullopt;
            s.offset = off; s.size = size; s.entsize = ent;
        } else {
            std::uint32_t off, size, ent;
            if (!read_at(f, base + 4, s.type) || !read_at(f, base + 0x10, off) ||
                !read_at(f, base + 0x14, size) || !read_at(f, base + 0x18, s.link) ||
                !read_at(f, base + 0x24, ent))
                return std::nullopt;
            s.offset = off; s.size = size; s.entsize = ent;
        }
        return s;
    };

    std::vector<Symbol> out;
    for (unsigned i = 0; i < shnum; ++i) {
        auto dynsym = section(i);
        if (!dynsym) return std::nullopt;
        // An entry size of 0 would keep the symbol loop from ever advancing. A file without a
        // dynamic symbol table yields an empty list, not nullopt.
        if (dynsym->type != 11 /* SHT_DYNSYM */ || dynsym->entsize == 0) continue;
        // For a symbol table, the link field is the index of the section holding its names.
        auto strtab = section(dynsym->link);
        if (!strtab) return std::nullopt;
        // Only whole entries are read: with 24-byte entries, a size of 50 gives two and the last 2
        // bytes are ignored.
        for (std::uint64_t at = dynsym->offset; at + dynsym->entsize <= dynsym->offset + dynsym->size;
             at += dynsym->entsize) {
            std::uint32_t name;
            unsigned char info;
            std::uint16_t shndx;
            if (!read_at(f, at, name)) return std::nullopt;
            if (is64) {
                if (!read_at(f, at + 4, info) || !read_at(f, at + 6, shndx)) return std::nullopt;
            } else {
                // In 32-bit entries the 4-byte value and size come between name and info, hence 12
                // rather than 4.
                if (!read_at(f, at + 12, info) || !read_at(f, at + 14, shndx)) return std::nullopt;
            }
            // For example, 0x12 splits into binding 1 and type 2, a global function.
            unsigned binding = info >> 4, type = info & 0xF;
            // Section index 0 marks an undefined symbol, one the object imports. Local symbols
            // have binding 0 and are dropped as well.
            if (shndx == 0 || (binding != 1 && binding != 2)) continue;
            std::string n;
            // Stops at the terminating zero or at the end of the file, so an unterminated name
            // cannot read past the buffer.
            for (std::uint64_t p = strtab->offset + name; p < f.size() && f[p]; ++p) n += char(f[p]);
            out.push_back({n, type, binding});
        }
    }
    return out;
}

}  // namespace elf
