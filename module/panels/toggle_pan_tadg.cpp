// The selector of the TADG and battery switch panel (its two windows toggle together).
// Being the one gauge every cockpit layout carries, it also owns the sound bank: it loads
// it when it is installed and releases it when it is killed.
#include "hydraulics/pressure_loss.h"
#include "panels/window_toggle.h"
#include "sound/sound.h"

namespace kt7m::gauges {
namespace {
using namespace ::kt7m::panels;

constexpr auto chain = make_chain(outline(0x50));

constexpr WindowCommands tadg_panel{key_toggle(window::tadg), key_toggle(window::battery)};
constinit auto mouse = mouse_areas(tooltip("display/hide tadg & batt switch panel"),
                                   selector_area(box(0, 0, 70, 70), on_click<send_commands<tadg_panel>>));

// The install datum is the handle of the module whose resources hold the sounds.
void install(const Gauge&, std::uintptr_t datum) { sound::load_bank(datum); }

void update(const Gauge& g) {
    show_outline(g, 0);
    hydraulics::run_pressure_loss_effects();
}

void kill(const Gauge&) { sound::release_bank(); }

constexpr GaugeEvents events = {install, update, kill};

}  // namespace
KT7M_GAUGE(toggle_pan_tadg, 70, chain, mouse, on_events<events>)
}  // namespace kt7m::gauges
