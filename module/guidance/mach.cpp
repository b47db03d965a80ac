// The Mach indicator: its needle follows the host's Mach number, rising by at most 0.010 a
// frame, and runs down to 0 while the host fails the instrument.
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/needle_motion.h"
#include "framework/state.h"

namespace kt7m::gauges {
namespace {

// Thousandths of Mach.
#define MACH_STATE(X)           \
    X(f64, mach_target, 0.0)    \
    X(f64, mach_shown, 0.0)
KT7M_STATE(mach_kt7m, MACH_STATE)

// ---- Element chain ---------------------------------------------------------------------

constinit NonlinearityEntry scale[] = {
    {93, 1, 0},     {127, 9, 300},  {176, 57, 400}, {175, 125, 500}, {126, 172, 600},
    {59, 173, 700}, {11, 124, 800}, {10, 57, 900},  {59, 8, 1000},
};

constexpr auto chain = make_chain(background(0x4400, 0x4003),
                                  needle(0x4380, 93, 90, 0x4003).pivot(29, 10).map(scale)
                                      .value(clamped_needle<mach_shown, 0.0, 1000.0>));

constinit auto mouse = mouse_areas();

// ---- Per frame -------------------------------------------------------------------------

constexpr Follow mach_motion{10, 10};

void update(const Gauge&) {
    const double raw = host::read(hostvar::mach_raw);
    mach_target = raw <= 3000 ? 0.0 : raw / 20 - 5;
    if (host::read_word(hostvar::mach_indicator_fail) == 1) {
        fall_to(mach_shown, 10, 0);
        return;
    }
    follow(mach_shown, mach_target, mach_motion);
}

}  // namespace

KT7M_GAUGE(mach_kt7m, 123, chain, mouse, on_update<update>)

}  // namespace kt7m::gauges
