// One gauge, one unit. A gauge unit holds, in this order: its private state, its element
// chain, its mouse areas and handlers, its per-frame update, and last the record that
// ties them together:
//
//     namespace kt7m::gauges {
//     namespace {
//     #define STATE(X) X(u8, lamp_test_frames, 0)
//     KT7M_STATE(fuel_lowlvl, STATE)
//
//     constexpr auto chain = make_chain(background(0x2510), icon(0x2630, 12, 8, 0x7).hidden());
//     void test() { lamp_test_frames = 10; }
//     constinit auto mouse = mouse_areas(area(9, 34, 20, 20, cursor::hand, click::left,
//                                             on_click<test>));
//     void update(const Gauge& g) { g.show(1, lamp_test_frames > 0); ... }
//     }  // namespace
//     KT7M_GAUGE(fuel_lowlvl_lh_kt7m, 37, chain, mouse, on_update<update>)
//     }  // namespace kt7m::gauges
//
// The record is registered as "dorvelin " + the gauge's own name and takes its place in
// Linkage through gauge_order.def.
#pragma once

#include <cstdint>

#include "elements.h"
#include "host_formats.h"
#include "mouse.h"

namespace kt7m {

// The seven element-chain routines every record names: each hands the first element of
// gauge 0's chain to one element-chain service of the host (module_frame.cpp).
template <word Slot>
void KT7M_CALL chain_routine();
template <word Slot>
void KT7M_CALL chain_routine_with(word value);

template <std::size_t M>
constexpr GaugeRecord make_record(const char* registered_name, word width_mm, Element** element_list,
                                  std::array<MouseArea, M>& mouse, GaugeCallback callback) {
    GaugeRecord r{};
    r.header_version = gauge_header_version;
    r.name = registered_name;
    r.element_list = element_list;
    r.chain_routine_1 = chain_routine<slot::chain_service_1>;
    r.chain_routine_2 = chain_routine_with<slot::chain_service_2>;
    r.chain_routine_3 = chain_routine<slot::chain_service_3>;
    r.chain_routine_4 = chain_routine<slot::chain_service_4>;
    r.chain_routine_5 = chain_routine_with<slot::chain_service_5>;
    r.chain_routine_6 = chain_routine<slot::chain_service_6>;
    r.chain_routine_7 = chain_routine<slot::chain_service_7>;
    r.default_width = width_mm;
    r.mouse_areas = mouse.data();
    r.callback = callback;
    return r;
}

// ---- Gauge callbacks -----------------------------------------------------------------

// For the gauges that have no callback at all: the host draws them from their element
// callbacks alone.
inline constexpr GaugeCallback no_callback = nullptr;

// A callback that returns at once whatever it is called with.
inline void KT7M_CALL ignore_events(GaugeRecord*, word, std::uintptr_t) {}

// The common case: all work happens on the per-frame update; other events are ignored.
template <void (*Update)(const Gauge&)>
void KT7M_CALL on_update(GaugeRecord* record, word event, std::uintptr_t) {
    if (event == service::update) Update(Gauge{record});
}

// Gauges that also act when they are installed or killed.
struct GaugeEvents {
    void (*install)(const Gauge&, std::uintptr_t datum) = nullptr;
    void (*update)(const Gauge&) = nullptr;
    void (*kill)(const Gauge&) = nullptr;
};

template <const GaugeEvents& Events>
void KT7M_CALL on_events(GaugeRecord* record, word event, std::uintptr_t datum) {
    switch (event) {
        case service::install:
            if constexpr (Events.install != nullptr) Events.install(Gauge{record}, datum);
            break;
        case service::update:
            if constexpr (Events.update != nullptr) Events.update(Gauge{record});
            break;
        case service::kill:
            if constexpr (Events.kill != nullptr) Events.kill(Gauge{record});
            break;
        default:
            break;
    }
}

// Element callback adapters for values computed from module state alone.
template <double (*Value)()>
double KT7M_CALL element_value(Element*) {
    return Value();
}

}  // namespace kt7m

// Defines the record of gauge `id` (its chain storage included) in kt7m::gauges.
#define KT7M_GAUGE_AS(id, registered_name, width_mm, chain_decl, mouse_list, callback)    \
    extern ::kt7m::GaugeRecord id##_record;                                               \
    constinit ::kt7m::ChainStorage id##_chain{chain_decl, &id##_record};                  \
    constinit ::kt7m::GaugeRecord id##_record =                                           \
        ::kt7m::make_record(registered_name, width_mm, id##_chain.list, mouse_list, callback);

#define KT7M_GAUGE(id, width_mm, chain_decl, mouse_list, callback) \
    KT7M_GAUGE_AS(id, "dorvelin " #id, width_mm, chain_decl, mouse_list, callback)
