// The lighting switch panel: six knobs, of which MAIN INST. LTS and OVERHEAD LIGHTS
// switch the panel lighting on and off. The night overlay runs the sequence.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "panels/lighting.h"

namespace kt7m::gauges {
namespace {
namespace lights = ::kt7m::panels::lights;

constexpr int left_off = 1, left_red = 2, right_off = 3, right_red = 4;

constexpr auto chain = make_chain(
    background(0x880),
    icon(0x860, 38, 81).hidden(), icon(0x870, 38, 81).hidden(),
    icon(0x860, 138, 81).hidden(), icon(0x870, 138, 81).hidden());

// Both knobs turn together. No sound.
void knob() { upper_light_level = upper_light_level == lights::off ? lights::on_unlit : lights::switching_off; }

constinit auto mouse = mouse_areas(area(38, 81, 48, 46, cursor::hand, click::left, on_click<knob>),
                                   area(138, 81, 48, 46, cursor::hand, click::left, on_click<knob>));

// While switching off (1 or 2) the knobs keep the picture they had.
void update(const Gauge& g) {
    if (upper_light_level >= lights::on_unlit || upper_light_level == lights::off) {
        const bool red = upper_light_level >= lights::on_unlit;
        g.show(left_off, !red);
        g.show(right_off, !red);
        g.show(left_red, red);
        g.show(right_red, red);
    }
}

}  // namespace
KT7M_GAUGE(sw_uplight_kt7m, 324, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
