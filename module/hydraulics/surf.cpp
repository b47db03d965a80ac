// The elevator, aileron and rudder position indicators, with the elevator trim index.
// The three share one pattern: a needle at (54,54) over the surface's own scale, fed by
// the host's surface position times the dial's gain while the 26 V AC supply is on and
// the controls are not frozen.
#include "framework/drum.h"
#include "framework/gauge.h"
#include "hydraulics/flight_controls.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::flight_controls;

// The update handlers write these values and the drawing callbacks read them back, so drawing
// never queries the host itself. The trim index starts at 8.0, the same as trim_centre, so it
// reads neutral until the first update.
#define SURF_STATE(X)                      \
    X(f64, elevator_needle_value, 0.0)     \
    X(f64, aileron_needle_value, 0.0)      \
    X(f64, rudder_needle_value, 0.0)       \
    X(f64, trim_index_value, 8.0)
KT7M_STATE(surf_kt7m, SURF_STATE)

constexpr word surface_needle_bitmap = 0x4640;

template <std::size_t N>
constexpr ElementDecl surface_needle(ElementCallback value, NonlinearityEntry (&scale)[N]) {
    return needle(surface_needle_bitmap, 54, 54).pivot(6, 5).map(scale).value(value);
}

// The surface is a template argument, so each instance is a plain handler that on_update can take;
// S must therefore have static storage.
template <const Surface& S>
void follow(const Gauge&) {
    follow_surface(S);
}

constinit auto elev_mouse = mouse_areas(help(surface_help_id));
constinit auto ail_mouse = mouse_areas(help(surface_help_id));
constinit auto rud_mouse = mouse_areas(help(surface_help_id));

// ---- Elevator and trim index ----------------------------------------------------------

constinit NonlinearityEntry elevator_scale[] = {
    {73, 105, 30000}, {44, 108, 25000}, {18, 96, 20000},  {2, 72, 15000},    {2, 37, 10000},
    {20, 11, 5000},   {54, 0, 0},       {89, 12, -5000},  {106, 37, -10000}, {108, 54, -12000},
};
// The two gains differ because the scale is lopsided: a position of 16000 gives 30000 at 1.875 and
// 12000 at 0.75, the two ends of elevator_scale.
constexpr Surface elevator{&hostvar::elevator_position, 1.875, 0.75, &elevator_needle_value};

constexpr double trim_centre = 8.0, trim_per_step = 2000.0, trim_correction = 1.5, trim_corrected_top = 15.0;
constexpr char trim_correction_name[] = "TRIM_CORR";

double KT7M_CALL trim_index(Element*) { return trim_index_value; }

// The clamp limits equal the end entries of elevator_scale, so change both together.
constexpr auto elev_chain = make_chain(
    background(0x4660),
    drum_strip(0x4670, 0, 72, 59, 16, trim_index),
    surface_needle(clamped_needle<elevator_needle_value, -12000.0, 30000.0>, elevator_scale));

void update_elevator(const Gauge&) {
    follow_surface(elevator);
    // The trim index has no power condition: it is a mechanical pointer.
    double index = host::read(hostvar::elevator_trim_position) / trim_per_step + trim_centre;
    // With the correction on, a trim position of 4000 gives 4000 / 2000 + 8 = 10, then 11.5. A
    // position of 12000 gives 14, then 15.5, which is cut to 15. The cap applies only on this
    // path.
    if (host::get_named(trim_correction_name) == 1.0) {
        index += trim_correction;
        if (index > trim_corrected_top) index = trim_corrected_top;
    }
    refresh(trim_index_value, index);
}

// ---- Aileron ----------------------------------------------------------------------------

constinit NonlinearityEntry aileron_scale[] = {
    {38, 107, -22000}, {20, 98, -20000}, {2, 71, -15000}, {2, 37, -10000},  {20, 11, -5000}, {54, 0, 0},
    {89, 12, 5000},    {107, 38, 10000}, {107, 71, 15000}, {90, 97, 20000}, {73, 116, 22000},
};
// Equal gains suit a symmetric scale: 16000 * 1.375 = 22000, the last mark on either side.
constexpr Surface aileron{&hostvar::aileron_position, 1.375, 1.375, &aileron_needle_value};

constexpr auto ail_chain = make_chain(
    background(0x4650), surface_needle(clamped_needle<aileron_needle_value, -22000.0, 22000.0>, aileron_scale));

// ---- Rudder -----------------------------------------------------------------------------

constinit NonlinearityEntry rudder_scale[] = {
    {24, 101, -25000}, {4, 79, -20000}, {0, 54, -15000},  {7, 26, -10000},  {26, 6, -5000},  {54, 0, 0},
    {82, 6, 5000},     {101, 26, 10000}, {108, 54, 15000}, {104, 78, 20000}, {85, 100, 25000},
};
// Here 16000 * 1.5625 = 25000, again the end of the scale.
constexpr Surface rudder{&hostvar::rudder_position, 1.5625, 1.5625, &rudder_needle_value};

constexpr auto rud_chain = make_chain(
    background(0x4630), surface_needle(clamped_needle<rudder_needle_value, -25000.0, 25000.0>, rudder_scale));

}  // namespace
// The elevator needs its own handler because it also moves the trim index; the other two only
// follow their surface.
KT7M_GAUGE(surf_elev_kt7m, 121, elev_chain, elev_mouse, on_update<update_elevator>)
KT7M_GAUGE(surf_ail_kt7m, 121, ail_chain, ail_mouse, on_update<follow<aileron>>)
KT7M_GAUGE(surf_rud_kt7m, 121, rud_chain, rud_mouse, on_update<follow<rudder>>)
}  // namespace kt7m::gauges
