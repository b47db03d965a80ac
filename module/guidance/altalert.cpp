// The altitude alert: a steady light and the ALTRE tone within 1000 ft of the selected
// altitude, a flashing light once the aircraft strays more than 500 ft from it. The alert
// works with the gear up and the DC generators bus; the light burns on the essential bus.
#include <cmath>

#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/numeric.h"
#include "sound/sound.h"

namespace kt7m::gauges {
namespace {

#define ALTALERT_STATE(X)              \
    X(u8, alert_state, 0)              \
    X(u8, alert_tone_played, 0)        \
    X(u8, alert_flash_started, 0)      \
    X(i32, alert_flash_mark, 0)
KT7M_STATE(altalert_kt7m, ALTALERT_STATE)

enum : u8 { no_alert = 0, approaching = 1, deviation = 2 };

constexpr int light = 0;
inline constexpr int flash_ticks = 4;

constexpr auto chain = make_chain(static_image(0x2630, 0, 0, 0x7).hidden());

constinit auto mouse = mouse_areas();

// One window of altitudes, open at both ends, around the selected altitude.
struct Band {
    double above_selected_lo, above_selected_hi;
    bool holds(double selected, double h) const {
        return selected + above_selected_lo < h && h < selected + above_selected_hi;
    }
};
constexpr Band approach_from_above{150, 1000}, below_by_500{-1000, -500};
constexpr Band approach_from_below{-1000, -150}, above_by_500{500, 1000};

void watch_altitude() {
    const double h = host::read(hostvar::altitude);
    const double vs = host::read(hostvar::vertical_speed);
    if (!std::isfinite(h) || !(vs < 0 || vs > 0)) return;  // level, or no reading: as it stands
    const double a = selected_altitude;
    const bool descending = vs < 0;
    if ((descending ? approach_from_above : approach_from_below).holds(a, h)) {
        if (alert_state == no_alert) {
            if (!alert_tone_played) {
                sound::play(sound::Sound::ALTRE);
                alert_tone_played = 1;
            }
            alert_state = approaching;
        }
    } else if ((descending ? below_by_500 : above_by_500).holds(a, h)) {
        alert_state = deviation;
    } else {
        alert_state = no_alert;
        alert_tone_played = 0;
        alert_flash_started = 0;
    }
}

// Four ticks off, four on. A tick missed between two frames (a slow frame, the host's
// counter starting again) does not hold the light: the step is taken on the next frame.
bool flashing_light_shown(const Gauge& g) {
    const i32 tick = to_int<i32>(host::read(hostvar::tick18));
    if (!alert_flash_started) {
        alert_flash_mark = tick;
        alert_flash_started = 1;
        return true;
    }
    const long long since = static_cast<long long>(tick) - alert_flash_mark;
    if (since < 0 || since >= 2 * flash_ticks) {
        alert_flash_mark = tick;
        return true;
    }
    if (since >= flash_ticks) return false;
    return g.shown(light);
}

void update(const Gauge& g) {
    if (host::read(hostvar::gear_centre_position) == 0 && dc_generators_bus_powered == 1) watch_altitude();
    bool shown = false;
    if (essential_bus_powered == 1) {
        if (alert_state == approaching)
            shown = true;
        else if (alert_state == deviation)
            shown = flashing_light_shown(g);
    }
    g.show(light, shown);
}

}  // namespace

KT7M_GAUGE(altalert_kt7m, 15, chain, mouse, on_update<update>)

}  // namespace kt7m::gauges
