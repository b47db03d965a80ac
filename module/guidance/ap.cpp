// The autopilot control panel, twice: ap_kt7m runs the whole control loop every frame, and
// apseul_kt7m, the same panel for another window, only shows the lamps and rolls its pitch
// wheel. Both take the same clicks on the same state.
//
// The host's autopilot does the servo work. What the panel adds: a pitch attitude hold
// flown through the host's altitude hold by steering its altitude and vertical-speed
// references, ALTITUDE HOLD and SOFT, GLIDE P. on the flight director's vertical-speed
// command, VOR on the director's intercept heading, GPS and localizer through the host's
// nav and approach holds, a bank hold from the turn knob flown with aileron positions, the
// go-around, and a rudder coordination law for a host that does not coordinate.
#include <initializer_list>

#include "framework/gauge.h"
#include "framework/numeric.h"
#include "guidance/autopilot.h"

namespace kt7m::guidance {
// Both panels' clicks and both update functions work on this one state block. A click mostly sets
// a mode and sends a key or two; control_loop then acts on the modes in every frame of ap_kt7m, so
// a mode set from either panel is flown there.
KT7M_STATE(autopilot, AUTOPILOT_STATE)

void full_cancel() {
    // Goes out without asking the host what is on, unlike conditional_cancel. The master and the
    // altitude hold are not touched: engage sends the master's key itself before calling this.
    host::send_key_event(key::autopilot_wing_leveler_off);
    host::send_key_event(key::autopilot_heading_hold_off);
    host::send_key_event(key::autopilot_nav_hold_off);
    host::send_key_event(key::autopilot_nav_aux_off);
    host::send_key_event(key::autopilot_approach_off);
}

// Safe to call every frame, because a key goes out only for a hold the host reports as on.
// control_loop passes true while ap_ready is not 1, to drop the master as well, and false once the
// master is already off.
void conditional_cancel(bool with_master) {
    if (with_master && host_on(hostvar::autopilot_master)) host::send_key_event(key::autopilot_off);
    if (host_on(hostvar::autopilot_wing_leveler)) host::send_key_event(key::autopilot_wing_leveler_off);
    if (host_on(hostvar::autopilot_heading_hold)) host::send_key_event(key::autopilot_heading_hold_off);
    if (host_on(hostvar::autopilot_nav_hold)) {
        host::send_key_event(key::autopilot_nav_hold_off);
        host::send_key_event(key::autopilot_nav_aux_off);
    }
    if (host_on(hostvar::autopilot_glideslope_hold) || host_on(hostvar::autopilot_approach_hold))
        host::send_key_event(key::autopilot_approach_off);
}
}  // namespace kt7m::guidance

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::guidance;

// Host vertical speed is metres per second x 256; this divides it into feet per minute.
constexpr double vs_units_per_fpm = 1.30048;
using host_units::feet_per_metre;
constexpr word climb_altitude_reference = 60000;  // feet: "climb without a ceiling"

constexpr int knob_step = 5;       // degrees of bank a turn-knob click
constexpr int knob_max_bank = 30;  // degrees
constexpr double wheel_step = 0.4; // degrees of pitch a wheel click
constexpr double wheel_ticks = 3;  // how long a click rolls the wheel picture

constexpr double ground_elevator_floor = 3000;  // host control units
constexpr int ground_elevator_step = 100;
constexpr int full_control = 16383;

constexpr i32 rudder_step = 100;

// The loop's signed figures (altitudes, vertical speeds, aileron, rudder, elevator) pass through
// this cast, so bound a value before handing it over.
void send_value(word key_event, i32 value) { host::send_key_event(key_event, static_cast<word>(value)); }

// ---- Element chain ---------------------------------------------------------------------

enum Pos {
    // These are indexes into chain and must follow its order; the g.show and g.hide calls address
    // elements by them.
    face = 0, legends, wheel_dn, wheel_rest, wheel_up, knob_pointer,
    alt_hold_lamp, glide_lamp, loc_vor_lamp, hdg_sel_lamp, engage_lamp, alt_soft_lamp,
};

// The knob's pointer sits in its detent at 0 and swings either way; the ends of the scale
// lie past the 30 degrees the knob can select.
constinit NonlinearityEntry knob_scale[] = {
    {88, 4, -40}, {90, 2, -25}, {93, 0, -20}, {96, -2, -15}, {99, -3, -10}, {102, -4, -5}, {107, -5, 0},
    {112, -4, 5}, {115, -3, 10}, {118, -2, 15}, {121, 0, 20}, {124, 2, 25}, {126, 4, 40},
};

double knob_value() { return static_cast<double>(ap_turn_knob_bank); }

constexpr ElementDecl lamp(std::int32_t x, std::int32_t y) { return icon(0x1980, x, y, flags::lamp).hidden(); }

constexpr auto chain = make_chain(
    background(0x1920),
    icon(0x1930, 0, 0),                // ENGAGE, HDG SEL, LOC-VOR, GLIDE P., ALTITUDE HOLD / SOFT, DN / UP
    icon(0x1940, 174, 14).hidden(),    // wheel rolled towards DN
    icon(0x1950, 174, 18),             // wheel at rest
    icon(0x1960, 174, 33).hidden(),    // wheel rolled towards UP
    needle(0x1970, 108, 23).pivot(23, 28).map(knob_scale).value(element_value<knob_value>),
    lamp(147, 78), lamp(85, 78), lamp(56, 78), lamp(27, 48), lamp(27, 18), lamp(178, 78));
// Catches an element added to or removed from only one of the two lists. Two elements swapped in
// one list still pass, and the wrong lamp would light.
static_assert(chain.size() == alt_soft_lamp + 1);

// ---- Clicks ----------------------------------------------------------------------------
//
// A control acts only while the host's autopilot is engaged, unless it says otherwise.

template <u8& Request, int Direction>
void pitch_wheel() {
    Request = 1;  // the wheel rolls whether or not anything listens
    if (!engaged() || ap_pitch_mode != 1 || ap_ready != 1) return;
    // With both altitude modes and the glide off, vertical_mode falls back to pitch_hold on the
    // next frame. From an altitude mode the step starts at the present attitude, because
    // altitude_mode keeps ap_pitch_target on it. A click up from 5.0 gives 5.4, an error of -0.4,
    // and so a reference 40 ft/min above the present vertical speed.
    ap_alt_hold_mode = ap_alt_soft_mode = ap_alt_capture_state = 0;
    ap_pitch_target += Direction * wheel_step;
    ap_glide_mode = 0;
}

// The glide goes too, since the turn knob and the localizer cannot both steer. The callers deal
// with the heading hold and the wing leveler themselves, as they want the leveler in opposite
// states.
void leave_lateral_modes() {
    ap_hdg_sel_mode = ap_nav_mode = ap_glide_mode = 0;
    host::send_key_event(key::autopilot_nav_hold_off);
    host::send_key_event(key::autopilot_approach_off);
}

template <int Direction>
void turn_knob() {
    if (!engaged()) return;
    // The leveler and the holds have to let go first, as bank_hold will be sending aileron
    // positions every frame and they would work against it.
    host::send_key_event(key::autopilot_wing_leveler_off);
    host::send_key_event(key::autopilot_heading_hold_off);
    leave_lateral_modes();
    // The sum is taken in long long and then clamped, so a click at 30 stays at 30.
    ap_turn_knob_bank = clamp_to<i32>(static_cast<long long>(ap_turn_knob_bank) + Direction * knob_step,
                                      -knob_max_bank, knob_max_bank);
    // Stays set even if clicks bring the knob back to 0: bank_hold then goes on holding wings
    // level, and HDG SEL, LOC-VOR and GLIDE P. cannot be switched on until centre_knob clears it.
    ap_turn_knob_active = 1;
}

void centre_knob() {
    if (!engaged()) return;
    host::send_key_event(key::autopilot_heading_hold_off);
    leave_lateral_modes();
    // The host's leveler takes the roll axis back, and clearing ap_turn_knob_active below stops
    // bank_hold from sending ailerons.
    host::send_key_event(key::autopilot_wing_leveler_on);
    ap_turn_knob_bank = 0;
    ap_turn_knob_active = 0;
}

// The main panel's ENGAGE enables the module's rudder coordination; the second panel's
// asks the host to coordinate instead.
template <bool Main>
void engage() {
    // Read once, so that both tests see the same value; a reading that is neither 0 nor 1 does
    // nothing. Engaging needs ap_ready, disengaging does not.
    const double master = host::read(hostvar::autopilot_master);
    if (master == 0.0 && ap_ready == 1) {
        host::send_key_event(key::autopilot_on);
        // vertical_mode also sets ap_coordination_enabled, whichever panel engaged;
        // rudder_coordination still stands back while the host reports its own coordination as on.
        if constexpr (Main)
            ap_coordination_enabled = 1;
        else
            host::send_key_event(key::yaw_coordination_on);
        ap_engaged_by_button = 1;
    } else if (master == 1.0) {
        host::send_key_event(key::autopilot_off);
        if constexpr (Main)
            ap_coordination_enabled = 0;
        else
            host::send_key_event(key::yaw_coordination_off);
        // Leaves the host's heading reference on the bug, so a later heading hold starts from what
        // the HSI shows.
        host::send_key_event(key::autopilot_heading_reference_set, hsi_heading_bug);
        ap_engaged_by_button = 0;
        ap_hdg_sel_mode = ap_nav_mode = ap_alt_soft_mode = ap_alt_hold_mode = ap_glide_mode = 0;
        ap_turn_knob_active = 0;
        ap_turn_knob_bank = 0;
        full_cancel();
    }
}

void hdg_sel() {
    if (!engaged()) return;
    // LOC-VOR may stay on underneath: with a VOR the bug is flown until fd_vor_correcting becomes
    // 1, when loc_vor_mode takes the heading over and clears this mode.
    if (ap_hdg_sel_mode == 0 && ap_ready == 1 && ap_turn_knob_active == 0) {
        ap_hdg_sel_mode = 1;
        // The key has to go with the mode, because control_loop clears ap_hdg_sel_mode on a frame
        // that finds the heading hold off outside a go-around. The bug's heading itself is sent by
        // the loop.
        host::send_key_event(key::autopilot_heading_hold_on);
        host::send_key_event(key::autopilot_wing_leveler_off);
        ap_glide_mode = 0;
    } else if (ap_hdg_sel_mode == 1 && ap_ready == 1) {
        ap_hdg_sel_mode = 0;
        host::send_key_event(key::autopilot_wing_leveler_on);
    }
}

void loc_vor() {
    if (!engaged()) return;
    if (ap_nav_mode == nav_off && ap_ready == 1 && ap_turn_knob_active == 0) {
        // The GPS comes before a tuned localizer, and a VOR is what remains. loc_vor_mode asks in
        // the same order every frame, so keep the two in step.
        if (host_on(hostvar::gps_drives_nav)) {
            ap_nav_mode = nav_gps;
            host::send_key_event(key::autopilot_nav_hold_on);
        } else if (nav1_is_localizer == 1 || nav1_has_glideslope == 1) {
            ap_nav_mode = nav_localizer;
            host::send_key_event(key::autopilot_approach_hold_on);
        } else {
            ap_nav_mode = nav_vor;
            // While HDG SEL is on, the heading reference belongs to the bug; the director's
            // heading waits until it starts correcting.
            if (ap_hdg_sel_mode != 1) host::send_key_event(key::autopilot_heading_reference_set, fd_vor_heading);
            host::send_key_event(key::autopilot_heading_hold_on);
        }
        host::send_key_event(key::autopilot_wing_leveler_off);
    } else if (ap_nav_mode != nav_off) {
        ap_nav_mode = nav_off;
        ap_glide_mode = 0;
        host::send_key_event(key::autopilot_nav_hold_off);
        host::send_key_event(key::autopilot_nav_aux_off);
        // HDG SEL flies on the same heading hold, so the hold is dropped only when that mode is
        // not using it.
        if (ap_hdg_sel_mode == 0) host::send_key_event(key::autopilot_heading_hold_off);
    }
}

void glide() {
    if (!engaged()) return;
    if (ap_glide_mode == 0 && ap_ready == 1 && ap_turn_knob_active == 0) {
        ap_glide_mode = 1;
        host::send_key_event(key::autopilot_wing_leveler_off);
        // A starting value only: on the next frame loc_vor_mode changes it to GPS or VOR if that
        // is what drives the nav radio. Switching the glide off again leaves the lateral mode on.
        ap_nav_mode = nav_localizer;  // the loop sends the localizer's keys
    } else if (ap_glide_mode == 1) {
        ap_glide_mode = 0;
    }
}

void altitude_hold() {
    if (!engaged() || ap_ready != 1) return;
    if (ap_alt_hold_mode == 0) {
        // HOLD and SOFT exclude each other. The capture state needs no reset here, because
        // vertical_mode zeroes it on every frame with HOLD off, so altitude_mode latches a fresh
        // altitude.
        ap_alt_soft_mode = 0;
        ap_alt_hold_mode = 1;
        // The glide gives way only once the director's glide state is nonzero. Before that it can
        // stay selected alongside the altitude mode, and glide_mode clears the altitude mode when
        // the state changes.
        if (fd_glide_state != 0) ap_glide_mode = 0;
    } else if (ap_alt_hold_mode == 1) {
        ap_alt_capture_state = 0;
        ap_alt_hold_mode = 0;
    }
}

void altitude_soft() {
    if (!engaged() || ap_ready != 1) return;
    if (ap_alt_soft_mode == 0) {
        ap_alt_capture_state = 0;
        ap_alt_hold_mode = 0;
        ap_alt_soft_mode = 1;
        if (fd_glide_state != 0) ap_glide_mode = 0;
    } else if (ap_alt_soft_mode == 1) {
        ap_alt_soft_mode = 0;
    }
}

// Only the wheel requests and the ENGAGE variant differ between the panels. The lamp buttons'
// areas start at the same corners as the lamps in chain, so move both together.
template <u8& UpRequest, u8& DnRequest, bool Main>
constexpr auto panel_mouse() {
    return mouse_areas(
        area(162, 12, 32, 24, cursor::down, click::left, on_click<pitch_wheel<DnRequest, -1>>),
        area(162, 37, 32, 27, cursor::up, click::left, on_click<pitch_wheel<UpRequest, +1>>),
        area(60, 0, 34, 46, cursor::down, click::left, on_click<turn_knob<-1>>),
        area(94, 0, 28, 46, cursor::hand, click::left, on_click<centre_knob>),
        area(122, 0, 34, 46, cursor::up, click::left, on_click<turn_knob<+1>>),
        area(27, 18, 18, 14, cursor::hand, click::left, on_click<engage<Main>>),
        area(27, 48, 18, 14, cursor::hand, click::left, on_click<hdg_sel>),
        area(56, 78, 18, 14, cursor::hand, click::left, on_click<loc_vor>),
        area(85, 78, 18, 14, cursor::hand, click::left, on_click<glide>),
        area(147, 78, 18, 14, cursor::hand, click::left, on_click<altitude_hold>),
        area(178, 78, 18, 14, cursor::hand, click::left, on_click<altitude_soft>));
}
constinit auto mouse = panel_mouse<ap_wheel_up_request, ap_wheel_dn_request, true>();
constinit auto second_mouse = panel_mouse<ap2_wheel_up_request, ap2_wheel_dn_request, false>();

// ---- Pitch wheel -----------------------------------------------------------------------

struct Wheel {
    // References into the state block, so that roll can run the same code on either panel's
    // variables. The directions share one timer, but each has its own request.
    u8& up_request;
    u8& dn_request;
    u8& timer_running;
    u32& timer_end;
};

// One direction of the wheel's single timer: true while that direction's picture shows.
bool roll(const Wheel& w, u8& request, double tick) {
    // A click seen at tick 100 sets the end to 103: the picture shows at 100, 101 and 102, and the
    // request is cleared at 103. Another click in the same direction meanwhile does not extend it,
    // since the timer is already running.
    if (w.timer_running == 0 && request == 1) {
        w.timer_end = to_int<u32>(tick + wheel_ticks);
        w.timer_running = 1;
    }
    if (w.timer_running != 1 || request != 1) return false;
    if (static_cast<double>(w.timer_end) > tick) return true;
    request = 0;
    w.timer_running = 0;
    return false;
}

// A click rolls the wheel picture for three ticks; the rest picture shows otherwise.
void show_wheel(const Gauge& g, const Wheel& w, double tick) {
    // Both calls are made unconditionally, since roll also does the timekeeping that ends a
    // request.
    const bool up = roll(w, w.up_request, tick);
    const bool dn = roll(w, w.dn_request, tick);
    g.show(wheel_up, up);
    g.show(wheel_dn, dn);
    g.show(wheel_rest, !up && !dn);
}

// Separate requests and timers, so a click rolls the wheel only on the panel it was made on, while
// the pitch target it changes is common to both.
constexpr Wheel main_wheel{ap_wheel_up_request, ap_wheel_dn_request, ap_wheel_timer_running, ap_wheel_timer_end};
constexpr Wheel second_wheel{ap2_wheel_up_request, ap2_wheel_dn_request, ap2_wheel_timer_running,
                             ap2_wheel_timer_end};

void hide_lamps(const Gauge& g) {
    for (int p : {alt_hold_lamp, glide_lamp, loc_vor_lamp, hdg_sel_lamp, engage_lamp, alt_soft_lamp}) g.hide(p);
}

// ---- The control loop ------------------------------------------------------------------

struct Inputs {
    // One frame's snapshot of the host. Keys sent during the frame do not alter it, so their
    // effect is seen on the next one at the earliest. The host's flags stay doubles and are
    // compared with exactly 0 or 1: a reading that is neither satisfies neither test.
    double tick, vs, pitch, altitude, radio_feet;
    double bank_360, bank, ball, elevator;
    double lever_1, lever_2;
    double master, wing_leveler, nav_hold, heading_hold, altitude_hold, approach_hold, glideslope_hold;
    double go_around_inhibit, on_ground, gps_drives_nav, glideslope_needle;
    bool engaged() const { return master == 1.0; }
    bool airborne() const { return on_ground == 0.0; }
    bool lever_forward() const { return lever_1 >= go_around_lever || lever_2 >= go_around_lever; }
};

Inputs read_inputs() {
    Inputs in{};
    in.tick = host::read(hostvar::tick18);
    // Figures the loop computes with; one the host cannot give counts as level and still.
    in.vs = finite_or(host::read(hostvar::vertical_speed), 0.0) / vs_units_per_fpm;
    // The sign is turned so that nose up is positive, as pitch_hold and the wheel expect.
    in.pitch = -finite_or(host::read(hostvar::pitch_attitude), 0.0);
    in.altitude = finite_or(host::read(hostvar::altitude), 0.0);
    in.radio_feet = finite_or(host::read(hostvar::radio_altitude), 0.0) * feet_per_metre;
    // Bank and ball are kept as read. A NaN fails every range test made on them, so the loop keeps
    // its last bank angle and rudder_coordination sends nothing new for it.
    in.bank_360 = host::read(hostvar::bank_attitude_360);
    in.bank = host::read(hostvar::bank_attitude);
    in.ball = host::read(hostvar::turn_coordinator_ball);
    in.elevator = host::read(hostvar::elevator_position);
    in.lever_1 = host::read(hostvar::throttle_lever_1);
    in.lever_2 = host::read(hostvar::throttle_lever_2);
    in.master = host::read(hostvar::autopilot_master);
    in.wing_leveler = host::read(hostvar::autopilot_wing_leveler);
    in.nav_hold = host::read(hostvar::autopilot_nav_hold);
    in.heading_hold = host::read(hostvar::autopilot_heading_hold);
    in.altitude_hold = host::read(hostvar::autopilot_altitude_hold);
    in.approach_hold = host::read(hostvar::autopilot_approach_hold);
    in.glideslope_hold = host::read(hostvar::autopilot_glideslope_hold);
    in.go_around_inhibit = host::read(hostvar::autopilot_go_around_inhibit);
    in.on_ground = host::read(hostvar::on_ground);
    in.gps_drives_nav = host::read(hostvar::gps_drives_nav);
    in.glideslope_needle = finite_or(host::read(hostvar::glideslope_needle), 0.0);
    return in;
}

// Pitch error to vertical-speed gain (feet per minute per degree); a band's lower edge
// takes its gain.
double pitch_gain(double error) {
    // The bands go from the widest error down, so the first match wins: 1.2 degrees gives 1000,
    // and less than 0.1 gives 0, the dead band in which pitch_hold settles.
    const double e = error < 0 ? -error : error;
    if (e >= 1.5) return 1500;
    if (e >= 1.0) return 1000;
    if (e >= 0.5) return 500;
    if (e >= 0.1) return 100;
    return 0;
}

void pitch_hold(const Inputs& in) {
    // The correction is added to the present vertical speed, not to the last reference. With pitch
    // 3, target 4 and 200 ft/min, the error is -1, the gain 1000 and the new reference 1200
    // ft/min.
    const double error = in.pitch - ap_pitch_target;
    const double gain = pitch_gain(error);
    if (gain != 0) {
        ap_pitch_captured = 0;
        ap_vs_reference = to_int<i32>(in.vs - gain * error);
    } else if (ap_pitch_captured == 0) {
        // On entering the dead band the present vertical speed is latched once, and the same
        // figure is sent until the error grows again. Latching it every frame would let the
        // reference drift with the aircraft.
        ap_vs_reference = to_int<i32>(in.vs);
        ap_pitch_captured = 1;
    }
    ap_alt_target = to_int<i32>(in.altitude);
    // The host levels off at its altitude reference, so the reference is put out of reach in the
    // direction of flight: 60000 in a climb, 0 in a descent, the present altitude when level.
    const i32 ceiling = in.vs > 0 ? static_cast<i32>(climb_altitude_reference) : in.vs < 0 ? 0 : ap_alt_target;
    send_value(key::autopilot_altitude_reference_set, ceiling);
    send_value(key::autopilot_vs_reference_set, ap_vs_reference);
}

// ALTITUDE SOFT and HOLD: latch the altitude, level off at it, and stop sending once
// within the tolerance.
void altitude_mode(const Gauge& g, const Inputs& in, int lamp_position, double tolerance_ft) {
    g.show(lamp_position);
    // The capture state runs from 0 (nothing latched) through 1 (latched, reference being sent) to
    // 2 (within tolerance, nothing more sent).
    if (ap_alt_capture_state == 0) {
        ap_alt_target = to_int<i32>(in.altitude);
        ap_vs_reference = 0;
        send_value(key::autopilot_vs_reference_set, 0);
        ap_alt_capture_state = 1;
    }
    // Keeps the pitch target on the actual attitude, so that leaving the mode hands pitch_hold no
    // error to chase; clearing the captured flag makes it latch a new vertical speed.
    ap_pitch_target = in.pitch;
    ap_pitch_captured = 0;
    if (ap_alt_capture_state == 1) {
        send_value(key::autopilot_altitude_reference_set, ap_alt_target);
        const double off = in.altitude - ap_alt_target;
        if (off < tolerance_ft && off > -tolerance_ft) ap_alt_capture_state = 2;
    }
}

void vertical_mode(const Gauge& g, const Inputs& in) {
    // Runs on the first airborne frame after engaging and starts the pitch hold from the present
    // attitude and vertical speed. control_loop clears ap_pitch_mode when the master goes off, so
    // the next engagement comes through here again.
    if (in.engaged() && ap_pitch_mode == 0 && ap_ready == 1 && in.airborne() && ap_glide_mode == 0) {
        host::send_key_event(key::autopilot_altitude_hold_on);
        ap_vs_reference = to_int<i32>(in.vs);
        ap_pitch_target = in.pitch;
        ap_pitch_captured = 0;
        ap_pitch_mode = 1;
        ap_coordination_enabled = 1;
    }

    if (ap_pitch_mode == 1 && ap_alt_hold_mode == 0 && ap_alt_soft_mode == 0 && ap_glide_mode == 0 &&
        ap_ready == 1 && in.airborne()) {
        g.hide(alt_hold_lamp);
        g.hide(alt_soft_lamp);
        pitch_hold(in);
    } else if (ap_alt_soft_mode == 1 && ap_ready == 1) {
        altitude_mode(g, in, alt_soft_lamp, 1.5);
    } else if (ap_alt_hold_mode == 1 && ap_ready == 1) {
        altitude_mode(g, in, alt_hold_lamp, 0.5);
    }

    // SOFT re-latches every frame: only HOLD keeps its capture.
    if (ap_alt_hold_mode == 0) {
        g.hide(alt_hold_lamp);
        ap_alt_capture_state = 0;
    }
    if (ap_alt_soft_mode == 0) g.hide(alt_soft_lamp);
    // The host has the last word: with its altitude hold off neither lamp burns, whatever mode the
    // module is in.
    if (in.altitude_hold == 0.0) {
        g.hide(alt_hold_lamp);
        g.hide(alt_soft_lamp);
    }
}

// loc_vor_mode arms this later in the frame, so the work here starts on the following one. It
// lasts until both levers are back below the threshold; a lever with no reading keeps it armed.
void go_around(const Inputs& in) {
    if (ap_go_around != 1 || ap_ready != 1) return;
    if (!in.lever_forward()) {
        if (in.lever_1 < go_around_lever && in.lever_2 < go_around_lever) ap_go_around = 0;
        return;
    }
    if (in.wing_leveler == 1.0) host::send_key_event(key::autopilot_wing_leveler_off);
    if (in.nav_hold == 1.0) {
        host::send_key_event(key::autopilot_nav_hold_off);
        host::send_key_event(key::autopilot_nav_aux_off);
    }
    if (in.glideslope_hold == 1.0 || in.approach_hold == 1.0) host::send_key_event(key::autopilot_approach_off);
    ap_nav_mode = nav_off;
    // The heading hold is the one lateral hold kept: it flies the bug, as loc_vor_mode switched
    // HDG SEL on when it armed the go-around.
    if (in.heading_hold == 1.0) host::send_key_event(key::autopilot_heading_hold_on);
    ap_glide_mode = 0;
    if (in.vs < 2000) {
        // The target rises a little each frame while the climb is below 2000 ft/min: by 0.001
        // degrees below 2, by 0.01 from 2 to 7.5, by 0.001 again up to the cap of 10. From 2 to
        // 7.5 takes about 550 frames, so the rate follows the frame rate. vertical_mode flies the
        // target on the next frame, through pitch_hold.
        double& t = ap_pitch_target;
        if (t >= 10) t = 10;
        else if (t >= 7.5) t += 0.001;
        else if (t >= 2) t += 0.01;
        else t += 0.001;
    }
}

void loc_vor_mode(const Gauge& g, const Inputs& in) {
    if (!in.engaged() || ap_nav_mode == nav_off || ap_ready != 1) {
        g.hide(loc_vor_lamp);
        return;
    }
    g.show(loc_vor_lamp);
    // The mode is worked out anew each frame from what drives the nav radio, so tuning from a VOR
    // to a localizer changes it without a click.
    if (in.gps_drives_nav == 1.0) {
        host::send_key_event(key::autopilot_nav_hold_on);
        ap_nav_mode = nav_gps;
    } else if (nav1_is_localizer == 1 || nav1_has_glideslope == 1) {
        if (in.lever_forward() && in.go_around_inhibit == 0.0) {
            ap_go_around = 1;
            host::send_key_event(key::autopilot_nav_hold_off);
            host::send_key_event(key::autopilot_nav_aux_off);
            host::send_key_event(key::autopilot_approach_off);
            ap_nav_mode = nav_off;
            // The bug's heading takes over from the localizer for the go-around. ap_go_around also
            // keeps control_loop from clearing this mode while the host's heading hold is still
            // reported off.
            ap_hdg_sel_mode = 1;
            host::send_key_event(key::autopilot_heading_hold_on);
            host::send_key_event(key::autopilot_wing_leveler_off);
            ap_glide_mode = 0;
        } else {
            host::send_key_event(key::autopilot_nav_hold_off);
            host::send_key_event(key::autopilot_approach_hold_on);
            ap_nav_mode = nav_localizer;
        }
    } else {
        // A VOR is flown on the heading hold with the director's heading, so the host's own nav
        // hold must stay out of it.
        host::send_key_event(key::autopilot_nav_hold_off);
        ap_nav_mode = nav_vor;
    }
    if (ap_nav_mode == nav_vor && fd_vor_correcting == 1) {
        ap_hdg_sel_mode = 0;
        host::send_key_event(key::autopilot_heading_reference_set, fd_vor_heading);
        host::send_key_event(key::autopilot_heading_hold_on);
    }
}

// The reference the host takes: a negative one ending in 50 to 99 goes out as the next
// lower hundred.
i32 glide_reference_sent(i32 reference) {
    // Division truncates towards zero: -730 gives -7, lies above -750 and goes out unchanged,
    // while -760 gives -7 as well but goes out as -800. Exactly -750 also becomes -800, and
    // positive references pass unchanged.
    const i32 hundreds = reference / 100;
    return reference > 100 * hundreds - 50 ? reference : 100 * hundreds - 100;
}

void glide_mode(const Gauge& g, const Inputs& in) {
    if (!in.engaged() || ap_glide_mode != 1 || ap_ready != 1) {
        g.hide(glide_lamp);
        return;
    }
    g.show(glide_lamp);
    // Once the director has a glide state the altitude modes end, so that on later frames
    // altitude_mode no longer sends references against this one.
    if (fd_glide_state != 0) ap_alt_hold_mode = ap_alt_soft_mode = 0;
    const double command = finite_or(fd_glide_vs_command, 0.0) / vs_units_per_fpm;
    double wanted = command;
    // Above 500 ft an error of more than 20 ft/min is answered with 100 beyond the command:
    // commanded -700 while flying -650 asks for -800. From 500 down to just above 100 ft the
    // glideslope needle corrects the command instead, and at 100 ft or less the command is used
    // alone.
    if (in.radio_feet > 500) {
        if (in.vs > command + 20) wanted = command - 100;
        else if (in.vs < command - 20) wanted = command + 100;
    } else if (in.radio_feet > 100) {
        wanted = command - 10 * in.glideslope_needle;
    }
    ap_vs_reference = to_int<i32>(wanted);
    // A reference of 0 keeps the host from levelling off during the descent.
    send_value(key::autopilot_altitude_reference_set, 0);
    send_value(key::autopilot_vs_reference_set, glide_reference_sent(ap_vs_reference));

    if (in.on_ground == 1.0) {
        // Hold the nose down on the runway; the push stops at full deflection.
        const i32 now = to_int<i32>(in.elevator);
        // A position of 3000 or less is set to 3000, one of 5000 goes to 5100, and one at 16383
        // stays there.
        ap_ground_elevator = now <= ground_elevator_floor
                                 ? static_cast<i32>(ground_elevator_floor)
                                 : clamp_to<i32>(static_cast<long long>(now) + ground_elevator_step, -full_control,
                                                 full_control);
        send_value(key::elevator_set, ap_ground_elevator);
    }
}

// Bank to aileron offset, host units, for a knob setting's 5-degree band.
constexpr i32 aileron_offsets[] = {180, 200, 280, 310, 340, 370};

void set_aileron_bias() {
    // The clamp also guards the table index: 30 gives 29 / 5 = 5, the last entry, and 31 would run
    // past it. A setting of -15 gives 14 / 5 = 2, hence -280.
    ap_turn_knob_bank = clamp_to<i32>(ap_turn_knob_bank, -knob_max_bank, knob_max_bank);
    const i32 k = ap_turn_knob_bank;
    if (k == 0) return;  // the offset of the last setting stays
    const i32 magnitude = k < 0 ? -k : k;
    const i32 offset = aileron_offsets[(magnitude - 1) / knob_step];
    ap_aileron_bias = k < 0 ? -offset : offset;
}

void bank_hold(const Inputs& in) {
    if (ap_turn_knob_active != 1 || !in.engaged()) return;
    // All three are in the module's sense, right wing down positive, and a positive aileron
    // reduces that bank. control_loop must have refreshed the bank angle and the bias before this
    // runs.
    const i32 s = ap_bank_angle, k = ap_turn_knob_bank, o = ap_aileron_bias;
    i32 aileron;
    // The widest errors are tested first, and from 15 degrees off the offset is left out. With the
    // knob at 10 the offset is 200: wings level sends -5800, a bank of 8 sends -800, and exactly
    // 10 sends 170.
    if (s >= k + 15) aileron = 8000;
    else if (s <= k - 15) aileron = -8000;
    else if (s >= k + 10) aileron = o + 6000;
    else if (s <= k - 10) aileron = o - 6000;
    else if (s >= k + 5) aileron = o + 3000;
    else if (s <= k - 5) aileron = o - 3000;
    else if (s > k) aileron = o + 1000;
    else if (s < k) aileron = o - 1000;
    else aileron = o - 30;
    send_value(key::aileron_set, aileron);
}

i32 towards_zero(i32 r) {
    // A remainder smaller than a step becomes 0, so the rudder cannot swing past the centre: 250
    // goes to 150, 50, 0.
    if (r > -rudder_step && r < rudder_step) return 0;
    return r > 0 ? r - rudder_step : r + rudder_step;
}

void rudder_coordination(const Inputs& in) {
    ap_host_auto_coordination = host::evaluate("(A:AUTO COORDINATION,bool)");
    i32& r = ap_rudder_command;
    // State 1 means the law is at work, 2 that the rudder is being run back to centre, 0 that
    // nothing is left to do.
    if (ap_coordination_enabled == 1 && ap_host_auto_coordination != 1.0) {
        ap_coordination_state = 1;
        if (in.bank >= 5 || in.bank <= -5) {
            const double ball = in.ball;
            bool send = true;
            if (ball >= -20 && ball < -5) {
                // The limit is tested before the step, so a rudder at 5000 still goes to 5100.
                // Beyond it the command is held and sent again; only a ball further out than 20
                // may take it past 12000, to 12100.
                if (r <= 5000) r += rudder_step;
            } else if (ball < -20) {
                if (r <= 12000) r += rudder_step;
            } else if (ball > 5 && ball <= 20) {
                if (r >= -5000) r -= rudder_step;
            } else if (ball > 20) {
                if (r >= -12000) r -= rudder_step;
            } else if (ball >= -5 && ball <= 5) {
                r = towards_zero(r);
            } else {
                send = false;  // no ball from the host
            }
            if (send) send_value(key::rudder_set, r);
        } else if (in.bank > -5 && in.bank < 5) {
            ap_coordination_state = 2;
        }
    }
    // Stands outside the test above so that the run back to centre also finishes after the law is
    // disabled: control_loop sets state 2 when the master goes off.
    if (ap_coordination_state == 2) {
        r = towards_zero(r);
        send_value(key::rudder_set, r);
        if (r == 0) ap_coordination_state = 0;
    }
}

void control_loop(const Gauge& g) {
    const Inputs in = read_inputs();
    const bool ready = ap_ready == 1;

    // Must come before the lamp and the bug heading below, so that a heading hold dropped
    // elsewhere ends HDG SEL in the same frame.
    if (in.heading_hold == 0.0 && ap_go_around == 0) ap_hdg_sel_mode = 0;
    vertical_mode(g, in);
    // Without this the bug's heading would go out below and loc_vor_mode would send the director's
    // heading in the same frame.
    if (fd_vor_correcting == 1 && ap_nav_mode == nav_vor) ap_hdg_sel_mode = 0;

    if (in.engaged() && ap_hdg_sel_mode == 1 && ready) {
        g.show(hdg_sel_lamp);
        // Sent every frame, so turning the bug steers the aircraft at once.
        host::send_key_event(key::autopilot_heading_reference_set, hsi_heading_bug);
    } else {
        g.hide(hdg_sel_lamp);
    }

    go_around(in);
    loc_vor_mode(g, in);
    glide_mode(g, in);
    g.show(engage_lamp, in.engaged() && ready);

    // Not ready: the host's autopilot is let go of every frame.
    if (!ready) conditional_cancel(true);

    if (in.master == 0.0) {
        ap_pitch_mode = ap_alt_hold_mode = ap_alt_soft_mode = ap_hdg_sel_mode = ap_nav_mode = ap_glide_mode = 0;
        ap_turn_knob_active = 0;
        ap_turn_knob_bank = 0;
        // Runs before show_wheel, so a wheel click made with the master off is dropped and the
        // rest picture stays.
        ap_wheel_timer_running = ap_wheel_dn_request = ap_wheel_up_request = 0;
        if (ap_coordination_state == 1) ap_coordination_state = 2;
        conditional_cancel(false);
        hide_lamps(g);
        ap_coordination_enabled = 0;
    }

    // The module's bank: right wing down positive. A host bank off the 0..359 scale
    // leaves the last one.
    if (in.bank_360 >= 180 && in.bank_360 <= 359)
        ap_bank_angle = to_int<i32>(360 - in.bank_360);
    else if (in.bank_360 >= 0 && in.bank_360 < 180)
        ap_bank_angle = to_int<i32>(-in.bank_360);

    if (in.engaged() && ap_turn_knob_active == 0 && ready) {
        // The leveler holds the wings only when no host hold steers and the knob is inactive.
        // Either clear answer also returns the knob to its detent; readings that are neither 0 nor
        // 1 leave both as they are.
        const bool no_lateral_hold = in.heading_hold == 0.0 && in.nav_hold == 0.0 && in.approach_hold == 0.0;
        const bool lateral_hold = in.heading_hold == 1.0 || in.nav_hold == 1.0 || in.approach_hold == 1.0;
        if (no_lateral_hold) host::send_key_event(key::autopilot_wing_leveler_on);
        if (lateral_hold) host::send_key_event(key::autopilot_wing_leveler_off);
        if (no_lateral_hold || lateral_hold) ap_turn_knob_bank = 0;
    }

    // The clamped knob setting and its offset must be ready before bank_hold uses them, as must
    // the bank angle worked out above: a host bank of 350 becomes 10, one of 20 becomes -20.
    set_aileron_bias();
    bank_hold(in);
    show_wheel(g, main_wheel, in.tick);
    rudder_coordination(in);
}

// ---- The second panel ------------------------------------------------------------------

void second_panel(const Gauge& g) {
    // Reads the shared modes and sends the host nothing, so a mode chosen here is flown only while
    // ap_kt7m's loop runs. The lamps follow the same conditions as on the main panel.
    const bool is_engaged = engaged();
    const bool ready = ap_ready == 1;
    const bool altitude_hold = host_on(hostvar::autopilot_altitude_hold);
    g.show(engage_lamp, is_engaged && ready);
    g.show(hdg_sel_lamp, is_engaged && ap_hdg_sel_mode == 1 && ready);
    g.show(loc_vor_lamp, is_engaged && ap_nav_mode != nav_off && ready);
    g.show(glide_lamp, is_engaged && ap_glide_mode == 1 && ready);
    g.show(alt_hold_lamp, ap_alt_hold_mode == 1 && ready && altitude_hold);
    g.show(alt_soft_lamp, ap_alt_soft_mode == 1 && ready && altitude_hold);
    // Comes after the lamps are set, so that with the master off it overrides the altitude lamps,
    // whose conditions do not include engagement.
    if (host_off(hostvar::autopilot_master)) {
        hide_lamps(g);
        ap2_wheel_timer_running = ap2_wheel_up_request = ap2_wheel_dn_request = 0;
    }
    show_wheel(g, second_wheel, host::read(hostvar::tick18));
}

}  // namespace
// Both gauges use the one chain, but each update shows and hides elements through the Gauge it is
// handed.
KT7M_GAUGE(ap_kt7m, 216, chain, mouse, on_update<control_loop>)
KT7M_GAUGE(apseul_kt7m, 216, chain, second_mouse, on_update<second_panel>)
}  // namespace kt7m::gauges
