// The thrust-reverser lights: blue while a reverser is unlocked or travelling, amber once
// it has deployed (two seconds after it left its stowed position). Stowing puts the amber
// light out at once and the blue one two seconds later. Both need DC power. After the
// engine 1 extinguisher has been fired the left lights stay dark.
#include "engines/engine_controls.h"
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/numeric.h"

namespace kt7m::gauges {
namespace {

#define ENG_REV_STATE(X)               \
    X(u8, eng1_reverser_deployed, 0)   \
    X(u8, eng1_reverser_timing, 0)     \
    X(u32, eng1_reverser_deadline, 0)  \
    X(u8, eng2_reverser_deployed, 0)   \
    X(u8, eng2_reverser_timing, 0)     \
    X(u32, eng2_reverser_deadline, 0)
KT7M_STATE(eng_rev_kt7m, ENG_REV_STATE)

constexpr double reverser_out = 0.01;
constexpr u32 travel_ticks = 36;

constexpr auto chain = make_chain(
    background(0x4950),
    icon(0x4930, 0, 0, flags::lamp).hidden(),    // engine 1 blue: unlocked
    icon(0x4930, 133, 0, flags::lamp).hidden(),  // engine 2 blue
    icon(0x2630, 46, 0, flags::lamp).hidden(),   // engine 1 amber: deployed
    icon(0x2630, 90, 0, flags::lamp).hidden());  // engine 2 amber

constinit auto mouse = mouse_areas(help(0xA44B));

struct Reverser {
    TokenRecord* position;
    u8* deployed;
    u8* timing;
    u32* deadline;
    const u8* extinguisher_fired;  // null: the lights do not depend on it
    int blue;
    int amber;
};

constexpr Reverser eng1{
    .position = &hostvar::eng1_reverser,
    .deployed = &eng1_reverser_deployed,
    .timing = &eng1_reverser_timing,
    .deadline = &eng1_reverser_deadline,
    .extinguisher_fired = &eng1_extinguisher_fired,
    .blue = 1,
    .amber = 3,
};
constexpr Reverser eng2{
    .position = &hostvar::eng2_reverser,
    .deployed = &eng2_reverser_deployed,
    .timing = &eng2_reverser_timing,
    .deadline = &eng2_reverser_deadline,
    .extinguisher_fired = nullptr,
    .blue = 2,
    .amber = 4,
};

void show_reverser(const Gauge& g, const Reverser& r, double tick) {
    const bool power = dc_power_available == 1;
    const bool out = host_value(*r.position) >= reverser_out;
    const bool discharged = r.extinguisher_fired && *r.extinguisher_fired != 0;
    bool blue = false;
    bool amber = false;

    if (power && out && *r.deployed == 0 && !discharged) {
        // Deploying: the timer starts on the first frame out.
        blue = true;
        if (*r.timing == 0) {
            *r.deadline = to_int<u32>(tick + travel_ticks);
            *r.timing = 1;
        }
        if (tick >= *r.deadline) {
            amber = true;
            *r.deployed = 1;
        }
    } else if (power && out && *r.deployed == 1 && !discharged) {
        blue = true;
        amber = true;
    } else if (power && !out && *r.deployed == 1) {
        // Stowing: the timer restarts on the first frame in.
        if (*r.timing == 1) {
            *r.deadline = to_int<u32>(tick + travel_ticks);
            *r.timing = 0;
        }
        if (tick < *r.deadline) {
            blue = !discharged;
        } else {
            *r.deployed = 0;
        }
    } else if (*r.deployed == 0) {
        // A reverser that went back before it had deployed starts its next deployment
        // from the beginning, not from the old deadline.
        *r.timing = 0;
    }
    g.show(r.blue, blue);
    g.show(r.amber, amber);
}

void update(const Gauge& g) {
    const double tick = host_value(hostvar::tick18);
    show_reverser(g, eng1, tick);
    show_reverser(g, eng2, tick);
}

}  // namespace
KT7M_GAUGE(eng_rev_kt7m, 150, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
