// The panel selectors: small click areas that open, close or toggle other panel windows.
//
// A selector is an outline picture, hidden until the pilot asks to see the click areas
// (`window_click_areas_shown`, from the GPWS indicator), over one clickable area whose
// click sends one or two window commands. Most selectors are nothing more, and are one
// line each:
//
//     KT7M_WINDOW_TOGGLE(toggle_pan_clock, 70, 0x30, "display/hide clock",
//                        box(0, 0, 70, 70), service_toggle(10040))
//
// Selectors that carry more (sounds, the systems of other panels) build their own unit
// from the pieces below.
#pragma once

#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"

namespace kt7m::panels {

// Window identifiers the cockpit's panel.cfg gives its windows.
namespace window {
inline constexpr word gear = 10030;
inline constexpr word clock = 10040;
inline constexpr word autopilot = 10045;
inline constexpr word pedestal = 10050;
inline constexpr word pedestal_radios = 10055;
inline constexpr word upper2 = 10060;
inline constexpr word upper3 = 10070;
inline constexpr word gps = 10080;
inline constexpr word tadg = 10090;
inline constexpr word electrical = 10100;
inline constexpr word hydraulic = 10110;
inline constexpr word servos = 10120;
inline constexpr word failures = 10140;
inline constexpr word battery = 10150;
inline constexpr word fuel = 10160;
inline constexpr word overview = 10510;
inline constexpr word start_configuration = 10520;
}  // namespace window

// How a command reaches the host: the toggle service, or one of the three window key
// events (each carrying the window identifier as its value).
enum class WindowOp : u8 { none, service_toggle, toggle, open, close };

struct WindowCommand {
    WindowOp op = WindowOp::none;
    word window = 0;
};

constexpr WindowCommand service_toggle(word w) { return {WindowOp::service_toggle, w}; }
constexpr WindowCommand key_toggle(word w) { return {WindowOp::toggle, w}; }
constexpr WindowCommand key_open(word w) { return {WindowOp::open, w}; }
constexpr WindowCommand key_close(word w) { return {WindowOp::close, w}; }

// What one click sends, in order. A panel of two windows is toggled as a pair.
struct WindowCommands {
    WindowCommand first{};
    WindowCommand second{};
};

inline void send(const WindowCommand& c) {
    switch (c.op) {
        case WindowOp::none: break;
        case WindowOp::service_toggle: host::toggle_panel_window(c.window); break;
        case WindowOp::toggle: host::send_key_event(key::panel_window_toggle, c.window); break;
        case WindowOp::open: host::send_key_event(key::panel_window_open, c.window); break;
        case WindowOp::close: host::send_key_event(key::panel_window_close, c.window); break;
    }
}

inline void send(const WindowCommands& c) {
    send(c.first);
    send(c.second);
}

template <const WindowCommands& Commands>
void send_commands() {
    send(Commands);
}

// The outline of a selector's click area: hidden at load, shown on request.
inline constexpr word outline_flags = hidden_bit | flags::text;
constexpr ElementDecl outline(word bitmap, std::int32_t x = 0, std::int32_t y = 0) {
    return element(ElementKind::static_image, bitmap, x, y, outline_flags);
}
constexpr ElementDecl outline_icon(word bitmap, std::int32_t x = 0, std::int32_t y = 0) {
    return element(ElementKind::icon, bitmap, x, y, outline_flags);
}

// The outline is drawn only while the click areas are to be shown; the area answers
// clicks either way.
inline void show_outline(const Gauge& g, int position) { g.show(position, window_click_areas_shown == 1); }

template <int Position>
void update_outline(const Gauge& g) {
    show_outline(g, Position);
}

struct Box {
    word x, y, w, h;
};
constexpr Box box(word x, word y, word w, word h) { return {x, y, w, h}; }

// A selector's area: hand cursor, left click.
constexpr MouseArea selector_area(Box b, MouseHandler handler) {
    return area(b.x, b.y, b.w, b.h, cursor::hand, click::left, handler);
}

// Mouse areas that answer only the mouse passing over them (no cursor).
constexpr MouseArea over_area(Box b, MouseHandler handler) {
    return area(b.x, b.y, b.w, b.h, cursor::none, click::over, handler);
}

// The selector windows (the overview, the start configuration) light up the part under
// the mouse and act on a click there; their margins put the light out.
template <u8& Highlight, u8 Value, void (*Choose)()>
void highlight_or_choose(const MousePoint&, word flags) {
    if ((flags & click::over) != 0) Highlight = Value;
    if ((flags & click::left) != 0) Choose();
}

template <u8& Highlight, u8 Value, void (*Choose)()>
constexpr MouseArea highlight_area(Box b) {
    return area(b.x, b.y, b.w, b.h, cursor::hand, click::left_or_over,
                on_mouse<highlight_or_choose<Highlight, Value, Choose>>);
}

template <u8& Highlight>
void clear_highlight() {
    Highlight = 0;
}

template <u8& Highlight>
constexpr MouseArea margin_area(Box b) {
    return over_area(b, on_click<clear_highlight<Highlight>>);
}

}  // namespace kt7m::panels

// A selector that is nothing but its outline (chain position 0) and one area sending the
// given window commands.
#define KT7M_WINDOW_TOGGLE(id, width_mm, outline_bitmap, tooltip_text, area_box, ...)              \
    namespace {                                                                                      \
    constexpr ::kt7m::panels::WindowCommands id##_commands{__VA_ARGS__};                            \
    constexpr auto id##_selector_chain = ::kt7m::make_chain(::kt7m::panels::outline(outline_bitmap)); \
    constinit auto id##_selector_mouse = ::kt7m::mouse_areas(                                       \
        ::kt7m::tooltip(tooltip_text),                                                               \
        ::kt7m::panels::selector_area(                                                               \
            area_box, ::kt7m::on_click<::kt7m::panels::send_commands<id##_commands>>));             \
    }                                                                                                \
    KT7M_GAUGE(id, width_mm, id##_selector_chain, id##_selector_mouse,                               \
               ::kt7m::on_update<::kt7m::panels::update_outline<0>>)
