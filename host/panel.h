// The panel: gauge instances in windows, the update loop and the mouse.
//
// Every instance gets its own copy of its gauge record and element chain (hidden bits and
// text buffers belong to the instance; the module's private state does not). Service
// event 2 goes to an instance when it is placed, 6 on every update, 12 when the panel is
// torn down. Every placed instance is updated and drawn every update, whether or not its
// window is open.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/host_formats.h"
#include "host_model.h"
#include "module_file.h"
#include "panel_config.h"
#include "sound_log.h"

namespace panelhost {

inline constexpr int updates_per_second = 18;

// What one element showed in the last drawing pass.
struct DrawnElement {
    bool drawn = false;        // hidden bit clear at that pass
    double values[3] = {};     // per axis: callback result, else the source's value
    bool has_value[3] = {};
    std::string text;          // string elements
    // Needles: the angle drawn (degrees, clockwise on screen, 0 along +x). It follows the
    // value at most max_degrees per update; the first pass after placing jumps to it.
    double angle = 0.0;
    bool angle_set = false;
};

class Instance {
public:
    const std::string& gauge_name() const { return name_; }
    kt7m::GaugeRecord& record() { return record_; }
    std::uint32_t window() const { return window_; }
    int x() const { return x_; }
    int y() const { return y_; }
    // The placement's width and height as panel.cfg gives them (either may be absent), and
    // the section of the window it sits in ("Window00"; empty when placed by hand).
    std::optional<int> placed_width() const { return placed_w_; }
    std::optional<int> placed_height() const { return placed_h_; }
    const std::string& section() const { return section_; }

    int size() const { return static_cast<int>(elements_.size()); }
    // The instance's element at chain position k (tree order), or null.
    kt7m::Element* element(int position);
    bool hidden(int position) const;
    // What the last drawing pass showed of position k (nothing is drawn before the first
    // pass). The pass asks only the elements that have a callback, a source or a text; the
    // others it only shows or not by their hidden bit, which nothing but the instance's own
    // gauge callback changes, and that runs only in an update, before its pass: so for them
    // the bit as it stands is what the last pass saw, read when asked for.
    const DrawnElement* drawn(int position) const;

private:
    friend class Panel;
    // An element the drawing pass asks for values, with what it needs to do that.
    struct Asked {
        kt7m::Element* element = nullptr;
        DrawnElement* drawn = nullptr;
        const std::vector<double>* angles = nullptr;  // needles: the unwrapped table
        std::uint8_t axes = 0;  // bit i: a source or a callback on axis i
        bool needle = false, string = false;  // the element's kind, which never changes
        // Needles: the value of the last pass and the angle it makes, so that a needle
        // whose value stands still and that has reached it costs nothing.
        std::uint64_t last_value_bits = 0;
        double target = 0.0;
        bool have_target = false;
    };
    std::string name_;
    kt7m::GaugeRecord record_{};
    // The instance's elements in tree order, in one block, each with room for a child list
    // of one: a gauge's walk down its chain stays in neighbouring memory. A list of more
    // children (the fan of the test gauge) has an allocation of its own.
    struct Node {
        kt7m::Element element;
        kt7m::Element* one_child[2];
    };
    std::vector<Node> elements_;
    std::vector<std::unique_ptr<kt7m::Element*[]>> child_lists_;
    std::vector<std::unique_ptr<char[]>> texts_;
    kt7m::Element* element_list_[2] = {nullptr, nullptr};
    mutable std::vector<DrawnElement> drawn_;
    std::vector<std::vector<double>> table_angles_;  // per position: a needle's unwrapped table
    std::vector<bool> passive_;         // per position: nothing to ask for
    // Drawing passes: the panel's count, and what it stood at when the instance was placed.
    const std::uint64_t* panel_passes_ = nullptr;
    std::uint64_t passes_at_placing_ = 0;
    std::uint32_t window_ = 0;
    int x_ = 0, y_ = 0;
    std::optional<int> placed_w_, placed_h_;
    std::string section_;
};

enum class MouseButton { left, right, over };

struct ClickResult {
    bool handled = false;  // an area took it
    int area_index = -1;   // index in the mouse-area list
    std::uint32_t area_flags = 0;
    int calls = 0;         // handler calls made
};

class Panel {
public:
    // The host model is bound to the service table for as long as the panel lives.
    Panel(ModuleFile& module, HostModel& host);
    ~Panel();  // event 12 to every instance, in reverse order of placing
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // Places an instance of the gauge (own or registered name) and sends it event 2.
    // Returns null when the module has no such gauge.
    Instance* place(std::string_view gauge, std::uint32_t window = 0, int x = 0, int y = 0);
    // Places every gauge of the configuration that names this module; windows marked
    // visible start open. Returns the placements it could not make, as error lines.
    std::vector<PanelConfigError> place_all(const PanelConfig& config, std::string_view module_name = "kt7mpnl1");

    Instance* find(std::string_view gauge);  // first instance
    const std::vector<std::unique_ptr<Instance>>& instances() const { return instances_; }

    // One update: event 6 to every instance in placing order, the host processes queued
    // key events and moves its models (the engines) by 1/18 s, the drawing pass asks every shown element for its values, and last
    // tick18 advances by one and elapsed_seconds and sim_time_seconds by 1/18.
    void update();
    void run(int updates);
    std::uint64_t updates_done() const { return updates_; }

    // What the module sent during the last update (for traces), and a hook called after
    // every update.
    const EventLog& last_update() const { return last_update_; }
    // The sound calls the module made during the last update (recording device only).
    const std::vector<SoundCall>& last_sounds() const { return last_sounds_; }
    void set_observer(std::function<void(Panel&)> after_update) { observer_ = std::move(after_update); }

    // Mouse on an instance, in gauge pixels. The first type-2 area in list order whose box
    // holds the point and whose flags answer the button gets the call; no update runs. A
    // left click on an area with flags 0x20200000 held for `hold` updates calls the
    // handler before each of those updates (repeats carry the repeat bit); any other area
    // is called once and then the updates run. The host processes the key events a
    // handler sent right after the call. A click that finds no area still lets `hold`
    // updates pass.
    ClickResult click(Instance& instance, int x, int y, MouseButton button = MouseButton::left, int hold = 0);

    // A left button pressed and held in real time (the browser's mouse): the handler is
    // called at once, and when its area repeats (0x20200000) again with the repeat bit
    // before every later update until release(). Held across N updates that makes N
    // calls, as `hold N` does. Another press replaces a held one.
    ClickResult press(Instance& instance, int x, int y);
    // The area a click of that button at the point would reach, or null.
    const kt7m::MouseArea* area_at(Instance& instance, int x, int y, MouseButton button) const;
    void release() { held_.reset(); }
    bool holding() const { return held_.has_value(); }

    ModuleFile& module() { return module_; }
    HostModel& host() { return host_; }

private:
    // A clock variable counted in updates since someone else last set it.
    struct Clock {
        double base = 0.0;
        std::uint64_t count = 0;
        double last = 0.0;  // what we stored, to notice a value set by someone else
        bool running = false;
    };
    struct Held {
        Instance* instance;
        const kt7m::MouseArea* area;
        int x, y;
        bool first_update = true;  // the update right after the press gets no repeat
    };
    const kt7m::MouseArea* find_area(Instance& instance, int x, int y, kt7m::word button_flag, int& index) const;
    void call_handler(const kt7m::MouseArea& area, int x, int y, kt7m::word flags, ClickResult& result);
    void draw();
    void ask(kt7m::Element* e, DrawnElement& d, int axis) const;
    void advance(Clock& clock, std::uint32_t token);
    ModuleFile& module_;
    HostModel& host_;
    std::vector<std::unique_ptr<Instance>> instances_;
    // What the drawing pass asks, for every instance in placing order and each in chain
    // order, in one list: the pass runs through neighbouring memory.
    std::vector<Instance::Asked> asked_;
    std::uint64_t updates_ = 0;
    std::uint64_t passes_ = 0;  // drawing passes made
    Clock elapsed_clock_;
    Clock sim_clock_;
    EventLog last_update_;
    std::vector<SoundCall> last_sounds_;
    std::function<void(Panel&)> observer_;
    std::optional<Held> held_;
};

}  // namespace panelhost
