// The marker lights, and the two sound services that live in their callback: the warning
// gong dispatcher with the engine fire bell, and the air-conditioning noise.
//
// The dispatcher serves one warning at a time. A warning source asks with its request
// flag (1); the first request in the order below, while no gong is current, sounds one
// "GONGMONO", turns to 2 and leaves its code in gong_current until the source gives it
// back once its warning has ended. Without the essential bus no gong sounds, and the
// requests wait for the power to return.
#include "air/bleed_air.h"
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "guidance/flags.h"
#include "framework/numeric.h"
#include "sound/sound.h"

namespace kt7m::gauges {
namespace {
using ::kt7m::guidance::on;
using kt7m::sound::Sound;

// The two spare gong requests have no source in the cockpit. The air-conditioning
// sequence: 0 silent, 1 about to start, 2 start noise playing until aircon_sound_end,
// 3 running noise looping.
#define OMI_STATE(X)                 \
    X(u8, gong_request_spare_14, 0)  \
    X(u8, gong_request_spare_15, 0)  \
    X(u8, aircon_sound_state, 0)     \
    X(i32, aircon_sound_end, 0)
KT7M_STATE(omi_kt7m, OMI_STATE)


// ---- Element chain ---------------------------------------------------------------------

enum Pos { outer = 1, middle, inner };

constexpr auto chain = make_chain(background(0x5500), icon(0x5510, 0, 0).hidden(), icon(0x5520, 0, 0).hidden(),
                                  icon(0x5530, 0, 0).hidden());
constinit auto mouse = mouse_areas();

// ---- Per frame -------------------------------------------------------------------------

void show_markers(const Gauge& g) {
    const double beacon = host::read(hostvar::marker_beacon);
    const bool powered = on(pp41_powered);
    g.show(outer, powered && beacon == 1.0);
    g.show(middle, powered && beacon == 2.0);
    g.show(inner, powered && beacon == 3.0);
}

// In priority order; the fuel temperature gong answers both sides at once.
struct GongSource {
    u8* request;
    u8* also;  // a second request served by the same gong, or null
    u8 code;
};

constexpr GongSource gong_sources[] = {
    {&gong_request_servo, nullptr, 2},
    {&gong_request_elec, nullptr, 3},
    {&gong_request_lh_fuel_temp, &gong_request_rh_fuel_temp, 4},
    {&gong_request_lh_oil_press, nullptr, 5},
    {&gong_request_rh_oil_press, nullptr, 6},
    {&gong_request_fuel_level, nullptr, 7},
    {&gong_request_ice, nullptr, 8},
    {&gong_request_ap_disconnect, nullptr, 9},
    {&gong_request_hyd_level, nullptr, 10},
    {&gong_request_lh_fuel_press, nullptr, 11},
    {&gong_request_rh_fuel_press, nullptr, 12},
    {&gong_request_cabin_alt, nullptr, 13},
    {&gong_request_spare_14, nullptr, 14},
    {&gong_request_spare_15, nullptr, 15},
};

constexpr u8 requested = 1, sounded = 2;

bool asks(const u8* request) { return request != nullptr && *request == requested; }

void dispatch_gong() {
    if (gong_current != 0) return;
    for (const GongSource& s : gong_sources) {
        if (!asks(s.request) && !asks(s.also)) continue;
        sound::play(Sound::GONGMONO);
        if (asks(s.request)) *s.request = sounded;
        if (asks(s.also)) *s.also = sounded;
        gong_current = s.code;
        return;  // one gong a frame
    }
}

void ring_fire_bell() {
    if (on(essential_bus_powered)) {
        if (on(fire_bell_request))
            sound::loop(Sound::SONNERIE);
        else
            sound::stop(Sound::SONNERIE);
    } else {
        // Without the bus the bell is silent whatever the request: a request the fire
        // light has already dropped must not leave it ringing.
        if (on(fire_bell_request)) fire_bell_request = 0;
        sound::stop(Sound::SONNERIE);
    }
}

// Whether the air conditioning runs: an engine's supply valve fully open on its open bleed.
bool air_conditioning_running() { return bleed_air::air_conditioning_blowing(); }

void air_conditioning_sounds() {
    const i32 now = to_int<i32>(host::read(hostvar::tick18));
    if (air_conditioning_running()) {
        if (aircon_sound_state == 0) {
            aircon_sound_end = sat_add<i32>(now, 108);
            aircon_sound_state = 1;
        }
        if (aircon_sound_state == 1 && aircon_sound_end > now) {
            sound::play(Sound::AIRCONDENT);
            aircon_sound_state = 2;
        } else if (aircon_sound_state == 2 && aircon_sound_end <= now) {
            sound::loop(Sound::AIRCOND);
            aircon_sound_end = 0;
            aircon_sound_state = 3;
        }
        if (aircon_sound_state == 3) sound::loop(Sound::AIRCOND);
    } else if (aircon_sound_state == 3) {
        sound::stop(Sound::AIRCOND);
        sound::play(Sound::AIRCONDSORT);
        aircon_sound_state = 0;
    }
}

void update(const Gauge& g) {
    show_markers(g);
    if (on(essential_bus_powered)) dispatch_gong();
    ring_fire_bell();
    air_conditioning_sounds();
}

}  // namespace
KT7M_GAUGE(omi_kt7m, 86, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
