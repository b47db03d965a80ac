// A small module with the real sound player, for the tests of the player through the host:
//
//   fx_tadg    loads the bank at its install event and releases it at its kill event, as
//              toggle_pan_tadg does.
//   fx_sound   on each update: plays fx_play_once once (then sets it back to -1), keeps
//              fx_keep_looping looping and stops fx_keep_stopped (every update, as the
//              cockpit's looping sounds are driven); when fx_volume_shift differs from
//              what it last applied, moves the first sixteen volumes by it from their
//              starting values and re-applies the table. A left click anywhere plays CLICK.
#include "framework/gauge.h"
#include "framework/module_frame.h"
#include "framework/state.h"
#include "sound/sound.h"

namespace kt7m::gauges {

namespace {

constexpr auto tadg_chain = make_chain(background(0x10));
constinit auto tadg_mouse = mouse_areas(help(0));
void tadg_install(const Gauge&, std::uintptr_t datum) { sound::load_bank(datum); }
void tadg_kill(const Gauge&) { sound::release_bank(); }
constexpr GaugeEvents tadg_events{tadg_install, nullptr, tadg_kill};

}  // namespace
KT7M_GAUGE(fx_tadg, 20, tadg_chain, tadg_mouse, on_events<tadg_events>)

namespace {

#define FX_SOUND_STATE(X)          \
    X(i16, fx_play_once, -1)       \
    X(i16, fx_keep_looping, -1)    \
    X(i16, fx_keep_stopped, -1)    \
    X(i16, fx_volume_shift, 0)     \
    X(i16, fx_volume_applied, 0)
KT7M_STATE(fx_sound, FX_SOUND_STATE)

bool is_sound(i16 v) { return v >= 0 && v < sound::sound_count; }
sound::Sound as_sound(i16 v) { return static_cast<sound::Sound>(v); }

constexpr auto sound_chain = make_chain(background(0x11));
void press() { sound::play(sound::Sound::CLICK); }
constinit auto sound_mouse =
    mouse_areas(help(0), area(0, 0, 20, 20, cursor::hand, click::left, on_click<press>));

void sound_update(const Gauge&) {
    if (is_sound(fx_play_once)) {
        sound::play(as_sound(fx_play_once));
        fx_play_once = -1;
    }
    if (is_sound(fx_keep_looping)) sound::loop(as_sound(fx_keep_looping));
    if (is_sound(fx_keep_stopped)) sound::stop(as_sound(fx_keep_stopped));
    if (fx_volume_shift != fx_volume_applied) {
        for (int i = 0; i < 16; ++i)
            sound::volume(static_cast<sound::Sound>(i)) =
                static_cast<i16>(sound::initial_volumes[i] + fx_volume_shift);
        sound::apply_volumes();
        fx_volume_applied = fx_volume_shift;
    }
}

}  // namespace
KT7M_GAUGE(fx_sound, 20, sound_chain, sound_mouse, on_update<sound_update>)

}  // namespace kt7m::gauges

#define FX_SOUND_GAUGE_ORDER(X) X(fx_tadg) X(fx_sound)
KT7M_LINKAGE(FX_SOUND_GAUGE_ORDER)
