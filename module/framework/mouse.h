// Mouse-area lists: an opening entry (with the gauge's host help identifier, if any), at
// most one tooltip, the clickable areas in order, the closing entry and the end entry.
//
//     constinit auto mouse = mouse_areas(
//         tooltip("display/hide tadg & batt switch panel"),
//         area(0, 0, 40, 60, cursor::hand, click::left, on_click<toggle_tadg>));
//
// Handlers only change state, play sounds or send commands; the picture follows on the
// next update.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "host_formats.h"

namespace kt7m {

struct HelpId {
    word id;
};
constexpr HelpId help(word id) { return {id}; }

constexpr MouseArea tooltip(const char* text) {
    MouseArea m{};
    m.type = mouse_type::tooltip;
    m.cursor = cursor::none;
    m.target.tooltip = text;
    return m;
}

constexpr MouseArea area(word x, word y, word w, word h, word cursor_kind, word click_flags,
                         MouseHandler handler) {
    MouseArea m{};
    m.type = mouse_type::area;
    m.x = x; m.y = y; m.w = w; m.h = h;
    m.cursor = cursor_kind;
    m.flags = click_flags;
    m.target.handler = handler;
    return m;
}

template <class... Areas>
constexpr std::array<MouseArea, sizeof...(Areas) + 3> mouse_areas(HelpId help_id, Areas... areas) {
    MouseArea open{};
    open.type = mouse_type::open;
    open.cursor = cursor::none;
    open.help_id = help_id.id;
    MouseArea close{};
    close.type = mouse_type::close;
    close.cursor = cursor::none;
    return {open, areas..., close, MouseArea{}};
}

template <class... Areas>
constexpr std::array<MouseArea, sizeof...(Areas) + 3> mouse_areas(Areas... areas) {
    return mouse_areas(HelpId{0}, areas...);
}

// Panels with many like areas build them in groups (a pair of arrows, an ON and OFF
// pair) and make the list from the groups joined in order.
template <std::size_t... N>
constexpr std::array<MouseArea, (N + ...)> join_areas(const std::array<MouseArea, N>&... groups) {
    std::array<MouseArea, (N + ...)> all{};
    std::size_t k = 0;
    auto put = [&](const auto& group) {
        for (const MouseArea& m : group) all[k++] = m;
    };
    (put(groups), ...);
    return all;
}

template <std::size_t N>
constexpr std::array<MouseArea, N + 3> mouse_areas_of(const std::array<MouseArea, N>& areas) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return mouse_areas(areas[I]...);
    }(std::make_index_sequence<N>{});
}

// Handler adapters: most handlers need neither the point nor the flags and report 0.
template <void (*Action)()>
word KT7M_CALL on_click(MousePoint*, word) {
    Action();
    return 0;
}

// For the few handlers that look at the click flags or the point.
template <void (*Action)(const MousePoint& point, word flags)>
word KT7M_CALL on_mouse(MousePoint* point, word flags) {
    static const MousePoint nowhere{0, 0};
    Action(point ? *point : nowhere, flags);
    return 0;
}

}  // namespace kt7m
