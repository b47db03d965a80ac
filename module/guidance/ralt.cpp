// The radio altimeter: switched on with AC it warms up for ten seconds, then becomes valid
// and its needle runs to the radio altitude; it switches itself off without power and
// above 5000 ft. The DH lamp lights at or below the decision height. TEST lights the test
// lamp; needle TEST also drives the needle to 115 ft; the DH test lights the DH lamp.
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/needle_motion.h"
#include "framework/push_button.h"
#include "guidance/ralt.h"

namespace kt7m {
KT7M_STATE(radio_altimeter, RADIO_ALTIMETER_STATE)
}  // namespace kt7m

namespace kt7m::gauges {
namespace {

// warmup_phase: 0 off, 1 warming up or in service. ra_feet: the last radio altitude the
// host gave, in feet.
#define RALT_STATE(X)                       \
    X(u8, warmup_phase, 0)                  \
    X(u32, warmup_end, 0)                   \
    X(f64, ra_feet, 0.0)                    \
    X(u8, dh_reached, 0)                    \
    X(u8, dh_test_running, 0)               \
    X(u32, dh_test_end, 0)                  \
    X(u8, test_running, 0)                  \
    X(u32, test_end, 0)                     \
    X(u8, needle_test_running, 0)           \
    X(u32, needle_test_end, 0)
KT7M_STATE(ralt_kt7m, RALT_STATE)

inline constexpr double warmup_ticks = 180;
inline constexpr double test_ticks = 36;
inline constexpr double ceiling_feet = 5000;
using host_units::feet_per_metre;

constexpr TimedButton dh_test_button{&dh_test_request, &dh_test_running, &dh_test_end};
constexpr TimedButton test_button{&radio_altimeter_test_request, &test_running, &test_end};
constexpr TimedButton needle_test_button{&radio_altimeter_needle_test_request, &needle_test_running,
                                         &needle_test_end};

constexpr auto chain = radio_altimeter::chain(clamped_needle<decision_height, 0u, radio_altimeter::max_decision_height>,
                                              clamped_needle<radio_altitude_display, 0.0, radio_altimeter::needle_stop>);

constinit auto mouse = radio_altimeter::mouse();

// ---- Per frame -------------------------------------------------------------------------

double& needle = radio_altitude_display;

// Off, or warming up, the needle runs back to its stop.
void wind_down() {
    if (needle > 500)
        needle -= 50;
    else if (needle > 0)
        needle = needle > 10 ? needle - 10 : 0.0;
    else
        needle = 0;
}

void follow_radio_altitude(double ra) {
    if (needle > ra + 500)
        needle -= 50;
    else if (needle > ra + 10)
        needle -= 10;
    else if (needle < ra - 10)
        needle += 50;
    else
        needle = ra;
}

// The needle test brings the needle to 115 ft from wherever it stands.
void drive_to_test_height() {
    if (needle < 110)
        needle += 5;
    else if (needle > 500)
        needle -= 10;
    else if (needle > 120)
        needle -= 5;
    else
        needle = 115;
}

void run_radio_altimeter(bool ac, double tick, bool needle_test) {
    if (ac && radio_altimeter_on == 1 && warmup_phase == 0) {
        warmup_end = to_int<u32>(tick + warmup_ticks);
        warmup_phase = 1;
    }
    if (ac && radio_altimeter_on == 1 && warmup_phase == 1) {
        if (tick < static_cast<double>(warmup_end)) {
            ra_warmup_lamp_shown = 1;
            if (!needle_test) wind_down();
        } else if (!needle_test) {
            ra_warmup_lamp_shown = 0;
            ra_off_flag_shown = 0;
            radio_altimeter_valid = 1;
            if (ra_feet < ceiling_feet) {
                follow_radio_altitude(ra_feet);
            } else {
                radio_altimeter_on = 0;
                radio_altimeter_valid = 0;
                warmup_phase = 0;
            }
        }
    }
    if (radio_altimeter_on != 1 || !ac) {
        ra_warmup_lamp_shown = 0;
        radio_altimeter_valid = 0;
        radio_altimeter_on = 0;
        warmup_phase = 0;
        if (!needle_test) wind_down();
        ra_off_flag_shown = 1;
    }
}

void run_tests(bool ac, double tick) {
    const bool dh_condition = radio_altimeter_valid == 1 && static_cast<double>(decision_height) >= ra_feet && ac;
    dh_reached = dh_condition ? 1 : 0;
    // At the end of its test the DH lamp goes back to what the decision height says.
    const bool dh_testing = ac && run_timed_button(dh_test_button, tick, test_ticks);
    dh_lamp_shown = dh_condition || dh_testing ? 1 : 0;

    const bool testing = ac && run_timed_button(test_button, tick, test_ticks);
    const bool needle_testing = ac && run_timed_button(needle_test_button, tick, test_ticks);
    if (needle_testing) drive_to_test_height();
    ra_test_lamp_shown = testing || needle_testing ? 1 : 0;
}

void update(const Gauge& g) {
    const bool ac = radio_altimeter::ac_powered();
    const double tick = host::read(hostvar::tick18);
    take_reading(ra_feet, host::read(hostvar::radio_altitude) * feet_per_metre);
    run_radio_altimeter(ac, tick, needle_test_running == 1);
    run_tests(ac, tick);
    radio_altimeter::show_images(g);
}

}  // namespace

KT7M_GAUGE(ralt_kt7m, 210, chain, mouse, on_update<update>)

}  // namespace kt7m::gauges
