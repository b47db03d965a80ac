// The four lamps of the fuel panel, each with its TEST button: LOW LEVEL (amber) and
// LOW PR. (red), left and right. A lamp lights on its condition or on its test latch, and
// only with DC power. A TEST press latches only where the lamp is not lit anyway (a tank
// already low, a dry line with its HP cock open); any other press releases the latch.
#include "engines/fuel_feed.h"
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/guarded_switch.h"

namespace kt7m::gauges {
namespace {

constexpr double low_level_kg = 160.0;
// LOW PR. lights below this on the pressure needle; its test is refused with the needle
// at or below the test threshold (and the HP cock open).
constexpr int low_pressure = 81;
constexpr int test_pressure = 8;

struct Lamp {
    u8* test;
    u8* light;
    bool (*condition)();
    bool (*test_accepted)();
};

template <const f64& Kg>
bool tank_low() { return Kg <= low_level_kg; }
template <const f64& Kg>
bool tank_above_low() { return Kg > low_level_kg; }

template <const i16& Shown, const u8& HpCock>
bool pressure_low() { return Shown < low_pressure && HpCock == 1; }
template <const i16& Shown, const u8& HpCock>
bool pressure_testable() { return Shown > test_pressure || HpCock == 0; }

constexpr Lamp lh_low_level{&lh_fuel_low_level_test, &lh_fuel_low_level_light, tank_low<lh_main_fuel_kg>,
                            tank_above_low<lh_main_fuel_kg>};
constexpr Lamp rh_low_level{&rh_fuel_low_level_test, &rh_fuel_low_level_light, tank_low<rh_main_fuel_kg>,
                            tank_above_low<rh_main_fuel_kg>};
constexpr Lamp lh_low_pressure{&lh_fuel_low_pressure_test, &lh_fuel_low_pressure_light,
                               pressure_low<lh_fuel_pressure_shown, lh_hp_fuel_cock>,
                               pressure_testable<lh_fuel_pressure_shown, lh_hp_fuel_cock>};
constexpr Lamp rh_low_pressure{&rh_fuel_low_pressure_test, &rh_fuel_low_pressure_light,
                               pressure_low<rh_fuel_pressure_shown, rh_hp_fuel_cock>,
                               pressure_testable<rh_fuel_pressure_shown, rh_hp_fuel_cock>};

constexpr auto lamp_chain(word lamp_bitmap) {
    return make_chain(background(0x2510), icon(lamp_bitmap, 12, 8, flags::lamp).hidden());
}
constexpr auto low_level_chain = lamp_chain(0x2630);
constexpr auto low_pressure_chain = lamp_chain(0x2650);

template <const Lamp& L>
void press_test() {
    *L.test = (*L.test == latch::released && L.test_accepted()) ? latch::testing : latch::released;
}

template <const Lamp& L>
constexpr auto lamp_mouse() {
    return mouse_areas(area(9, 34, 20, 20, cursor::hand, click::left, on_click<press_test<L>>));
}
constinit auto lh_low_level_mouse = lamp_mouse<lh_low_level>();
constinit auto rh_low_level_mouse = lamp_mouse<rh_low_level>();
constinit auto lh_low_pressure_mouse = lamp_mouse<lh_low_pressure>();
constinit auto rh_low_pressure_mouse = lamp_mouse<rh_low_pressure>();

template <const Lamp& L>
void update(const Gauge& g) {
    const bool lit = dc_power_available == 1 && (L.condition() || test_pressed(*L.test));
    *L.light = lit ? 1 : 0;
    g.show(1, lit);
}

}  // namespace
KT7M_GAUGE(fuel_lowlvl_lh_kt7m, 37, low_level_chain, lh_low_level_mouse, on_update<update<lh_low_level>>)
KT7M_GAUGE(fuel_lowlvl_rh_kt7m, 37, low_level_chain, rh_low_level_mouse, on_update<update<rh_low_level>>)
KT7M_GAUGE(fuel_lowpress_lh_kt7m, 37, low_pressure_chain, lh_low_pressure_mouse, on_update<update<lh_low_pressure>>)
KT7M_GAUGE(fuel_lowpress_rh_kt7m, 37, low_pressure_chain, rh_low_pressure_mouse, on_update<update<rh_low_pressure>>)
}  // namespace kt7m::gauges
