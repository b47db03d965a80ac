// Entries kept for addresses (a text buffer, a name the module hands over), found by the
// address among a few neighbouring slots of a fixed table. An address that finds neither
// its own slot nor a free one takes one of those slots over, in turn: a miss costs only
// the work the entry saves, and addresses that fall together still keep most of theirs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kt7m {

// `Key` is the entry's field that holds its address; a null one marks a free slot.
template <class Entry, const char* Entry::*Key>
class AddressSlots {
public:
    static constexpr int slot_bits = 8;
    static constexpr std::size_t size = std::size_t{1} << slot_bits;
    static constexpr std::size_t probes = 4;

    // The address's entry, or a free or taken-over one (reset) for it to fill.
    Entry& find(const char* address) {
        constexpr std::uint64_t golden = 0x9E3779B97F4A7C15ull;  // Fibonacci hashing
        const auto home = static_cast<std::size_t>(
            (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address)) * golden) >> (64 - slot_bits));
        for (std::size_t p = 0; p < probes; ++p) {
            Entry& e = slots_[(home + p) % size];
            if (e.*Key == address || e.*Key == nullptr) return e;
        }
        Entry& e = slots_[(home + evictions_++ % probes) % size];
        e = Entry{};
        return e;
    }

private:
    std::array<Entry, size> slots_{};
    std::size_t evictions_ = 0;
};

}  // namespace kt7m
