// The standby horizon: its own sphere on the TADG and both AC phases, its failure flag,
// and the aircraft symbol moved by the knob below it (-10 to 10).
#include "framework/aircraft_state.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "framework/meters.h"
#include "framework/needle_motion.h"
#include "guidance/attitude_display.h"
#include "guidance/flags.h"
#include "guidance/flight_director.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::guidance;

// Shows the host's bank and pitch through two stored angles, which run_axis works on each frame
// from the supply and the fresh reading. The update first places the symbol, then sets the failure
// flag, then runs both axes on the same supply result. The chain's callbacks read the stored
// values, so a click moves the symbol once update has turned the knob count into a position.
#define HORIZ_SEC_STATE(X)                   \
    X(i32, stby_symbol_knob, 0)              \
    X(f64, stby_symbol_position, 10.0)       \
    X(f64, stby_bank_display, 0.0)           \
    X(f64, stby_pitch_display, 0.0)          \
    X(u8, stby_bank_toppled, 0)              \
    X(u8, stby_pitch_toppled, 0)
KT7M_STATE(horiz_sec_kt7m, HORIZ_SEC_STATE)

enum Pos { face = 0, sphere, bank_pointer, aircraft, failure_flag, knob_day, index_day, knob_night, index_night };

// Seen from the knob's centre at 300, 301, the value 10 lies straight left and -10 straight up,
// with 0 between them, so the whole travel is a quarter turn.
constinit NonlinearityEntry index_table[] = {{242, 301, 10}, {258, 261, 0}, {300, 243, -10}};

// The middle of the symbol's 0 to 2 range across, so it moves up and down without going sideways.
double fixed_axis() { return 1.0; }

constexpr ElementDecl knob_index(word bitmap) {
    return needle(bitmap, 300, 301).pivot(-39, 6).map(index_table).limit(6)
        .value(clamped_needle<stby_symbol_knob, -10, 10>);
}

constexpr auto chain = make_chain(
    background(0x3920),
    sprite(0x3930, 53, 56).value(clamped_needle<stby_pitch_display, -43.0, 43.0>, 1).scale(1, 2.0)
        .value(needle_value<stby_bank_display>, 2).scale(2, -1.0).texture_scale(0.5f, 0.5f),
    sprite(0x3940, 53, 56).value(needle_value<stby_bank_display>, 2).scale(2, -1.0).texture_scale(1.0f, 1.0f),
    moving_image(0x3950, 0, 53, 136).x_range(0.0, 2.0).y_range(0.0, 20.0)
        .value_x(element_value<fixed_axis>).value_y(needle_value<stby_symbol_position>),
    icon(0x3960, 269, 96).hidden(),
    icon(0x3970, 241, 243),
    knob_index(0x3980),
    icon(0x4710, 241, 243).hidden(),
    knob_index(0x4720).hidden());
static_assert(chain.size() == index_night + 1);

// The down side raises the count and the up side lowers it, each stopping at its own end.
void knob_down() { if (stby_symbol_knob < 10) ++stby_symbol_knob; }
void knob_up() { if (stby_symbol_knob > -10) --stby_symbol_knob; }

constinit auto mouse = mouse_areas(area(260, 243, 40, 101, cursor::down, click::left, on_click<knob_down>),
                                   area(300, 243, 40, 101, cursor::up, click::left, on_click<knob_up>));

void update(const Gauge& g) {
    // Moves the count onto the symbol's range: -10 gives 0, 0 gives 10 and 10 gives 20. The clamp
    // holds a count written from outside beyond the knob's travel.
    double position = static_cast<double>(stby_symbol_knob) + 10.0;
    stby_symbol_position = clamp_in_place(position, 0.0, 20.0);

    const bool supplied = on(ac_phase_a_powered) && on(ac_phase_c_powered) && on(tadg_running);
    const bool failed =
        host::read_word(hostvar::attitude_failure_a) == 1 || host::read_word(hostvar::attitude_failure_b) == 1;
    // Either failure word raises the flag without reaching the axes, which are given just the
    // supply result.
    g.show(failure_flag, failed || !supplied);

    // Each axis has its own display and toppled flag, so bank and pitch can be in different
    // states.
    run_axis<stby_bank_topple, stby_bank_erect>({stby_bank_display, stby_bank_toppled}, supplied,
                                                host::read(hostvar::bank_attitude));
    run_axis<pitch_topple, pitch_erect>({stby_pitch_display, stby_pitch_toppled}, supplied,
                                        host::read(hostvar::pitch_attitude));

    show_day_night(g, fd_night_images(), knob_day, index_day, knob_night, index_night);
}

}  // namespace
KT7M_GAUGE(horiz_sec_kt7m, 340, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
