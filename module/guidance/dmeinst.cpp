// The stand-alone DME indicator: the distance of DME 1 or DME 2 on three drums, behind a
// shutter while its receiver gives none. Its drums are the HSI's DME drums.
#include "framework/aircraft_state.h"
#include "framework/drum.h"
#include "framework/gauge.h"
#include "framework/host_services.h"
#include "framework/host_variables.h"
#include "guidance/flags.h"
#include "guidance/dme_drums.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::guidance;

#define DMEINST_STATE(X)           \
    X(u8, dmeinst_selector, 1)     \
    X(u8, dmeinst_no_distance, 0)
KT7M_STATE(dmeinst_kt7m, DMEINST_STATE)


// ---- Element chain ---------------------------------------------------------------------

enum Pos { units = 1, tens, hundreds, shutter, miles_legend, dme2_legend };

constexpr auto chain = make_chain(
    background(0x5010),
    drum_strip(0x4960, 0, 65, 24, drum::ten, dme_units_shown),
    drum_strip(0x4970, 0, 51, 24, drum::ten, dme_tens_shown),
    drum_strip(0x4970, 0, 37, 24, drum::ten, dme_hundreds_shown),
    icon(0x4980, 37, 32).hidden(),
    icon(0x5000, 76, 34),
    icon(0x5020, 76, 34).hidden());

// ---- Mouse areas -----------------------------------------------------------------------

void select_source() { dmeinst_selector = dmeinst_selector == 1 ? 2 : 1; }

constinit auto mouse = mouse_areas(area(7, 11, 124, 52, cursor::hand, click::left, on_click<select_source>));

// ---- Per frame -------------------------------------------------------------------------

void update(const Gauge& g) {
    // The shutter shows what the previous frame found.
    g.show(shutter, on(dmeinst_no_distance));
    const bool dme2 = dmeinst_selector == 2;
    g.show(dme2_legend, dme2);
    g.show(miles_legend, !dme2);
    const double d = host::read(dme2 ? hostvar::dme2_distance : hostvar::dme1_distance);
    const bool supplied = on(dme2 ? radio_bus_2_powered : radio_bus_1_powered) && on(tadg_running);
    const bool reading = supplied && is_distance(d);
    dmeinst_no_distance = reading ? 0 : 1;
    if (on(ac_phase_a_powered) && on(tadg_running)) set_dme_drums(reading ? d : 0.0);
}

}  // namespace
KT7M_GAUGE(dmeinst_kt7m, 136, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
