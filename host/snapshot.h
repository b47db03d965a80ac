// Snapshots: PNG pictures of panel windows and gauges, for `panelhost --snapshot DIR`, the
// scenario command `snapshot WINDOW|GAUGE FILE` and the console. Builds everywhere; where
// the renderer is left out (no Cairo) every request says so.
//
// File names made from panel.cfg (a window's identifier and title) keep only letters,
// digits, '-' and '_', so nothing in the configuration steers where a file goes. In the
// console a snapshot is written only by a bare file name into the snapshot directory.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bitmaps.h"
#include "panel.h"
#include "panel_config.h"

namespace panelhost {

class Renderer;

// "MAIN_PANEL-Main_panel.png", "10030-Gear_indication.png": the window's identifier (or
// its section when it has none) and its title, sanitised.
std::string window_file_name(const PanelWindow& window);

// A bare file name a console may write: letters, digits, '.', '-' and '_', not starting
// with '.'; ".png" is added when it does not end so. Empty when the name is refused.
std::string bare_png_name(std::string_view name);

class Snapshots {
public:
    // `config` may be null (every gauge placed once: gauges only). The scale is held in
    // min_draw_scale..max_draw_scale.
    Snapshots(Panel& panel, const PanelConfig* config, BitmapSet bitmaps, double scale);
    ~Snapshots();
    Snapshots(const Snapshots&) = delete;
    Snapshots& operator=(const Snapshots&) = delete;

    static bool available();  // built with the renderer
    static const char* unavailable_reason();

    // Console mode: files are bare names (bare_png_name) inside `directory`.
    void bare_names_in(std::string directory);
    bool bare_names() const { return bare_; }

    // Whether `target` names something to draw: a window by its identifier (a number as
    // `open` takes it, or an identifier word such as MAIN_PANEL), else a placed gauge by its
    // own or registered name. Empty when it does, else the reason.
    std::string check(std::string_view target) const;
    // Checks the file name (console mode only refuses names). Empty when fine.
    std::string check_file(std::string_view file) const;
    // Draws the target and writes it; false with *error set when that failed.
    bool take(std::string_view target, std::string_view file, std::string* error);

    // One PNG per open window into `directory` (created when missing). Returns the files
    // written; a failure sets *error and stops.
    std::vector<std::string> write_open_windows(const std::string& directory, std::string* error);

    double scale() const { return scale_; }
    const BitmapSet& bitmaps() const { return bitmaps_; }

private:
    const PanelWindow* window(std::string_view target) const;
    Instance* gauge(std::string_view target) const;
    std::string path_for(std::string_view file) const;

    Panel& panel_;
    const PanelConfig* config_;
    BitmapSet bitmaps_;
    double scale_;
    bool bare_ = false;
    std::string directory_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace panelhost
