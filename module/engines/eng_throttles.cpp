// The throttle quadrant: two throttle handles, each with its thrust-reverser lever. The
// host's throttles hold the positions; a click on a notch sends the host the setting and
// the pictures follow the host's axes.
//
// With an engine 1 fire warning the left handle follows the right engine's axis (the crew
// flies on engine 2); once the extinguisher has been fired and the warning has gone the
// left handle stands at idle for good.
#include "engines/engine_controls.h"
#include "framework/aircraft_state.h"
#include "framework/drum.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/numeric.h"

namespace kt7m::gauges {
namespace {

#define ENG_THROTTLES_STATE(X) \
    X(u32, lh_lever_display, 164) \
    X(u32, rh_lever_display, 164)
KT7M_STATE(eng_throttles_kt7m, ENG_THROTTLES_STATE)

constexpr double idle_display = 164.0;

template <const u32& Display>
double KT7M_CALL lever_y(Element*) { return static_cast<double>(Display); }

// A lever picture: x 1.0 over no horizontal travel, y the side's display value.
constexpr ElementDecl lever(word bitmap, std::int32_t x, std::int32_t y, ElementCallback y_value) {
    return moving_image(bitmap, 0, x, y).x_range(0.0, 0.0).y_range(0.0, idle_display)
        .value_x(drum::level).value_y(y_value);
}

constexpr int lh_reverser_stowed = 1, rh_reverser_stowed = 2;
constexpr int lh_reverser_pulled = 3, rh_reverser_pulled = 4;

constexpr auto chain = make_chain(
    background(0x1670),
    lever(0x1680, 14, 8, lever_y<lh_lever_display>),           // left reverser stowed
    lever(0x1700, 71, 8, lever_y<rh_lever_display>),           // right reverser stowed
    lever(0x1710, 10, 0, lever_y<lh_lever_display>).hidden(),  // left reverser pulled
    lever(0x1720, 67, 0, lever_y<rh_lever_display>).hidden(),  // right reverser pulled
    lever(0x1730, 0, 28, lever_y<lh_lever_display>),           // left throttle handle
    lever(0x1740, 64, 28, lever_y<rh_lever_display>));         // right throttle handle

// ---- Mouse areas -----------------------------------------------------------------------

template <word Key, word Value>
void throttle_key() { host::send_key_event(Key, Value); }

constexpr word notch_w = 51, notch_h = 19;

// One throttle's column, from full at the top to idle at the bottom: the notches between
// set 90 % down to 10 % of the host's full travel.
#define THROTTLE_COLUMN(x, full, set, cut)                                                       \
    area(x, 59, notch_w, notch_h, cursor::up, click::left, on_click<throttle_key<full, 0>>),    \
    area(x, 78, notch_w, notch_h, cursor::hand, click::left, on_click<throttle_key<set, 14746>>), \
    area(x, 97, notch_w, notch_h, cursor::hand, click::left, on_click<throttle_key<set, 13107>>), \
    area(x, 117, notch_w, notch_h, cursor::hand, click::left, on_click<throttle_key<set, 11469>>), \
    area(x, 135, notch_w, notch_h, cursor::hand, click::left, on_click<throttle_key<set, 9830>>), \
    area(x, 154, notch_w, notch_h, cursor::hand, click::left, on_click<throttle_key<set, 8192>>), \
    area(x, 173, notch_w, notch_h, cursor::hand, click::left, on_click<throttle_key<set, 6554>>), \
    area(x, 192, notch_w, notch_h, cursor::hand, click::left, on_click<throttle_key<set, 4915>>), \
    area(x, 211, notch_w, notch_h, cursor::hand, click::left, on_click<throttle_key<set, 3277>>), \
    area(x, 230, notch_w, notch_h, cursor::hand, click::left, on_click<throttle_key<set, 1638>>), \
    area(x, 249, notch_w, notch_h, cursor::down, click::left, on_click<throttle_key<cut, 0>>)

constinit auto mouse = mouse_areas(
    THROTTLE_COLUMN(0, key::throttle1_full, key::throttle1_set, key::throttle1_cut),
    THROTTLE_COLUMN(59, key::throttle2_full, key::throttle2_set, key::throttle2_cut));

#undef THROTTLE_COLUMN

// ---- Per frame -------------------------------------------------------------------------

// Forward and reverse both take the picture away from its idle value, by a hundredth of
// the axis.
u32 display_of(double axis, bool reversed) {
    return to_int<u32>(reversed ? idle_display - axis / 100.0 : idle_display + axis / 100.0);
}

void update(const Gauge& g) {
    const double axis_1 = host_value(hostvar::throttle_axis_1);
    const double axis_2 = host_value(hostvar::throttle_axis_2);

    g.show(lh_reverser_pulled, axis_1 < 0.0);
    g.show(lh_reverser_stowed, !(axis_1 < 0.0));
    g.show(rh_reverser_pulled, axis_2 < 0.0);
    g.show(rh_reverser_stowed, !(axis_2 < 0.0));

    if (eng1_fire_warning == 0 && eng1_extinguisher_fired == 1) {
        lh_lever_display = static_cast<u32>(idle_display);
    } else {
        const double a = eng1_fire_warning == 1 ? axis_2 : axis_1;
        lh_lever_display = display_of(a, axis_1 < 0.0);
    }
    rh_lever_display = display_of(axis_2, axis_2 < 0.0);
}

}  // namespace
KT7M_GAUGE(eng_throttles_kt7m, 110, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
