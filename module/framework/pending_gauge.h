// A gauge whose systems are not built yet: its record, a background and an empty
// mouse-area list (with its host help identifier), and a callback that does nothing where
// the gauge will have one. A folder's pending_gauges.cpp lists these; building a gauge
// means deleting its line there and writing its unit.
#pragma once

#include "gauge.h"

namespace kt7m {
// Marks a callback that will carry the gauge's logic once it is built.
inline constexpr GaugeCallback not_built_yet = ignore_events;
}  // namespace kt7m

#define KT7M_PENDING_GAUGE_AS(id, registered_name, width_mm, callback, help_id, bitmap, bg_flags) \
    namespace {                                                                                   \
    constexpr auto id##_pending_chain = ::kt7m::make_chain(::kt7m::background(bitmap, bg_flags)); \
    constinit auto id##_pending_mouse = ::kt7m::mouse_areas(::kt7m::help(help_id));               \
    }                                                                                             \
    KT7M_GAUGE_AS(id, registered_name, width_mm, id##_pending_chain, id##_pending_mouse, callback)

#define KT7M_PENDING_GAUGE(id, width_mm, callback, help_id, bitmap, bg_flags) \
    KT7M_PENDING_GAUGE_AS(id, "dorvelin " #id, width_mm, callback, help_id, bitmap, bg_flags)
