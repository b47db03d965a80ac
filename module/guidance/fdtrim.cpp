// The flight director TRIM knob: the pitch reference in whole degrees, -23 to 23, centred
// by a click on the knob itself. The knob shows no value.
#include "framework/gauge.h"
#include "guidance/flight_director.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::guidance;

enum Pos { face_day = 0, legend_day, face_night, legend_night };
constexpr double trim_limit = 23.0;

constexpr auto chain = make_chain(background(0x3900), icon(0x3910, 0, 0), icon(0x4830, 0, 0).hidden(),
                                  icon(0x3910, 0, 0).hidden());

// A reference written from outside off its range (or not a number) comes back onto it.
void trim_down() {
    const double t = fd_pitch_trim - 1.0;
    fd_pitch_trim = t > -trim_limit ? (t < trim_limit ? t : trim_limit) : -trim_limit;
}
void trim_up() {
    const double t = fd_pitch_trim + 1.0;
    fd_pitch_trim = t < trim_limit ? (t > -trim_limit ? t : -trim_limit) : trim_limit;
}
void trim_centre() { fd_pitch_trim = 0.0; }

constinit auto mouse = mouse_areas(area(0, 0, 29, 37, cursor::down, click::left_repeat, on_click<trim_down>),
                                   area(29, 0, 29, 37, cursor::hand, click::left, on_click<trim_centre>),
                                   area(58, 0, 29, 37, cursor::up, click::left_repeat, on_click<trim_up>));

void update(const Gauge& g) {
    show_day_night(g, fd_night_images(), face_day, legend_day, face_night, legend_night);
}

}  // namespace
KT7M_GAUGE(fdtrim_kt7m, 90, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
