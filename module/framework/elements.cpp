#include "elements.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "address_slots.h"

namespace kt7m {
namespace {

// Tree order: an element, then each of its children with their own subtrees.
void collect(Element* e, Element** out, int& count, int depth) {
    if (!e || count >= max_chain || depth > max_chain) return;
    out[count++] = e;
    if (Element** kids = e->header.children) {
        for (int i = 0; kids[i] && count < max_chain; ++i) collect(kids[i], out, count, depth + 1);
    }
}

// The last number written into a text buffer, and the text it made, found by the
// buffer's address among a few neighbouring slots; a buffer that finds no slot takes one
// of them over. A miss only costs a formatting.
struct ShownNumber {
    const char* buffer = nullptr;
    const char* format = nullptr;
    std::uint64_t bits = 0;
    bool is_int = false;
    word capacity = 0;
    char text[32] = {};
};
AddressSlots<ShownNumber, &ShownNumber::buffer> shown_numbers;

template <class T>
void format_number_once(Element* e, const char* format, T value) {
    if (!e || e->header.kind != ElementKind::string) return;
    StringTail& s = e->tail.string;
    if (!s.text || s.text_capacity == 0) return;
    constexpr bool is_int = std::is_same_v<T, int>;
    std::uint64_t bits = 0;
    if constexpr (is_int)
        bits = static_cast<std::uint32_t>(value);
    else
        bits = std::bit_cast<std::uint64_t>(value);
    ShownNumber& n = shown_numbers.find(s.text);
    const bool memo_fits = s.text_capacity <= sizeof n.text;
    if (memo_fits && n.buffer == s.text && n.format == format && n.bits == bits && n.is_int == is_int &&
        n.capacity == s.text_capacity && std::memcmp(s.text, n.text, s.text_capacity) == 0)
        return;
    std::snprintf(s.text, s.text_capacity, format, value);
    if (!memo_fits) return;
    n.buffer = s.text;
    n.format = format;
    n.bits = bits;
    n.is_int = is_int;
    n.capacity = s.text_capacity;
    std::memcpy(n.text, s.text, s.text_capacity);  // the whole buffer: compared whole
}

}  // namespace

void format_number(Element* e, const char* format, double value) { format_number_once(e, format, value); }
void format_number(Element* e, const char* format, int value) { format_number_once(e, format, value); }

// Any shape but one linear chain (several first elements, an element with several
// children: the fan of the test gauge) is indexed whole, in tree order.
void Gauge::walk_tree() const {
    int count = 0;
    for (int i = 0; record_->element_list[i] && count < max_chain; ++i)
        collect(record_->element_list[i], at_, count, 0);
    count_ = count;
}

// Down a linear chain, where position k+1 is the only child of k, to its end; any other
// shape met on the way is indexed by walk_tree.
void Gauge::walk() const {
    walked_ = true;
    Element** list = record_ ? record_->element_list : nullptr;
    if (!list || !list[0]) return;
    if (list[1]) return walk_tree();
    Element* e = list[0];
    Element** out = at_;
    Element** const end = at_ + max_chain;
    *out++ = e;
    while (out != end) {
        Element** kids = e->header.children;
        if (!kids || !(e = kids[0])) break;
        if (kids[1]) return walk_tree();
        *out++ = e;
    }
    count_ = static_cast<int>(out - at_);
}

Element* Gauge::reach(int position) const {
    if (!walked_) walk();
    return static_cast<unsigned>(position) < static_cast<unsigned>(count_) ? at_[position] : nullptr;
}

void Gauge::show_one_of(int first, int count, int index) const {
    for (int i = 0; i < count; ++i) show(first + i, i == index);
}

void Gauge::show_day_night(int day_first, int night_first, int count, int index, bool night) const {
    show_one_of(day_first, count, night ? -1 : index);
    show_one_of(night_first, count, night ? index : -1);
}

void format_text(Element* e, const char* format, ...) {
    if (!e || e->header.kind != ElementKind::string) return;
    StringTail& s = e->tail.string;
    if (!s.text || s.text_capacity == 0) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(s.text, s.text_capacity, format, args);
    va_end(args);
}

}  // namespace kt7m
