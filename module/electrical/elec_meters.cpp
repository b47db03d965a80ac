// The nine electrical meters: battery and generator ammeters, the DC, AC and alternator
// voltmeters and the two line ammeter-voltmeters. They have no callback of their own: each
// needle keeps the value it shows on its dial, in place, and the hub cover sits over it.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/meters.h"

namespace kt7m::gauges {
namespace {

// The seven single-needle meters share this picture; the two line meters use 0x770 instead.
inline constexpr word needle_image = 0x220;
// Both helpers below pass this to limit(), so changing it affects all eleven needles: seven single
// ones and two on each line meter.
inline constexpr word degrees_per_update = 6;

// A single-needle meter: dial, needle at 67,83, hub cover.
template <std::size_t N>
constexpr auto meter_needle(NonlinearityEntry (&scale)[N], ElementCallback value) {
    // The scale tables are not const, so a constexpr chain cannot read their entries and can only
    // refer to them. They therefore need static storage, and N is deduced from the array
    // reference.
    return needle(needle_image, 67, 83).pivot(-1, 3).map(scale).limit(degrees_per_update).value(value);
}
// A line meter carries two of these on one dial, so only x varies; the height, 68, is common to
// both.
template <std::size_t N>
constexpr auto line_needle(std::int32_t x, NonlinearityEntry (&scale)[N], ElementCallback value) {
    return needle(0x770, x, 68).pivot(-14, 4).map(scale).limit(degrees_per_update).value(value);
}

// Entries are x, y, value. Zero lies at 67,14, straight above the needle centre at 67,83; positive
// amps swing left and negative right, so 90 falls between the first two points.
constinit NonlinearityEntry norm_battery_scale[] = {
    {9, 51, 120}, {34, 27, 60}, {67, 14, 0}, {102, 27, -60}, {126, 52, -120},
};
constinit NonlinearityEntry standby_battery_scale[] = {
    {8, 51, 250}, {67, 16, 0}, {126, 51, -250},
};
constinit NonlinearityEntry generator_scale[] = {
    {9, 44, 0}, {30, 24, 10}, {54, 14, 20}, {81, 14, 30}, {107, 22, 40}, {127, 44, 50},
};
// The last step covers 5 volts, not 10, so the table ends at 35 like the clamp in volt_dc_chain.
constinit NonlinearityEntry dc_volts_scale[] = {
    {9, 50, 0}, {37, 23, 10}, {77, 15, 20}, {114, 33, 30}, {127, 51, 35},
};
constinit NonlinearityEntry ac_volts_scale[] = {
    {8, 50, 0}, {43, 17, 50}, {98, 20, 100}, {126, 42, 130},
};
// Below the first printed mark the needle rests on the dial's stop.
constinit NonlinearityEntry alt_volts_scale[] = {
    {14, 53, 0}, {14, 53, 80}, {48, 26, 100}, {87, 25, 120}, {114, 42, 140}, {121, 54, 145},
};
// Amps climb the left side of the dial, from 0 at the bottom to 250 at the top.
constinit NonlinearityEntry line_amps_scale[] = {
    {53, 127, 0}, {23, 115, 50}, {4, 86, 100}, {4, 49, 150}, {24, 21, 200}, {53, 9, 250},
};
// Volts use the right side, listed from the top down. The entries for 15 and 0 share the point
// 80,126, so a reading of 10 rests there as well.
constinit NonlinearityEntry line_volts_scale[] = {
    {80, 8, 35}, {117, 26, 30}, {135, 68, 25}, {116, 109, 20}, {80, 126, 15}, {80, 126, 0},
};

// The clamp repeats the end values of the scale, here -120 and 120; if one changes, change the
// other, or the needle stops short of the scale or runs past its last point.
constexpr auto batnorm_chain = make_chain(
    background(0x240),
    meter_needle(norm_battery_scale, clamped_needle<norm_battery_ammeter, -120, 120>),
    icon(0x230, 5, 75));
constexpr auto batstby_chain = make_chain(
    background(0x260),
    meter_needle(standby_battery_scale, clamped_needle<standby_battery_ammeter, -250, 250>),
    icon(0x250, 5, 75));
constexpr auto gen1_chain = make_chain(
    background(0x280),
    meter_needle(generator_scale, clamped_needle<lh_generator_ammeter, 0, 50>),
    icon(0x270, 5, 75));
// Shares generator_scale with gen1_chain, so an edit to that table moves both generator needles.
constexpr auto gen2_chain = make_chain(
    background(0x280),
    meter_needle(generator_scale, clamped_needle<rh_generator_ammeter, 0, 50>),
    icon(0x270, 5, 75));
constexpr auto volt_dc_chain = make_chain(
    background(0x540),
    meter_needle(dc_volts_scale, clamped_needle<dc_voltmeter, 0, 35>),
    icon(0x530, 5, 75));
constexpr auto volt_ac_chain = make_chain(
    background(0x520),
    meter_needle(ac_volts_scale, clamped_needle<ac_voltmeter, 0, 130>),
    icon(0x510, 5, 75));
constexpr auto volt_alt_chain = make_chain(
    background(0x720),
    meter_needle(alt_volts_scale, clamped_needle<alt_voltmeter, 0, 145>),
    icon(0x710, 0, 66));
// The needle centres are 14 apart, at 60 for amps and 74 for volts, and there is no hub cover.
constexpr auto line1_chain = make_chain(
    background(0x780),
    line_needle(60, line_amps_scale, clamped_needle<line1_amps, 0, 250>),
    line_needle(74, line_volts_scale, clamped_needle<line1_volts, 0, 35>));
constexpr auto line2_chain = make_chain(
    background(0x780),
    line_needle(60, line_amps_scale, clamped_needle<line2_amps, 0, 250>),
    line_needle(74, line_volts_scale, clamped_needle<line2_volts, 0, 35>));

// The meters take no clicks; each record needs a list of its own.
constinit auto batnorm_mouse = mouse_areas();
constinit auto batstby_mouse = mouse_areas();
constinit auto gen1_mouse = mouse_areas();
constinit auto gen2_mouse = mouse_areas();
constinit auto volt_dc_mouse = mouse_areas();
constinit auto volt_ac_mouse = mouse_areas();
constinit auto volt_alt_mouse = mouse_areas();
constinit auto line1_mouse = mouse_areas();
constinit auto line2_mouse = mouse_areas();

}  // namespace
KT7M_GAUGE(elec_amp_batnorm_kt7m, 137, batnorm_chain, batnorm_mouse, no_callback)
KT7M_GAUGE(elec_amp_batstby_kt7m, 137, batstby_chain, batstby_mouse, no_callback)
KT7M_GAUGE(elec_amp_gen1_kt7m, 137, gen1_chain, gen1_mouse, no_callback)
KT7M_GAUGE(elec_amp_gen2_kt7m, 137, gen2_chain, gen2_mouse, no_callback)
KT7M_GAUGE(elec_volt_dc_kt7m, 137, volt_dc_chain, volt_dc_mouse, no_callback)
KT7M_GAUGE(elec_volt_ac_kt7m, 137, volt_ac_chain, volt_ac_mouse, no_callback)
KT7M_GAUGE(elec_volt_alt_kt7m, 137, volt_alt_chain, volt_alt_mouse, no_callback)
KT7M_GAUGE(elec_ampvolt_line1_kt7m, 137, line1_chain, line1_mouse, no_callback)
KT7M_GAUGE(elec_ampvolt_line2_kt7m, 137, line2_chain, line2_mouse, no_callback)
}  // namespace kt7m::gauges
