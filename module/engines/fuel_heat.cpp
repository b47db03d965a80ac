// FUEL HEATERS L.H. / R.H.: a heater switch per side (AUTO, centre, and HOT and COLD,
// both spring-loaded back to the centre), the HIGH TEMP and LOW TEMP lamps and their TEST
// buttons. The switches move only their own pictures: no heater is modelled, the lamps
// watch the fuel temperatures the engine instruments compute.
//
// A switch value is 0 centre, 100 AUTO, 1..12 while HOT is held and -1..-12 while COLD is
// held; a held position keeps being pushed while the button stays down, and returns one
// step a frame once it is let go.
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "sound/sound.h"

namespace kt7m::gauges {
namespace {

#define FUEL_HEAT_STATE(X)             \
    X(i8, lh_fuel_heater_switch, 0)    \
    X(i8, rh_fuel_heater_switch, 0)
KT7M_STATE(fuel_heat, FUEL_HEAT_STATE)

namespace heater {
inline constexpr i8 centre = 0, automatic = 100;
inline constexpr i8 first_push = 10;  // where a click from centre or AUTO puts HOT (or COLD)
inline constexpr i8 push = 2;         // what each repeat of a held click adds
}  // namespace heater

constexpr float high_temp_c = 53.0f;
constexpr float low_temp_c = 3.0f;

struct HeaterSide {
    i8* heater_switch;
    const f32* temperature;
    u8* high_temp_test;
    u8* low_temp_test;
    int switch_pictures;  // AUTO, centre, COLD, HOT
    int low_temp_lamp;
    int high_temp_lamp;
};

constexpr HeaterSide lh_side{
    .heater_switch = &lh_fuel_heater_switch,
    .temperature = &lh_fuel_temperature,
    .high_temp_test = &lh_fuel_high_temp_test,
    .low_temp_test = &lh_fuel_low_temp_test,
    .switch_pictures = 1,
    .low_temp_lamp = 9,
    .high_temp_lamp = 10,
};
constexpr HeaterSide rh_side{
    .heater_switch = &rh_fuel_heater_switch,
    .temperature = &rh_fuel_temperature,
    .high_temp_test = &rh_fuel_high_temp_test,
    .low_temp_test = &rh_fuel_low_temp_test,
    .switch_pictures = 5,
    .low_temp_lamp = 11,
    .high_temp_lamp = 12,
};

constexpr auto chain = make_chain(
    background(0x3500),
    icon(0x3230, 70, 50).hidden(),  // left AUTO
    icon(0x3210, 70, 44),           // left centre
    icon(0x3370, 62, 35).hidden(),  // left COLD
    icon(0x3380, 73, 35).hidden(),  // left HOT
    icon(0x3230, 211, 50).hidden(), // right AUTO
    icon(0x3210, 211, 44),          // right centre
    icon(0x3370, 203, 35).hidden(), // right COLD
    icon(0x3380, 214, 35).hidden(), // right HOT
    icon(0x1200, 92, 116, flags::lamp).hidden(),   // left LOW TEMP
    icon(0x1200, 44, 116, flags::lamp).hidden(),   // left HIGH TEMP
    icon(0x1200, 231, 116, flags::lamp).hidden(),  // right LOW TEMP
    icon(0x1200, 183, 116, flags::lamp).hidden()); // right HIGH TEMP

// HOT (Direction 1) or COLD (-1): a click from centre or AUTO throws the switch there; the
// repeats of a held click keep it there against its spring.
template <const HeaterSide& S, int Direction>
void hold_away() {
    i8& v = *S.heater_switch;
    if (v == heater::centre || v == heater::automatic) {
        sound::play(sound::Sound::CLICK);
        v = static_cast<i8>(Direction * heater::first_push);
    } else if (Direction * v >= 1 && Direction * v <= heater::first_push) {
        v = static_cast<i8>(v + Direction * heater::push);
    }
}

template <const HeaterSide& S, i8 Position>
void set_heater() {
    if (*S.heater_switch == Position) return;
    sound::play(sound::Sound::CLICK);
    *S.heater_switch = Position;
}

template <u8& Latch>
void toggle_test() { Latch = Latch == 0 ? 1 : 0; }

template <const HeaterSide& S>
constexpr auto heater_areas(word hot_x, word cold_x, word centre_x) {
    return std::array{
        area(hot_x, 14, 37, 26, cursor::up, click::left_repeat, on_click<hold_away<S, 1>>),
        area(cold_x, 14, 37, 26, cursor::down, click::left_repeat, on_click<hold_away<S, -1>>),
        area(centre_x, 40, 37, 23, cursor::hand, click::left, on_click<set_heater<S, heater::centre>>),
        area(centre_x, 63, 37, 26, cursor::up, click::left, on_click<set_heater<S, heater::automatic>>),
    };
}
constexpr auto lh_areas = heater_areas<lh_side>(75, 38, 57);
constexpr auto rh_areas = heater_areas<rh_side>(216, 179, 198);

constinit auto mouse = mouse_areas(
    lh_areas[0], lh_areas[1], lh_areas[2], lh_areas[3],
    rh_areas[0], rh_areas[1], rh_areas[2], rh_areas[3],
    area(35, 141, 33, 33, cursor::hand, click::left, on_click<toggle_test<lh_fuel_high_temp_test>>),
    area(84, 141, 33, 33, cursor::hand, click::left, on_click<toggle_test<lh_fuel_low_temp_test>>),
    area(174, 141, 33, 33, cursor::hand, click::left, on_click<toggle_test<rh_fuel_high_temp_test>>),
    area(223, 141, 33, 33, cursor::hand, click::left, on_click<toggle_test<rh_fuel_low_temp_test>>));

int heater_picture(i8 v) {
    if (v == heater::automatic) return 0;
    if (v == heater::centre) return 1;
    return v < 0 ? 2 : 3;
}

void run_side(const Gauge& g, const HeaterSide& s, bool powered) {
    i8& v = *s.heater_switch;
    if (v != heater::centre && v != heater::automatic) v = static_cast<i8>(v > 0 ? v - 1 : v + 1);
    g.show_one_of(s.switch_pictures, 4, heater_picture(v));

    // A temperature that is not a number lights neither lamp.
    const float t = *s.temperature;
    g.show(s.high_temp_lamp, powered && (t >= high_temp_c || *s.high_temp_test != 0));
    g.show(s.low_temp_lamp, powered && (t <= low_temp_c || *s.low_temp_test != 0));
}

void update(const Gauge& g) {
    const bool powered = essential_bus_powered == 1;
    run_side(g, lh_side, powered);
    run_side(g, rh_side, powered);
}

}  // namespace
KT7M_GAUGE(fuel_heat_kt7m, 289, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
