// The cabin rate of climb dial. Its gauge runs the pressurization regime, decided again
// every 36 ticks while the differential is outside its normal band, and the cabin rate.
#include <cmath>

#include "air/bleed_air.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/needle_motion.h"

namespace kt7m::gauges {
namespace {

constexpr u8 normal = 0, at_max_differential = 1, hold_near_max = 2, negative_differential = 3;
constexpr double decision_ticks = 36.0;
constexpr i16 max_rate = 2000, equalising_rate = 500;

// The entries for -2000 and 2000 share the point 130, 66, so the two ends of the scale meet there.
constinit NonlinearityEntry rate_scale[] = {
    {130, 66, -2000}, {114, 99, -1500}, {92, 118, -1000}, {38, 112, -500}, {10, 66, 0},
    {37, 18, 500},    {92, 13, 1000},   {115, 32, 1500},  {130, 66, 2000}};

constexpr auto chain = make_chain(
    background(0x3140),
    needle(0x3130, 69, 66).pivot(32, 9).map(rate_scale).limit(6).value(needle_value<cabin_rate>));

constinit auto mouse = mouse_areas();

// The regime timer: started when it is not running, and its decision taken once its end
// lies strictly below the tick.
bool regime_decision_due(double now) {
    if (cabin_mode_timer_running == 0) {
        cabin_mode_timer_end = bleed_air::timer_end(now, decision_ticks);
        cabin_mode_timer_running = 1;
        return false;
    }
    // The comparison is strict: with an end of 136 the decision falls on the first frame past tick
    // 136, not on it. Clearing the flag lets the next call start a new period.
    if (!(cabin_mode_timer_end < now)) return false;
    cabin_mode_timer_running = 0;
    return true;
}

// Leaving the band changes nothing at once: the old regime stands until the timer runs out.
// Returning to the band, or losing supply, restores normal immediately and drops the timer, so a
// later excursion waits a full period again.
void decide_regime(bool supply, double now) {
    const float diff = cabin_differential;
    // The finite test catches NaN, which fails both comparisons and would otherwise reach the
    // high-differential branch.
    if (!supply || (diff >= 0.08f && diff <= 8.08f) || !std::isfinite(diff)) {
        cabin_pressure_mode = normal;
        cabin_mode_timer_running = 0;
    } else if (diff < 0.08f) {
        if (regime_decision_due(now)) cabin_pressure_mode = diff < 0.1f ? negative_differential : 4;
    } else if (regime_decision_due(now)) {
        // A differential of 8.2 gives at_max_differential, 8.10 gives hold_near_max and 8.085
        // gives normal.
        cabin_pressure_mode = diff > 8.11f ? at_max_differential : diff > 8.09f ? hold_near_max : normal;
    }
}

// The cabin follows the aircraft past the selected rate, within the dial's 2000 ft/min.
i16 following_rate(double v, bool climbing) {
    // Limiting first keeps the later conversion within i16. With 500 selected, a climb at 300
    // gives 500 and one at 1200 gives 1200; a descent at -1200 gives -1200.
    if (v > max_rate) return max_rate;
    if (v < -max_rate) return -max_rate;
    if (climbing) return v <= cabin_rate_selected ? cabin_rate_selected : to_int<i16>(v);
    return v >= -cabin_rate_selected ? static_cast<i16>(-cabin_rate_selected) : to_int<i16>(v);
}

void update(const Gauge&) {
    const double now = finite_or(host::read(hostvar::tick18), 0.0);
    const bool supply = bleed_air::pressurization_supply();
    // Decided before the rate, so a new regime acts in the same frame.
    decide_regime(supply, now);

    const double altitude = finite_or(host::read(hostvar::altitude), aircraft_altitude_f32);
    const bool in_flight_closed =
        host::read(hostvar::on_ground) == 0.0 && host::read(hostvar::main_door_open) == 0.0 && supply;
    if (in_flight_closed) {
        const double v = finite_or(vertical_speed_fpm, 0.0);
        switch (cabin_pressure_mode) {
            case normal:
                // The dead band of 1 either side stops the cabin from hunting around the selected
                // altitude.
                if (std::fabs(cabin_altitude - cabin_altitude_selected) <= 1.0)
                    cabin_rate = 0;
                else
                    cabin_rate = cabin_altitude > cabin_altitude_selected ? static_cast<i16>(-cabin_rate_selected)
                                                                          : cabin_rate_selected;
                break;
            case at_max_differential: cabin_rate = following_rate(v, true); break;
            case negative_differential: cabin_rate = following_rate(v, false); break;
            // hold_near_max lands here: a zero rate holds the cabin where it is.
            default: cabin_rate = 0; break;
        }
    } else if (cabin_pressurized == 0 || std::fabs(cabin_altitude - altitude) <= 1.0) {
        cabin_rate = 0;
    } else {
        // Outside pressurized flight the cabin closes on the aircraft's own altitude, ignoring the
        // selected one.
        cabin_rate = cabin_altitude < altitude ? equalising_rate : static_cast<i16>(-equalising_rate);
    }
}

}  // namespace
KT7M_GAUGE(pressu_vsi_kt7m, 137, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
