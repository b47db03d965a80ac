// Overhead panel pieces that are pictures only: the AIL and ELEV OFF/ON legends, three
// pieces of the upper panel frame and the COCKPIT VOICE RECORDER panel. No callback, no
// mouse area.
#include "framework/gauge.h"

namespace kt7m::gauges {
namespace {
constexpr auto up2_vibr_chain = make_chain(background(0x2880));
constexpr auto up3_light1_chain = make_chain(background(0x3440));
constexpr auto up3_light2_chain = make_chain(background(0x3450));
constexpr auto up3_light3_chain = make_chain(background(0x3460));
constexpr auto cvoicerec_chain = make_chain(background(0x3560));

constinit auto up2_vibr_mouse = mouse_areas();
constinit auto up3_light1_mouse = mouse_areas();
constinit auto up3_light2_mouse = mouse_areas();
constinit auto up3_light3_mouse = mouse_areas();
constinit auto cvoicerec_mouse = mouse_areas();
}  // namespace

KT7M_GAUGE(up2_vibr_kt7m, 72, up2_vibr_chain, up2_vibr_mouse, no_callback)
KT7M_GAUGE(up3_light1_kt7m, 93, up3_light1_chain, up3_light1_mouse, no_callback)
KT7M_GAUGE(up3_light2_kt7m, 6, up3_light2_chain, up3_light2_mouse, no_callback)
KT7M_GAUGE(up3_light3_kt7m, 19, up3_light3_chain, up3_light3_mouse, no_callback)
KT7M_GAUGE(cvoicerec_kt7m, 170, cvoicerec_chain, cvoicerec_mouse, no_callback)
}  // namespace kt7m::gauges
