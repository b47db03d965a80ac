// The audio selector: four lever switches that route the host's audio (COM1, COM2, the
// marker beacons, NAV1) and the master volume knob of the cockpit's own sounds. The
// switches hold their own positions; every frame the host's audio flags are brought in
// line with them, one key event at a time while a flag differs.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/numeric.h"
#include "framework/selector.h"
#include "sound/sound.h"

namespace kt7m::gauges {
namespace {

#define RADIOS_SOUND_STATE(X)        \
    X(u8, com1_audio_switch, 1)      \
    X(u8, com2_audio_switch, 0)      \
    X(u8, marker_audio_switch, 1)    \
    X(u8, nav1_audio_switch, 0)      \
    X(i8, volume_knob_position, 0)
KT7M_STATE(radios_sound_kt7m, RADIOS_SOUND_STATE)

// ---- Element chain ---------------------------------------------------------------------

constexpr word lever_up = 0x2260;
constexpr word lever_down = 0x2270;

// Chain positions of each switch's down and up pictures.
constexpr int com1_down = 4, com1_up = 5, com2_down = 6, com2_up = 7, nav1_down = 8, nav1_up = 9,
              marker_down = 10, marker_up = 11;

// The knob's needle over its scale: -10 at the left stop, 0 at the top, 10 at the right.
constinit NonlinearityEntry volume_scale[] = {{82, 59, -10}, {102, 46, 0}, {121, 59, 10}};
constexpr i8 knob_min = -10, knob_max = 10;

constexpr auto chain = make_chain(
    background(0x2310, flags::overlay),
    icon(0x2360, 8, 81),                     // the selector picture
    icon(0x2370, 8, 81).hidden(),            // never shown: it keeps the later positions in place
    icon(0x2380, 0, 0, 0x4003),              // the legends
    icon(lever_down, 48, 16).hidden(), icon(lever_up, 48, 7),  // COM1
    icon(0x2350, 72, 16), icon(0x2340, 72, 7).hidden(),        // COM2
    icon(lever_down, 23, 54), icon(lever_up, 23, 44).hidden(), // NAV1
    icon(lever_down, 23, 16), icon(lever_up, 23, 7).hidden(),  // MARKER
    needle(0x2330, 101, 59).pivot(7, 7).map(volume_scale)
        .value(clamped_needle<volume_knob_position, knob_min, knob_max>));

// ---- Mouse areas -----------------------------------------------------------------------

// At least one COM switch stays up: the one left up does not come down.
void com1_off() {
    if (com2_audio_switch == 1) move_to(com1_audio_switch, 0);
}
void com2_off() {
    if (com1_audio_switch == 1) move_to(com2_audio_switch, 0);
}

// The knob moves the first sixteen sounds of the bank together, 1 dB a step; the GPWS
// and altitude-alert voices keep their own level.
constexpr int knob_sounds = 16;
constexpr int volume_step = 100;

void move_volumes(int step) {
    for (int i = 0; i < knob_sounds; ++i) {
        std::int16_t& v = sound::volume(static_cast<sound::Sound>(i));
        v = sat_add<std::int16_t>(v, step);
    }
    sound::apply_volumes();
}

void volume_down() {
    if (volume_knob_position < knob_min + 1) {
        volume_knob_position = knob_min;
        return;
    }
    --volume_knob_position;
    move_volumes(-volume_step);
}

void volume_up() {
    if (volume_knob_position < knob_max) {
        ++volume_knob_position;
        move_volumes(volume_step);
    } else {
        volume_knob_position = knob_max;
    }
}

constinit auto mouse = mouse_areas(
    area(14, 0, 25, 20, cursor::up, click::left, on_click<set_position<marker_audio_switch, 1>>),
    area(14, 20, 25, 20, cursor::down, click::left, on_click<set_position<marker_audio_switch, 0>>),
    area(39, 0, 25, 20, cursor::up, click::left, on_click<set_position<com1_audio_switch, 1>>),
    area(39, 20, 25, 20, cursor::down, click::left, on_click<com1_off>),
    area(64, 0, 25, 20, cursor::up, click::left, on_click<set_position<com2_audio_switch, 1>>),
    area(64, 20, 25, 20, cursor::down, click::left, on_click<com2_off>),
    area(14, 41, 25, 20, cursor::up, click::left, on_click<set_position<nav1_audio_switch, 1>>),
    area(14, 61, 25, 20, cursor::down, click::left, on_click<set_position<nav1_audio_switch, 0>>),
    area(82, 48, 20, 25, cursor::down, click::left_repeat, on_click<volume_down>),
    area(102, 48, 20, 25, cursor::up, click::left_repeat, on_click<volume_up>));

// ---- Per frame -------------------------------------------------------------------------

bool on(TokenRecord& flag) { return host::read(flag) == 1.0; }
bool off(TokenRecord& flag) { return host::read(flag) == 0.0; }

// A flag the host turns on or off only by toggling it.
void toggle_off(TokenRecord& flag, word toggle) {
    if (on(flag)) host::send_key_event(toggle, 0);
}
void toggle_on(TokenRecord& flag, word toggle) {
    if (off(flag)) host::send_key_event(toggle, 0);
}

void keep_nav1_audio() {
    if (nav1_audio_switch == 1) {
        if (dc_power_available == 1) {
            if (!on(hostvar::nav1_audio_on)) host::send_key_event(key::nav1_audio_set, 0);
        } else {
            toggle_off(hostvar::nav1_audio_on, key::nav1_audio_toggle);
        }
    } else {
        toggle_off(hostvar::nav1_audio_on, key::nav1_audio_toggle);
        toggle_off(hostvar::nav2_audio_on, key::nav2_audio_toggle);
    }
}

void keep_com_audio() {
    if (com1_audio_switch == 1 && com2_audio_switch == 1) {
        toggle_on(hostvar::com_receive_both, key::com_receive_both_toggle);
    } else if (com1_audio_switch == 1) {
        toggle_off(hostvar::com_receive_both, key::com_receive_both_toggle);
        if (!on(hostvar::com1_selected)) host::send_key_event(key::com1_select, 0);
    } else if (com2_audio_switch == 1) {
        toggle_off(hostvar::com_receive_both, key::com_receive_both_toggle);
        if (!on(hostvar::com2_selected)) host::send_key_event(key::com2_select, 0);
    }
}

void keep_marker_audio() {
    if (marker_audio_switch == 1 && pp41_powered == 1) {
        if (!on(hostvar::marker_audio_on)) host::send_key_event(key::marker_audio_set, 1);
    } else if (on(hostvar::marker_audio_on)) {
        host::send_key_event(key::marker_audio_set, 0);
    }
}

void update(const Gauge& g) {
    keep_nav1_audio();
    keep_com_audio();
    keep_marker_audio();

    g.show(com1_down, com1_audio_switch == 0);
    g.show(com1_up, com1_audio_switch == 1);
    g.show(com2_down, com2_audio_switch == 0);
    g.show(com2_up, com2_audio_switch == 1);
    g.show(nav1_down, nav1_audio_switch == 0);
    g.show(nav1_up, nav1_audio_switch == 1);
    g.show(marker_down, marker_audio_switch == 0);
    g.show(marker_up, marker_audio_switch == 1);
}

}  // namespace

KT7M_GAUGE(radios_sound_kt7m, 159, chain, mouse, on_update<update>)

}  // namespace kt7m::gauges
