// The two EPR indicators: the needle, the reference bug set by two arrow buttons, and the
// three-drum counter that reads the reference. One design, a data set per engine. The
// needle lags a frame: it moves toward the EPR read at the end of the previous frame.
// The anti-skid logic reads what the needle shows.
#include "framework/aircraft_state.h"
#include "framework/drum.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/meters.h"
#include "framework/needle_motion.h"

namespace kt7m::gauges {
namespace {

// Private state of one indicator: the reference bug (EPR x 100), the EPR read last
// frame, and a target digit and a displayed position for each reference drum.
#define EPR_STATE(X, eng)                 \
    X(f64, eng##_epr_reference, 200.0)    \
    X(f64, eng##_epr_target, 0.0)         \
    X(u8, eng##_epr_hundreds_digit, 0)    \
    X(u8, eng##_epr_tens_digit, 0)        \
    X(u8, eng##_epr_units_digit, 0)       \
    X(f64, eng##_epr_hundreds_drum, 0.0)  \
    X(f64, eng##_epr_tens_drum, 0.0)      \
    X(f64, eng##_epr_units_drum, 0.0)
#define EPR1_STATE(X) EPR_STATE(X, eng1)
#define EPR2_STATE(X) EPR_STATE(X, eng2)
KT7M_STATE(epr1_kt7m, EPR1_STATE)
KT7M_STATE(epr2_kt7m, EPR2_STATE)

enum DrumIndex { hundreds, tens, units, drum_count };

struct Epr {
    const char* turbine;  // the host's EPR ratio of this engine
    f64* display;
    f64* reference;
    f64* target;
    u8* digit[drum_count];
    f64* drum[drum_count];
    word handled;         // what the arrow handlers report to the host
};

#define EPR_SET(eng, turbine, handled)                                                         \
    Epr{turbine, &eng##_epr_display, &eng##_epr_reference, &eng##_epr_target,                  \
        {&eng##_epr_hundreds_digit, &eng##_epr_tens_digit, &eng##_epr_units_digit},            \
        {&eng##_epr_hundreds_drum, &eng##_epr_tens_drum, &eng##_epr_units_drum}, handled}

// The right-hand indicator's arrows tell the host they took the click; the left's do not.
constexpr Epr epr1 = EPR_SET(eng1, "Turbine_EPR_1", 0);
constexpr Epr epr2 = EPR_SET(eng2, "Turbine_EPR_2", 1);

inline constexpr double reference_min = 100, reference_max = 250;
inline constexpr double display_max = 250;
inline constexpr Follow epr_motion{20, 20};

// ---- Element chain ---------------------------------------------------------------------

constinit NonlinearityEntry reference_scale[] = {{53, 102, 100}, {103, 52, 250}};
// The dial starts at 1.0: below it the needle rests on the stop.
constinit NonlinearityEntry epr_scale[] = {
    {53, 102, 0}, {53, 102, 100}, {3, 52, 150}, {53, 2, 200}, {103, 52, 250},
};

// Every drum reads the same 0..9 strip; the hundreds drum, which only stands on 1 or 2,
// rolls by the four-position rule.
constexpr word strip = 0x5060;
constexpr std::int32_t drum_x[drum_count] = {58, 71, 84};
constexpr int drum_rule[drum_count] = {drum::four, drum::ten, drum::ten};
constexpr std::int32_t drum_y = 61;

template <const Epr& E, int D>
constexpr ElementDecl reference_drum() {
    return drum_strip(strip, strip + 1, drum_x[D], drum_y, drum::ten,
                      drum::rolling<*E.drum[D], *E.digit[D], drum_rule[D]>);
}

// Chain order: the dial, the drums from the right, the bug, the needle.
template <const Epr& E>
constexpr auto epr_chain() {
    return make_chain(
        background(0x5030),
        reference_drum<E, units>(), reference_drum<E, tens>(), reference_drum<E, hundreds>(),
        needle(0x5050, 53, 52).pivot(-40, 6).map(reference_scale)
            .value(clamped_needle<*E.reference, reference_min, reference_max>),
        needle(0x5040, 53, 52).pivot(-9, 3).map(epr_scale).value(clamped_needle<*E.display, 0.0, display_max>));
}

// ---- Mouse areas -----------------------------------------------------------------------

// Held, the arrows run the bug a hundredth of EPR per repetition, to the end of its scale.
template <const Epr& E, int Step>
word KT7M_CALL set_reference(MousePoint*, word) {
    *E.reference += Step;
    clamp_in_place(*E.reference, reference_min, reference_max);
    return E.handled;
}

template <const Epr& E>
constexpr auto epr_mouse() {
    return mouse_areas(area(85, 83, 12, 25, cursor::down, click::left_repeat, set_reference<E, -1>),
                       area(97, 83, 12, 25, cursor::up, click::left_repeat, set_reference<E, +1>));
}

constinit auto epr1_mouse = epr_mouse<epr1>();
constinit auto epr2_mouse = epr_mouse<epr2>();

// ---- Per frame -------------------------------------------------------------------------

constexpr u8 drum_digit(long long d) { return static_cast<u8>(drum::clamp_target(d, drum::ten)); }

template <const Epr& E>
void epr_update(const Gauge&) {
    const double reference = *E.reference;
    const long long h = to_int<long long>(reference / 100);
    const long long t = to_int<long long>((reference - 100.0 * h) / 10);
    *E.digit[hundreds] = drum_digit(h);
    *E.digit[tens] = drum_digit(t);
    *E.digit[units] = drum_digit(to_int<long long>(reference - (100.0 * h + 10.0 * t)));

    if (ac_engine_instruments_powered == 1)
        follow(*E.display, *E.target, epr_motion);
    else
        fall_to(*E.display, epr_motion.step, 0.0);

    take_reading(*E.target, host::get_named(E.turbine) * 100.0);
}

}  // namespace

KT7M_GAUGE(epr1_kt7m, 109, epr_chain<epr1>(), epr1_mouse, on_update<epr_update<epr1>>)
KT7M_GAUGE(epr2_kt7m, 109, epr_chain<epr2>(), epr2_mouse, on_update<epr_update<epr2>>)

}  // namespace kt7m::gauges
