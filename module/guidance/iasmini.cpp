// The first officer's airspeed indicator: the captain's dial, needles, bugs and buttons,
// showing what ias_kt7m computes. It has no logic of its own.
#include "framework/gauge.h"
#include "framework/needle_motion.h"
#include "guidance/airspeed.h"

namespace kt7m::gauges {
namespace {

constexpr auto chain = make_chain(airspeed::face(), airspeed::speed_needle(needle_value<ias_display>),
                                  airspeed::barber_pole_needle(needle_value<barber_pole_display>),
                                  airspeed::bug_needle(0x4003, needle_value<speed_bug_1>),
                                  airspeed::bug_needle(0x4083, needle_value<speed_bug_2>));

constinit auto mouse = mouse_areas(airspeed::bug1_down_area, airspeed::bug1_up_area, airspeed::bug2_down_area,
                                   airspeed::bug2_up_area, airspeed::landing_area, airspeed::takeoff_area);

}  // namespace

KT7M_GAUGE(iasmini_kt7m, 206, chain, mouse, ignore_events)

}  // namespace kt7m::gauges
