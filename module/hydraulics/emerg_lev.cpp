// L.G. EMERGENCY EXTENSION and FLAPS EMERGENCY OPERATION. The lever and the selector
// always move; their commands reach the host only with more than 950 psi of red. While
// the flaps are held (selector at HOLD, in EMERGENCY mode or with green too low to drive
// them), the host's flaps handle is kept on the detent of the flaps' actual angle, so the
// host leaves the flaps where they are.
#include <limits>

#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/levers.h"
#include "framework/selector.h"

namespace kt7m::gauges {
namespace {

constexpr u16 red_commands_above = 950;
constexpr u16 green_drives_flaps = 1750;

constexpr auto chain = make_chain(
    background(0x1270),
    icon(0x1350, 0, 68),              // gear lever NEUTRAL
    icon(0x1340, 30, 314).hidden(),   // gear lever pulled
    icon(0x1310, 112, 98).hidden(),   // flaps selector RETRACTION
    icon(0x1300, 112, 98),            // flaps selector HOLD
    icon(0x1280, 117, 314).hidden(),  // flaps selector EXTENSION
    icon(0x1330, 119, 14).hidden(),   // mode lever EMERGENCY
    icon(0x1320, 119, 216));          // mode lever NORMAL

constexpr LeverPictures<2> gear_lever_pictures = {{1, 2}};
constexpr LeverPictures<3> selector_pictures = {{4, 3, 5}};
constexpr LeverPictures<2> mode_pictures = {{7, 6}};

bool red_commands() { return red_pressure > red_commands_above; }

void gear_neutral() { move_to(emergency_gear_lever, 0); }

void gear_pull() {
    const bool was_pulled = emergency_gear_lever == 1;
    move_to(emergency_gear_lever, 1);
    if (!was_pulled && red_commands()) host::send_key_event(key::gear_down);
}

void toggle_mode() { move_to(emergency_flaps_mode, emergency_flaps_mode == 1 ? 0 : 1); }

template <u8 Target, word Command>
void select_flaps() {
    if (emergency_flaps_selector != flaps_selector::hold || emergency_flaps_mode != 1) return;
    move_to(emergency_flaps_selector, Target);
    if (red_commands()) host::send_key_event(Command);
}

void hold_area() {
    if (emergency_flaps_mode == 0)
        move_to(emergency_flaps_mode, 1);
    else
        move_to(emergency_flaps_selector, flaps_selector::hold);
}

constinit auto mouse = mouse_areas(
    area(20, 103, 77, 125, cursor::hand, click::left, on_click<gear_neutral>),
    area(20, 273, 77, 91, cursor::hand, click::left, on_click<gear_pull>),
    area(116, 0, 218, 68, cursor::hand, click::left, on_click<toggle_mode>),
    area(185, 220, 218, 68, cursor::hand, click::left, on_click<toggle_mode>),
    area(116, 88, 69, 114, cursor::hand, click::left,
         on_click<select_flaps<flaps_selector::retraction, key::flaps_up>>),
    area(116, 220, 69, 68, cursor::hand, click::left, on_click<hold_area>),
    area(116, 302, 69, 62, cursor::hand, click::left,
         on_click<select_flaps<flaps_selector::extension, key::flaps_down>>));

// The host's flaps detents as handle ranges, and which one holds the flaps at an angle:
// a band of angles around each detent's flaps angle, the first band holding the angle
// deciding. At exactly 10, 20 or 32 degrees, below 0 and from 45 up the handle is left
// alone.
struct Detent {
    double lo, hi;
};
constexpr Detent detent_0{0, 0}, detent_1{1820, 1821}, detent_2{6553, 6554}, detent_3{9830, 9831},
    detent_4{13107, 13108}, detent_full{16384, std::numeric_limits<double>::infinity()};

struct FlapsBand {
    double lo;
    bool lo_included;
    double hi;
    bool hi_included;
    Detent detent;

    constexpr bool holds(double a) const {
        return (lo_included ? a >= lo : a > lo) && (hi_included ? a <= hi : a < hi);
    }
};

constexpr FlapsBand flaps_bands[] = {
    {0, true, 3, false, detent_0},     {3, true, 5, false, detent_1},   {5, false, 8, false, detent_1},
    {5, true, 5, true, detent_2},      {8, true, 10, false, detent_2},  {10, false, 15, false, detent_2},
    {15, true, 20, false, detent_3},   {20, false, 26, false, detent_3}, {26, true, 32, false, detent_4},
    {32, false, 39, false, detent_4},  {39, true, 45, false, detent_full},
};

// One detent step an update toward the detent of the flaps' angle. A handle the host
// reports as not a number is left alone.
void hold_flaps() {
    const double a = host::read(hostvar::flaps_angle);
    const double h = host::read(hostvar::flaps_handle_position);
    for (const FlapsBand& band : flaps_bands) {
        if (!band.holds(a)) continue;
        if (h < band.detent.lo)
            host::send_key_event(key::flaps_incr);
        else if (h > band.detent.hi)
            host::send_key_event(key::flaps_decr);
        return;
    }
}

void update(const Gauge& g) {
    if (emergency_flaps_selector == flaps_selector::hold && (emergency_flaps_mode == 1 || green_pressure < green_drives_flaps))
        hold_flaps();
    show_lever(g, gear_lever_pictures, emergency_gear_lever);
    show_lever(g, selector_pictures, emergency_flaps_selector);
    show_lever(g, mode_pictures, emergency_flaps_mode);
}

}  // namespace
KT7M_GAUGE(emerg_lev_kt7m, 339, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
