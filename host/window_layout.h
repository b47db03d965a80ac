// Where each gauge of a panel window sits, in window pixels: the window's size and, for
// every instance placed in it (panel.cfg order, which is drawing order), its rectangle and
// scale. No drawing library here: the renderer and the browser view both lay out with it.
//
// - A window is panel.cfg's size_mm in window pixels at scale 1; a window without a size
//   takes the bounding box of its gauges. `scale` multiplies everything.
// - A gauge is scaled from its background's pixel size (chain position 0) to its panel.cfg
//   width and height; with only a width, the height keeps the background's proportions;
//   with neither, the gauge's default width stands in. A gauge whose background picture is
//   missing keeps the placement's size with one gauge pixel per window pixel at scale 1
//   (its height, when not given, is its width).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "bitmaps.h"
#include "panel.h"
#include "panel_config.h"

namespace panelhost {

// The scales panelhost draws at; outside them a picture is uselessly small or huge.
inline constexpr double min_draw_scale = 0.1;
inline constexpr double max_draw_scale = 8.0;
// Bounds on a drawn picture, whatever panel.cfg asks for.
inline constexpr int max_image_side = 16384;
inline constexpr std::int64_t max_image_pixels = std::int64_t{64} << 20;

struct GaugeRect {
    Instance* instance = nullptr;
    double x = 0, y = 0, width = 0, height = 0;  // window pixels
    double scale_x = 1, scale_y = 1;             // window pixels per gauge pixel
    int gauge_width = 0, gauge_height = 0;       // gauge pixels: the background's size
    bool has_background = false;
};

struct WindowLayout {
    int width = 0, height = 0;  // window pixels
    double scale = 1;
    std::vector<GaugeRect> gauges;  // drawing order
};

// The instances of `window`: those placed from its section of the configuration, or, for
// instances placed by hand, those carrying its numeric identifier.
WindowLayout layout_window(Panel& panel, const PanelWindow& window, const BitmapSet& bitmaps, double scale);

// One gauge alone at `scale`: its background's size (or its default width when the
// background picture is missing).
GaugeRect layout_gauge(Instance& instance, const BitmapSet& bitmaps, double scale);

// The gauge under a point of the window: the topmost one, i.e. the last drawn whose
// rectangle holds the point, and the point in its gauge pixels.
struct Hit {
    Instance* instance = nullptr;
    int x = 0, y = 0;  // gauge pixels
};
std::optional<Hit> hit_test(const WindowLayout& window, double x, double y);

// Whether a picture of this size may be drawn (both sides positive and within the bounds).
bool drawable_size(int width, int height);

}  // namespace panelhost
