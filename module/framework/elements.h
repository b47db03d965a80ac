// Element chains: how a gauge declares its picture, and how its callback changes it.
//
// A gauge declares its chain as constant data, one builder call per element in chain
// order:
//
//     constexpr auto chain = make_chain(
//         background(0x1010),
//         icon(0x1011, 10, 20),              // switch OFF
//         icon(0x1012, 10, 20),              // switch ON
//         icon(0x1013, 40, 8, 0x7).hidden(), // lamp
//         needle(0x1040, 54, 54).pivot(6, 3).map(pressure_scale).limit(6)
//             .value(element_value<pressure_needle>));
//
// The gauge macro (gauge.h) turns it into the host's elements: each element's child list
// holds the next one, every element points back at the gauge record and at the empty
// failure list. At run time the callback sees only the record it is given and reaches
// chain position k through it (Gauge, below); it changes nothing but the hidden bit.
#pragma once

#include <array>
#include <cstdarg>
#include <cstddef>

#include "host_formats.h"

namespace kt7m {

// The failure list every element points at: no element is tied to a host failure.
inline constexpr word no_failures[1] = {0};

namespace flags {
inline constexpr word background = 0x4001;
inline constexpr word overlay = 0x3;
inline constexpr word lamp = 0x7;
inline constexpr word text = 0x6;
}  // namespace flags

// Text element defaults shared by every string in the module.
inline constexpr const char text_font[] = "Courier New";
inline constexpr word text_weight = 400;
inline constexpr word text_charset = 1;
inline constexpr word text_size = 37;

// One element as declared. Builders fill the fields of their kind; modifiers return a
// changed copy so a declaration reads as one expression.
struct ElementDecl {
    ElementKind kind = ElementKind::static_image;
    word bitmap = 0;
    std::int32_t x = 0, y = 0;
    word flags = flags::overlay;
    ElementCallback callbacks[3] = {};
    word sources[3] = {};
    Element::Tail tail{};

    constexpr ElementDecl hidden() const { auto s = *this; s.flags |= hidden_bit; return s; }
    constexpr ElementDecl with_flags(word f) const { auto s = *this; s.flags = f; return s; }
    constexpr ElementDecl source(word token, int axis = 0) const {
        auto s = *this; s.sources[axis] = token; return s;
    }
    constexpr ElementDecl value(ElementCallback cb, int axis = 0) const {
        auto s = *this; s.callbacks[axis] = cb; return s;
    }
    // Moving images and sliders: axis 0 is x, 1 is y. Sprites: 0 x shift, 1 y shift,
    // 2 rotation.
    constexpr ElementDecl value_x(ElementCallback cb) const { return value(cb, 0); }
    constexpr ElementDecl value_y(ElementCallback cb) const { return value(cb, 1); }

    // Needles.
    constexpr ElementDecl pivot(std::int32_t px, std::int32_t py) const {
        auto s = *this; s.tail.needle.pivot_x = px; s.tail.needle.pivot_y = py; return s;
    }
    template <std::size_t N>
    constexpr ElementDecl map(NonlinearityEntry (&table)[N]) const {
        static_assert(N >= 2, "a value map needs at least two points");
        auto s = *this; s.tail.needle.table = table; s.tail.needle.table_count = N; return s;
    }
    constexpr ElementDecl limit(word degrees_per_update) const {
        auto s = *this; s.tail.needle.max_degrees = degrees_per_update; return s;
    }

    // Strings.
    template <std::size_t N>
    constexpr ElementDecl buffer(char (&text)[N]) const {
        auto s = *this; s.tail.string.text = text; s.tail.string.text_capacity = N; return s;
    }
    constexpr ElementDecl colours(word fg, word bg, word highlight = 0) const {
        auto s = *this; s.tail.string.fg = fg; s.tail.string.bg = bg;
        s.tail.string.highlight = highlight; return s;
    }
    constexpr ElementDecl align(word text_flags) const {
        auto s = *this; s.tail.string.align = text_flags; return s;
    }

    // Moving images.
    constexpr ElementDecl x_range(double lo, double hi) const {
        auto s = *this; s.tail.moving.min_x = lo; s.tail.moving.max_x = hi; return s;
    }
    constexpr ElementDecl y_range(double lo, double hi) const {
        auto s = *this; s.tail.moving.min_y = lo; s.tail.moving.max_y = hi; return s;
    }

    // Sprites.
    constexpr ElementDecl centre(std::int32_t cx, std::int32_t cy) const {
        auto s = *this; s.tail.sprite.centre_x = cx; s.tail.sprite.centre_y = cy; return s;
    }
    constexpr ElementDecl scale(int axis, double factor) const {
        auto s = *this; s.tail.sprite.scale[axis] = factor; return s;
    }
    constexpr ElementDecl texture_scale(float sx, float sy) const {
        auto s = *this; s.tail.sprite.texture_scale_x = sx; s.tail.sprite.texture_scale_y = sy;
        return s;
    }
};

constexpr ElementDecl element(ElementKind kind, word bitmap, std::int32_t x, std::int32_t y, word f) {
    ElementDecl s;
    s.kind = kind;
    s.bitmap = bitmap;
    s.x = x;
    s.y = y;
    s.flags = f;
    return s;
}

constexpr ElementDecl background(word bitmap, word f = flags::background) {
    return element(ElementKind::static_image, bitmap, 0, 0, f);
}

constexpr ElementDecl static_image(word bitmap, std::int32_t x, std::int32_t y, word f = flags::overlay) {
    return element(ElementKind::static_image, bitmap, x, y, f);
}

constexpr ElementDecl icon(word bitmap, std::int32_t x, std::int32_t y, word f = flags::overlay) {
    return element(ElementKind::icon, bitmap, x, y, f);
}

constexpr ElementDecl slider(word bitmap, std::int32_t x, std::int32_t y, word f = flags::overlay) {
    return element(ElementKind::slider, bitmap, x, y, f);
}

// A needle at its pivot point (x, y) on the gauge.
constexpr ElementDecl needle(word bitmap, std::int32_t x, std::int32_t y, word f = flags::overlay) {
    ElementDecl s = element(ElementKind::needle, bitmap, x, y, f);
    s.tail.needle = NeedleTail{};
    return s;
}

// A text box; its callback formats into the buffer given with .buffer().
constexpr ElementDecl text(std::int32_t x, std::int32_t y, word width, word height, word f = flags::text) {
    ElementDecl s = element(ElementKind::string, no_bitmap, x, y, f);
    s.tail.string = StringTail{};
    s.tail.string.width = width;
    s.tail.string.height = height;
    s.tail.string.font = text_font;
    s.tail.string.weight = text_weight;
    s.tail.string.charset = text_charset;
    s.tail.string.size = text_size;
    s.tail.string.align = 0x6;
    return s;
}

// The mask of a moving image is a picture of its own, one a strip: the strip's
// identifier plus 1, as the radio heads' windows 0x2171, 0x2181 and 0x2201 are named. It
// fits the window the strip is seen through; every strip is seen through windows of one
// size.
inline constexpr word mask_id_offset = 0x1;
constexpr word mask_of(word strip) { return strip + mask_id_offset; }

// A mask of 0 takes the strip's own mask.
constexpr ElementDecl moving_image(word bitmap, word mask, std::int32_t x, std::int32_t y,
                                   word f = flags::overlay) {
    ElementDecl s = element(ElementKind::moving_image, bitmap, x, y, f);
    s.tail.moving = MovingImageTail{};
    s.tail.moving.mask = mask != 0 ? mask : mask_of(bitmap);
    return s;
}

constexpr ElementDecl sprite(word bitmap, std::int32_t x, std::int32_t y, word f = flags::overlay) {
    ElementDecl s = element(ElementKind::sprite, bitmap, x, y, f);
    s.tail.sprite = SpriteTail{};
    return s;
}

// ---- Chains ----------------------------------------------------------------------------

enum class ChainShape {
    linear,  // position k+1 is the only child of position k
    fan,     // every later position is a child of position 0 (and has none of its own)
};

template <std::size_t N, ChainShape Shape>
struct ChainDecl {
    static_assert(N >= 1, "a chain starts with its background");
    std::array<ElementDecl, N> elements;
    static constexpr std::size_t size() { return N; }
};

template <class... E>
constexpr ChainDecl<sizeof...(E), ChainShape::linear> make_chain(E... e) {
    return {{e...}};
}

template <class... E>
constexpr ChainDecl<sizeof...(E), ChainShape::fan> make_fan(E... e) {
    return {{e...}};
}

// The elements of one gauge as the host receives them. Lives in writable static storage:
// the callback sets hidden bits in it and the host owns the nonlinearity slots.
template <std::size_t N, ChainShape Shape>
struct ChainStorage {
    static_assert(N <= 40, "chains are at most 40 elements long");
    Element elements[N];
    Element* links[Shape == ChainShape::linear ? N : 1][Shape == ChainShape::linear ? 2 : N];
    Element* list[2];  // the record's element list: the first element, then NULL

    constexpr ChainStorage(const ChainDecl<N, Shape>& chain, GaugeRecord* owner)
        : elements{}, links{}, list{&elements[0], nullptr} {
        for (std::size_t k = 0; k < N; ++k) {
            const ElementDecl& s = chain.elements[k];
            ElementHeader& h = elements[k].header;
            h.kind = s.kind;
            h.bitmap = s.bitmap;
            h.x = s.x;
            h.y = s.y;
            h.flags = s.flags;
            h.gauge = owner;
            h.failures = no_failures;
            for (int a = 0; a < 3; ++a) {
                h.callbacks[a] = s.callbacks[a];
                h.sources[a] = s.sources[a];
                h.values[a] = 0.0;
            }
            elements[k].tail = s.tail;
            h.children = nullptr;
        }
        if constexpr (Shape == ChainShape::linear) {
            for (std::size_t k = 0; k + 1 < N; ++k) {
                links[k][0] = &elements[k + 1];
                links[k][1] = nullptr;
                elements[k].header.children = links[k];
            }
        } else if constexpr (N > 1) {
            for (std::size_t k = 1; k < N; ++k) links[0][k - 1] = &elements[k];
            links[0][N - 1] = nullptr;
            elements[0].header.children = links[0];
        }
    }
};

template <std::size_t N, ChainShape Shape>
ChainStorage(const ChainDecl<N, Shape>&, GaugeRecord*) -> ChainStorage<N, Shape>;

// ---- Run time --------------------------------------------------------------------------

inline constexpr int max_chain = 40;

inline void set_hidden(Element* e, bool hidden) {
    if (!e) return;
    if (hidden)
        e->header.flags |= hidden_bit;
    else
        e->header.flags &= ~hidden_bit;
}

inline bool is_hidden(const Element* e) { return e && (e->header.flags & hidden_bit) != 0; }

// Element callbacks of string elements write their text here, never past the capacity
// the element carries.
void format_text(Element* e, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// A string element showing one number: formats it into the element's text, unless the
// text already holds what that number in that format gives (the text a callback wrote
// for the same value is kept by the host's copy of the element, so the digits are not
// made again every frame). Only the text as it stands decides: a new or copied buffer
// at the same address is written.
void format_number(Element* e, const char* format, double value);
void format_number(Element* e, const char* format, int value);

// The chain of one gauge instance, reached through the record its callback receives.
// Positions count elements in tree order from the first element of the element list.
//
// A view lives for one callback. The first position it is asked for beyond what it holds
// makes it follow the child lists from the record's first element to the end of the
// chain, once, in one tight walk (a callback that touches one picture touches most of
// them); what it has walked it remembers until the callback returns. Nothing is kept
// across callbacks, so a host that copies a chain, or tears an instance down and places
// another at the same address, is always seen as it is now.
class Gauge {
public:
    explicit Gauge(GaugeRecord* record) : record_(record) {}

    // A view belongs to its callback; it is passed by reference, never copied.
    Gauge(const Gauge&) = delete;
    Gauge& operator=(const Gauge&) = delete;

    // The number of chain positions.
    int size() const {
        if (!walked_) walk();
        return count_;
    }
    GaugeRecord* record() const { return record_; }
    Element* at(int position) const {
        if (static_cast<unsigned>(position) < static_cast<unsigned>(count_) && position < max_chain) {
            Element* e = at_[position];
            if (!e) __builtin_unreachable();  // the walk keeps only the elements it found
            return e;
        }
        return reach(position);
    }

    void show(int position, bool shown = true) const { set_hidden(at(position), !shown); }
    void hide(int position) const { set_hidden(at(position), true); }
    bool shown(int position) const { Element* e = at(position); return e && !is_hidden(e); }

    // Positions first..first+count-1 are the pictures of one switch: show the one at
    // `index` and hide the others (an index outside the set hides them all).
    void show_one_of(int first, int count, int index) const;

    // The same switch drawn twice, a day set at day_first and a night set at
    // night_first: the set that matches `night` shows `index`, the other is hidden.
    void show_day_night(int day_first, int night_first, int count, int index, bool night) const;

private:
    Element* reach(int position) const;
    void walk() const;
    void walk_tree() const;

    GaugeRecord* record_;
    // Positions 0..count_-1, known once `walked_`.
    mutable Element* at_[max_chain];
    mutable int count_ = 0;
    mutable bool walked_ = false;
};

}  // namespace kt7m
