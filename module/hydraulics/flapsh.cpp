// The flaps handle (FLAPS UP 5° 10° 20° 32°). With the green circuit the handle drives
// the host's flaps a notch at a time and shows the host's handle. Without it the clicks
// only move the picture, and the flaps hang on the red circuit: the host's own
// hydraulics are taken away and given back in turn so that its pressure cycles between
// about 0.1 and 0.2 and the flaps move slowly.
#include "framework/drum.h"
#include "framework/gauge.h"
#include "framework/needle_motion.h"
#include "framework/numeric.h"
#include "hydraulics/flight_controls.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::flight_controls;

#define FLAPSH_STATE(X)                     \
    X(f64, flaps_handle_display, 0.0)       \
    X(u8, flaps_host_hydraulic_state, 0)
KT7M_STATE(flapsh_kt7m, FLAPSH_STATE)

constexpr int handle_notches = 5;
constexpr double last_notch = handle_notches;
constexpr double handle_per_notch = 16000.0 / last_notch;

// flaps_host_hydraulic_state: what the handle has done to the host's hydraulics.
namespace host_hyd {
constexpr u8 normal = 0;       // left as the host has them
constexpr u8 taken = 1;        // taken away, pressure still falling
constexpr u8 falling = 2;      // taken away, pressure below 0.7
constexpr u8 given_back = 3;   // given back for a moment, pressure climbing
constexpr u8 restored = 6;     // given back for good with the green circuit
}  // namespace host_hyd

// Host hydraulic pressure (0..1) marks.
constexpr double host_lost = 0.09, host_full = 0.7, host_low = 0.1, host_high = 0.2;
// Below this total N1 (percent) the engines are stopped: the host's hydraulics come back.
constexpr double engines_stopped_n1 = 20.0;

double KT7M_CALL handle_y(Element*) { return flaps_handle_display; }

constexpr auto chain = make_chain(
    background(0x2000),
    drum_strip(0x2010, 0, 0, 0, handle_notches, handle_y));

template <word Key, int Step>
void notch() {
    if (green_available()) {
        host::send_key_event(Key, 0);
        return;
    }
    const double moved = flaps_handle_display + Step;
    flaps_handle_display = moved > last_notch ? last_notch : (moved < 0.0 ? 0.0 : moved);
}

constinit auto mouse = mouse_areas(
    area(0, 112, 90, 111, cursor::up, click::left, on_click<notch<key::flaps_incr, 1>>),
    area(0, 0, 90, 111, cursor::down, click::left, on_click<notch<key::flaps_decr, -1>>));

void toggle_host_hydraulics(u8 next) {
    host::send_key_event(key::host_hydraulic_toggle, 0);
    flaps_host_hydraulic_state = next;
}

void on_green() {
    // A drum has no dial to clamp it: only a finite handle position moves it.
    take_reading(flaps_handle_display, host::read(hostvar::flaps_handle_position) / handle_per_notch);
    const double pressure = host::read(hostvar::host_hydraulic_pressure);
    if (pressure < host_lost && flaps_host_hydraulic_state != host_hyd::restored)
        toggle_host_hydraulics(host_hyd::restored);
    if (pressure > host_full && flaps_host_hydraulic_state != host_hyd::normal)
        flaps_host_hydraulic_state = host_hyd::normal;
}

void on_red() {
    // An engine that reports no number counts as stopped.
    const double n1 = finite_or(host::read(hostvar::eng1_n1), 0.0) + finite_or(host::read(hostvar::eng2_n1), 0.0);
    const double pressure = host::read(hostvar::host_hydraulic_pressure);
    u8& s = flaps_host_hydraulic_state;
    if (n1 < engines_stopped_n1) {
        if (s == host_hyd::taken || s == host_hyd::falling) toggle_host_hydraulics(host_hyd::normal);
        return;
    }
    if (s == host_hyd::normal && pressure >= host_full) {
        toggle_host_hydraulics(host_hyd::taken);
    } else if (s == host_hyd::taken && pressure < host_full) {
        s = host_hyd::falling;
    } else if (s == host_hyd::falling && pressure <= host_low) {
        toggle_host_hydraulics(host_hyd::given_back);
    } else if (s == host_hyd::given_back && pressure >= host_high) {
        toggle_host_hydraulics(host_hyd::falling);
    }
}

void update(const Gauge&) {
    if (green_available())
        on_green();
    else if (red_pressure > red_working_pressure)
        on_red();
}

}  // namespace
KT7M_GAUGE(flapsh_kt7m, 72, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
