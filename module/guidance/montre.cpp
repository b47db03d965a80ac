// The cockpit clock: hour and minute hands from the host's clock, a chronograph with its
// seconds hand and 15-minute subdial, a rotating bezel, and the setting knob which, pulled
// out, lets the two pairs of arrows set the host's clock.
#include <cmath>

#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/needle_motion.h"
#include "framework/numeric.h"
#include "framework/state.h"

namespace kt7m::gauges {
namespace {

#define MONTRE_STATE(X)               \
    X(f64, hour_hand, 0.0)            \
    X(u32, chrono_seconds, 0)         \
    X(u32, chrono_minutes, 0)         \
    X(i32, chrono_base, 0)            \
    X(u8, chrono_running, 0)          \
    X(u8, chrono_reset_request, 0)    \
    X(u8, setting_knob_out, 0)        \
    X(i32, bezel_angle, 0)
KT7M_STATE(montre_kt7m, MONTRE_STATE)

// Hours 0..11 and minutes (or seconds) 0..55 on the same twelve points of the face.
#define MONTRE_FACE(k)                                                                    \
    {128, 11, 0 * (k)},   {187, 27, 1 * (k)},   {230, 70, 2 * (k)},  {246, 128, 3 * (k)},  \
    {230, 186, 4 * (k)},  {187, 229, 5 * (k)},  {128, 243, 6 * (k)}, {70, 229, 7 * (k)},   \
    {27, 186, 8 * (k)},   {10, 128, 9 * (k)},   {27, 70, 10 * (k)},  {70, 27, 11 * (k)}
constinit NonlinearityEntry hour_scale[] = {MONTRE_FACE(1)};
constinit NonlinearityEntry minute_scale[] = {MONTRE_FACE(5)};
#undef MONTRE_FACE
constinit NonlinearityEntry subdial_scale[] = {{128, 141, 0}, {155, 186, 5}, {103, 186, 10}};

// The minute hand reads the host's clock minute itself.
inline constexpr word clock_minute_token = 4;

constexpr int knob_in = 3, knob_out = 4;

double bezel_rotation() { return bezel_angle; }

constexpr ElementDecl clock_hand(word bitmap) {
    return needle(bitmap, 128, 128, 0x4003).pivot(-6, 7);
}

constexpr auto chain = make_chain(
    background(0x5570, 0x4001),
    icon(0x5580, 94, 243, 0x3),
    icon(0x5600, 25, 217, 0x3),
    icon(0x5610, 207, 193, 0x3),
    icon(0x5620, 207, 193, 0x3).hidden(),
    sprite(0x5630, 12, 12, 0x4003).centre(128, 128).value(element_value<bezel_rotation>, 2)
        .scale(0, 1.0).scale(1, 1.0).scale(2, -1.0).texture_scale(1.0f, 1.0f),
    needle(0x5640, 128, 171, 0x4003).pivot(-5, 2).map(subdial_scale).value(needle_value<chrono_minutes>),
    clock_hand(0x5650).map(hour_scale).value(needle_value<hour_hand>),
    clock_hand(0x5660).map(minute_scale).source(clock_minute_token),
    clock_hand(0x5670).map(minute_scale).value(needle_value<chrono_seconds>));

// ---- Mouse areas -----------------------------------------------------------------------

// The bezel turns in 6-degree steps and stays within 0..354.
template <int Step>
void turn_bezel() {
    // In 64 bits: a bezel written to the i32 limit wraps like any other.
    const long long a = static_cast<long long>(bezel_angle) + Step;
    bezel_angle = a < 0 ? 360 - 6 : (a > 360 - 6 ? 0 : static_cast<i32>(a));
}

void request_reset() { chrono_reset_request = 1; }
void start_stop() { chrono_running = chrono_running ? 0 : 1; }
void pull_push_knob() { setting_knob_out = setting_knob_out ? 0 : 1; }

template <word Event>
void set_clock() {
    if (setting_knob_out) host::send_key_event(Event);
}

constinit auto mouse = mouse_areas(
    area(0, 49, 67, 138, cursor::down, click::left_repeat, on_click<turn_bezel<-6>>),
    area(189, 49, 67, 138, cursor::up, click::left_repeat, on_click<turn_bezel<6>>),
    area(22, 199, 40, 75, cursor::hand, click::left, on_click<request_reset>),
    area(108, 228, 40, 75, cursor::hand, click::left, on_click<start_stop>),
    area(196, 201, 40, 75, cursor::hand, click::left, on_click<pull_push_knob>),
    area(68, 228, 40, 38, cursor::down, click::left_repeat, on_click<set_clock<key::clock_set_a_dec>>),
    area(148, 228, 40, 38, cursor::up, click::left_repeat, on_click<set_clock<key::clock_set_a_inc>>),
    area(68, 266, 40, 37, cursor::down, click::left_repeat, on_click<set_clock<key::clock_set_b_dec>>),
    area(148, 266, 40, 37, cursor::up, click::left_repeat, on_click<set_clock<key::clock_set_b_inc>>));

// ---- Per frame -------------------------------------------------------------------------

void show_time() {
    const double h = host::read(hostvar::clock_hour);
    const double m = host::read(hostvar::clock_minute);
    if (!std::isfinite(h) || !std::isfinite(m)) return;  // the hand waits for a time
    hour_hand = (h >= 12 ? h - 12 : h) + m * 0.0166667;
}

// The chronograph counts from a base taken on the host's elapsed seconds; stopped, the
// base follows the time so that a restart goes on from the seconds shown.
void run_chronograph(double t) {
    if (chrono_reset_request) {
        chrono_seconds = chrono_minutes = 0;
        chrono_base = 0;
        chrono_reset_request = 0;
        return;
    }
    if (!std::isfinite(t)) return;
    if (!chrono_running) {
        chrono_base = to_int<i32>(t - chrono_seconds);
    } else if (chrono_base == 0) {
        chrono_base = to_int<i32>(t);
    } else if (chrono_base > 0) {
        if (chrono_seconds < 60) {
            chrono_seconds = to_int<u32>(t - chrono_base);
        } else {
            chrono_minutes = chrono_minutes >= 15 ? 0 : chrono_minutes + 1;
            chrono_base = sat_add(chrono_base, 60);
            chrono_seconds = 0;
        }
    }
}

void update(const Gauge& g) {
    show_time();
    run_chronograph(host::read(hostvar::elapsed_seconds));
    g.show(knob_out, setting_knob_out != 0);
    g.show(knob_in, setting_knob_out == 0);
}

}  // namespace

KT7M_GAUGE(montre_kt7m, 256, chain, mouse, on_update<update>)

}  // namespace kt7m::gauges
