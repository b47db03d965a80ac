#include "elements.h"

#include <cstdio>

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

}  // namespace

Gauge::Gauge(GaugeRecord* record) : record_(record) {
    if (record && record->element_list) {
        for (int i = 0; record->element_list[i] && count_ < max_chain; ++i)
            collect(record->element_list[i], at_, count_, 0);
    }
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
