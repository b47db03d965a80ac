// Guarded switches and TEST push-button latches, shared by every panel that has them.
//
// A guarded switch is a two-way switch under a hinged guard. The guard closes only over
// the switch at its normal position (NORM., ON): a click on either half of a closed guard
// opens it, silently, and only then can the switch move. Closing the guard plays
// "CACHEMETAL", a switch that moves plays "CLICK".
//
//     constexpr GuardedSwitch drive{&lh_alt_drive_switch, &lh_alt_drive_guard, 1, 0};
//     constexpr GuardedPictures drive_pictures{1, 3, 4, 5};
//     area(37, 21, 35, 41, cursor::hand, click::left, on_click<guarded_normal_side<drive>>),
//     area(37, 62, 35, 41, cursor::down, click::left, on_click<guarded_away_side<drive>>),
//     ...
//     show_guarded(g, drive, drive_pictures);
//
// A TEST push-button latch holds 1 from the press until its own reset (the switch that
// clears that lamp) returns it to 0; the warning panel may mark it 2, acknowledged.
#pragma once

#include "elements.h"
#include "host_formats.h"
#include "sound/sound.h"

namespace kt7m {

struct GuardedSwitch {
    u8* position;
    u8* guard;   // 0 closed, 1 open
    u8 normal;   // the position the guard closes over
    u8 away;     // the position the other half of the switch moves it to
};

inline bool guard_open(const GuardedSwitch& s) { return *s.guard != 0; }
inline bool at_normal(const GuardedSwitch& s) { return *s.position == s.normal; }

// The half of the switch toward its normal position. A closed guard opens; an open guard
// closes over a switch already at its normal position; otherwise the switch returns there.
inline void guarded_toward_normal(const GuardedSwitch& s) {
    if (!guard_open(s)) {
        *s.guard = 1;
    } else if (at_normal(s)) {
        *s.guard = 0;
        sound::play(sound::Sound::CACHEMETAL);
    } else {
        *s.position = s.normal;
        sound::play(sound::Sound::CLICK);
    }
}

// The other half. A closed guard opens; with the guard open the switch leaves its normal
// position; a switch already away stays where it is.
inline void guarded_toward_away(const GuardedSwitch& s) {
    if (!guard_open(s)) {
        *s.guard = 1;
    } else if (at_normal(s)) {
        *s.position = s.away;
        sound::play(sound::Sound::CLICK);
    }
}

// Handlers for the two halves, for on_click<>.
template <const GuardedSwitch& S>
void guarded_normal_side() { guarded_toward_normal(S); }
template <const GuardedSwitch& S>
void guarded_away_side() { guarded_toward_away(S); }

// The chain positions of the pictures of one guarded switch; -1 where the panel has no
// such picture.
struct GuardedPictures {
    int closed;      // the switch at its normal position under the closed guard
    int guard;       // the raised guard
    int at_normal;   // the switch at its normal position, guard raised
    int away;        // the switch away from its normal position
};

// At normal with the guard closed only the closed-guard picture shows; at normal with the
// guard open, the raised guard and the switch; away, the raised guard and the switch away
// (whatever the guard says: the guard cannot lie over a switch that is not at normal).
inline void show_guarded(const Gauge& g, const GuardedSwitch& s, const GuardedPictures& p) {
    const bool normal = at_normal(s);
    const bool closed = normal && !guard_open(s);
    g.show(p.closed, closed);
    g.show(p.guard, !closed);
    g.show(p.at_normal, normal && !closed);
    g.show(p.away, !normal);
}

// ---- Guarded switches held in one variable --------------------------------------------
//
// Some panels keep a guarded switch and its guard in a single variable: 0 the switch away
// from its normal position (the guard cannot be down over it), 1 at normal with the guard
// raised, 2 at normal under the closed guard. The switch's upper half steps toward 2, the
// lower half toward 0, one step a click:
//
//     area(9, 219, 43, 39, cursor::up, click::left, on_click<guarded_code_up<green_left_shutoff_switch>>),
//     area(9, 258, 43, 39, cursor::down, click::left, on_click<guarded_code_down<green_left_shutoff_switch>>),
//     ...
//     show_guarded_code(g, green_left_shutoff_switch, {7, 8, 11, 12});
//
// A value above 2 reads as the closed guard: that is where any unknown value comes to rest.
namespace guarded_code {
inline constexpr u8 away = 0;
inline constexpr u8 raised = 1;
inline constexpr u8 closed = 2;
}  // namespace guarded_code

// Upper half: the switch comes back to normal with "CLICK", then the guard closes over it
// with "CACHEMETAL"; under a closed guard nothing moves.
inline void guarded_code_step_up(u8& code) {
    if (code == guarded_code::away) {
        code = guarded_code::raised;
        sound::play(sound::Sound::CLICK);
    } else if (code == guarded_code::raised) {
        code = guarded_code::closed;
        sound::play(sound::Sound::CACHEMETAL);
    }
}

// Lower half: a closed guard lifts, silently; then the switch leaves normal with "CLICK".
inline void guarded_code_step_down(u8& code) {
    if (code >= guarded_code::closed) {
        code = guarded_code::raised;
    } else if (code == guarded_code::raised) {
        code = guarded_code::away;
        sound::play(sound::Sound::CLICK);
    }
}

template <u8& Code>
void guarded_code_up() { guarded_code_step_up(Code); }
template <u8& Code>
void guarded_code_down() { guarded_code_step_down(Code); }

// The chain positions of the pictures of such a switch.
struct GuardedCodePictures {
    int lever_away;     // the switch away from normal (guard raised)
    int lever_normal;   // the switch at normal, guard raised
    int guard_raised;
    int guard_closed;   // over the switch at normal: no lever picture shows with it
};

inline void show_guarded_code(const Gauge& g, u8 code, const GuardedCodePictures& p) {
    const bool closed = code >= guarded_code::closed;
    g.show(p.guard_closed, closed);
    g.show(p.guard_raised, !closed);
    g.show(p.lever_normal, code == guarded_code::raised);
    g.show(p.lever_away, code == guarded_code::away);
}

// ---- TEST push-button latches ----------------------------------------------------------

namespace latch {
inline constexpr u8 released = 0;
inline constexpr u8 testing = 1;
inline constexpr u8 acknowledged = 2;
}  // namespace latch

inline void press_test(u8& test_latch) { test_latch = latch::testing; }
inline void reset_test(u8& test_latch) { test_latch = latch::released; }
inline bool test_pressed(u8 test_latch) { return test_latch == latch::testing; }

// Handler for a TEST button, for on_click<>.
template <u8& Latch>
void press_test_button() { press_test(Latch); }

// A TEST button that releases on a second press: latched goes back to released, and so
// does a latch the warning panel has acknowledged.
inline void toggle_test(u8& test_latch) {
    test_latch = test_latch == latch::released ? latch::testing : latch::released;
}
template <u8& Latch>
void toggle_test_button() { toggle_test(Latch); }

}  // namespace kt7m
