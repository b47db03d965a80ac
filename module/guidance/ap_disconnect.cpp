// The autopilot disconnect warning: the red AUTO PILOT OFF light for 77 ticks (about 4.3 s)
// and one gong, when an armed autopilot is found disengaged. Any engagement arms it; the
// crew's own ENGAGE button disarms it first, so only the switch, a lost supply or
// hydraulic circuit, or the host letting go raise it. It needs the essential bus.
#include "framework/gauge.h"
#include "framework/numeric.h"
#include "guidance/autopilot.h"

namespace kt7m::guidance {
namespace {

constexpr double warning_ticks = 77;
constexpr u8 gong_code = 9;  // this warning's code in the gong dispatcher
constexpr u8 silent = 2;     // after a warning that ended in GLIDE P.

}  // namespace

void run_disconnect_warning(const Gauge& g, int light_position) {
    const double master = host::read(hostvar::autopilot_master);
    const bool dc = essential_bus_powered == 1;
    if (ap_engaged_by_button == 1 &&
        (master == 0.0 || !dc || green_pressure <= servo_pressure_psi || blue_pressure <= servo_pressure_psi))
        ap_disconnect_state = 1;
    if (master == 1.0) {
        ap_engaged_by_button = 1;
        ap_disconnect_state = 0;
    }

    if (ap_disconnect_state != 0 && dc) {
        const double tick = host::read(hostvar::tick18);
        if (ap_disconnect_timer_running == 0) {
            ap_disconnect_timer_end = to_int<u32>(tick + warning_ticks);
            ap_disconnect_timer_running = 1;
        }
        if (static_cast<double>(ap_disconnect_timer_end) > tick) {
            ap_disconnect_light = 1;
        } else {
            ap_disconnect_light = 0;
            ap_disconnect_timer_running = 0;
            ap_disconnect_state = 0;
            ap_disconnect_silent = ap_glide_mode == 1 ? silent : 0;
            ap_engaged_by_button = 0;
        }
    }

    const bool lit = ap_disconnect_light == 1 && dc;
    if (lit && ap_disconnect_silent == 0 && gong_request_ap_disconnect == 0) gong_request_ap_disconnect = 1;
    g.show(light_position, lit);

    if (ap_disconnect_light == 0) {
        if (gong_request_ap_disconnect == 2) gong_request_ap_disconnect = 0;
        if (gong_current == gong_code) gong_current = 0;
    }
}

}  // namespace kt7m::guidance
