// The cabin sign switches: FASTEN BELTS / AFT DOOR OPEN ALLOWED and NO SMOKING. The cabin
// hears a chime ("HI" for the belts, "LO" for no smoking) while the battery holds a
// charge; leaving AFT DOOR OPEN ALLOWED for OFF is silent. The EMERG EXIT legends have no
// element.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/levers.h"
#include "sound/sound.h"

namespace kt7m::gauges {
namespace {

// fasten_belts_switch: 0 OFF, 1 FASTEN BELTS, 2 AFT DOOR OPEN ALLOWED.
#define CALLSIGNS_STATE(X)            \
    X(u8, fasten_belts_switch, 0)     \
    X(u8, no_smoking_switch, 0)
KT7M_STATE(callsigns, CALLSIGNS_STATE)

constexpr u8 aft_door_open_allowed = 2;

constexpr auto chain = make_chain(
    background(0x2840),
    icon(0x2760, 122, 46), icon(0x2740, 122, 46).hidden(),   // signs: OFF, FASTEN BELTS
    icon(0x2740, 160, 46), icon(0x2750, 160, 36).hidden(),   // NO SMOKING, OFF
    icon(0x2750, 122, 36).hidden());                         // signs: AFT DOOR OPEN ALLOWED

constexpr LeverPictures<3> signs_lever = {{1, 2, 5}};
constexpr LeverPictures<2> no_smoking_lever = {{4, 3}};

bool chimes() { return battery_charge > 0; }

// CLICK, then the chime, then the switch moves.
void move_sign(u8& sign, u8 to, sound::Sound chime, bool with_chime) {
    if (sign == to) return;
    sound::play(sound::Sound::CLICK);
    if (with_chime && chimes()) sound::play(chime);
    sign = to;
}

void aft_door() { move_sign(fasten_belts_switch, aft_door_open_allowed, sound::Sound::HI, false); }
void signs_off() {
    move_sign(fasten_belts_switch, 0, sound::Sound::HI, fasten_belts_switch != aft_door_open_allowed);
}
void fasten_belts() { move_sign(fasten_belts_switch, 1, sound::Sound::HI, true); }
void no_smoking_off() { move_sign(no_smoking_switch, 0, sound::Sound::LO, true); }
void no_smoking_on() { move_sign(no_smoking_switch, 1, sound::Sound::LO, true); }

constinit auto mouse = mouse_areas(
    area(111, 28, 32, 15, cursor::up, click::left, on_click<aft_door>),
    area(111, 43, 32, 15, cursor::down, click::left, on_click<signs_off>),
    area(111, 58, 32, 15, cursor::up, click::left, on_click<fasten_belts>),
    area(148, 29, 32, 21, cursor::hand, click::left, on_click<no_smoking_off>),
    area(148, 50, 32, 21, cursor::hand, click::left, on_click<no_smoking_on>));

// An unknown position shows OFF.
void update(const Gauge& g) {
    show_lever(g, signs_lever, fasten_belts_switch <= aft_door_open_allowed ? fasten_belts_switch : 0);
    show_lever(g, no_smoking_lever, no_smoking_switch == 1);
}

}  // namespace
KT7M_GAUGE(callsigns_kt7m, 183, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
