// The selector of the second pedestal window (ADF 2 and COM 2), drawn as the top of the
// ADF 2 head: it mirrors that head's audio switch and thousands drum.
#include "framework/drum.h"
#include "panels/window_toggle.h"
#include "radios/adf_drum.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::panels;

constexpr int outline_position = 1;
constexpr int audio_down = 2;
constexpr int audio_up = 3;

constexpr auto chain = make_chain(
    background(0x2300, flags::text),
    outline_icon(0x2410, 11, 58),
    icon(0x2270, 63, 9),
    icon(0x2260, 63, 0).hidden(),
    moving_image(0x2400, 0, 66, 42, 0x4003).x_range(0, 0).y_range(0, 2)
        .value_x(drum::level).value_y(radios::adf2_thousands_drum));  // the ADF 2 head's own drum

constexpr WindowCommands radios2_window{service_toggle(window::pedestal_radios)};
constinit auto mouse = mouse_areas(tooltip("display/hide ADF2 & COM2"),
                                   selector_area(box(11, 58, 68, 89), on_click<send_commands<radios2_window>>));

void update(const Gauge& g) {
    show_outline(g, outline_position);
    g.show(audio_down, adf2_toggle_switch == 0);
    g.show(audio_up, adf2_toggle_switch == 1);
}

}  // namespace
KT7M_GAUGE(toggle_radios2, 79, chain, mouse, on_update<update>)
}  // namespace kt7m::gauges
