#include "panel.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>

#include "element_geometry.h"
#include "tokens.h"

namespace panelhost {
namespace {

// Bounds on what a module's data can make us walk: a chain longer or deeper than this,
// a mouse-area list without its end entry, a text buffer claiming more room.
constexpr std::size_t max_elements = 64;
constexpr int max_depth = 64;
constexpr int max_mouse_entries = 256;
constexpr kt7m::word max_text_capacity = 4096;

kt7m::word button_flag(MouseButton button) {
    switch (button) {
        case MouseButton::left: return kt7m::click::left;
        case MouseButton::right: return kt7m::click::right;
        case MouseButton::over: return kt7m::click::over;
    }
    return kt7m::click::left;
}

// "kt7mpnl1", "KT7MPNL1.gau" and "..\\gauges\\kt7mpnl1" all name one module.
std::string module_key(std::string_view name) {
    if (auto p = name.find_last_of("/\\"); p != std::string_view::npos) name.remove_prefix(p + 1);
    std::string s(name);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (s.size() > 4 && s.ends_with(".gau")) s.resize(s.size() - 4);
    return s;
}

}  // namespace

// ---- Instance ------------------------------------------------------------------------------

kt7m::Element* Instance::element(int position) {
    if (position < 0 || position >= size()) return nullptr;
    return &elements_[static_cast<std::size_t>(position)].element;
}

bool Instance::hidden(int position) const {
    if (position < 0 || position >= size()) return false;
    return (elements_[static_cast<std::size_t>(position)].element.header.flags & kt7m::hidden_bit) != 0;
}

const DrawnElement* Instance::drawn(int position) const {
    if (position < 0 || position >= static_cast<int>(drawn_.size())) return nullptr;
    const auto k = static_cast<std::size_t>(position);
    DrawnElement& d = drawn_[k];
    if (passive_[k]) d.drawn = *panel_passes_ > passes_at_placing_ && (elements_[k].element.header.flags & kt7m::hidden_bit) == 0;
    return &d;
}

// ---- Panel ---------------------------------------------------------------------------------

Panel::Panel(ModuleFile& module, HostModel& host) : module_(module), host_(host) {
    bind_services(&host_);
    last_update_.keys.reserve(HostModel::update_key_capacity);
    last_update_.windows.reserve(HostModel::update_window_capacity);
}

Panel::~Panel() {
    for (auto it = instances_.rbegin(); it != instances_.rend(); ++it) {
        Instance& inst = **it;
        if (inst.record_.callback) inst.record_.callback(&inst.record_, kt7m::service::kill, 0);
    }
    bind_services(nullptr);
}

Instance* Panel::place(std::string_view gauge, std::uint32_t window, int x, int y) {
    kt7m::GaugeRecord* source = module_.gauge(gauge);
    if (!source) return nullptr;

    auto owned = std::make_unique<Instance>();
    Instance& inst = *owned;
    inst.name_ = std::string(ModuleFile::own_name(*source));
    inst.record_ = *source;
    inst.window_ = window;
    inst.panel_passes_ = &passes_;
    inst.passes_at_placing_ = passes_;
    inst.x_ = x;
    inst.y_ = y;

    // The instance's own copy of the tree: every element (only the bytes its kind has),
    // child lists of the same shape, each element pointing back at the record copy and
    // each text element writing into a buffer of the instance. The tree is counted first,
    // under the same bounds, so that the copy fills one block.
    auto count = [](auto& self, const kt7m::Element* src, int depth, std::size_t& made) -> bool {
        if (!src || made >= max_elements || depth > max_depth) return false;
        ++made;
        if (kt7m::Element* const* kids = src->header.children)
            for (std::size_t i = 0; i < max_elements && kids[i]; ++i)
                if (!self(self, kids[i], depth + 1, made)) break;
        return true;
    };
    std::size_t total = 0;
    if (source->element_list && source->element_list[0]) count(count, source->element_list[0], 0, total);
    inst.elements_.resize(total);
    std::size_t made = 0;
    auto copy = [&inst, &made](auto& self, const kt7m::Element* src, int depth) -> kt7m::Element* {
        if (!src || made >= inst.elements_.size() || depth > max_depth) return nullptr;
        Instance::Node& node = inst.elements_[made++];
        kt7m::Element* element = &node.element;
        std::memcpy(static_cast<void*>(element), src, kt7m::element_size(src->header.kind));
        element->header.gauge = &inst.record_;
        element->header.children = nullptr;
        if (element->header.kind == kt7m::ElementKind::string) {
            kt7m::StringTail& s = element->tail.string;
            s.text_capacity = std::min(s.text_capacity, max_text_capacity);
            inst.texts_.push_back(std::make_unique<char[]>(std::max<kt7m::word>(s.text_capacity, 1)));
            s.text = inst.texts_.back().get();
        }
        if (kt7m::Element* const* kids = src->header.children) {
            std::size_t n = 0;
            while (n < max_elements && kids[n]) ++n;
            kt7m::Element** out = node.one_child;
            if (n > 1) {
                inst.child_lists_.push_back(std::make_unique<kt7m::Element*[]>(n + 1));
                out = inst.child_lists_.back().get();
            }
            element->header.children = out;
            std::size_t listed = 0;
            for (std::size_t i = 0; i < n; ++i) {
                kt7m::Element* child = self(self, kids[i], depth + 1);
                if (!child) break;  // out of room: the list ends here
                out[listed++] = child;
            }
            out[listed] = nullptr;
        }
        return element;
    };
    inst.element_list_[0] = nullptr;
    if (source->element_list && source->element_list[0])
        inst.element_list_[0] = copy(copy, source->element_list[0], 0);
    inst.element_list_[1] = nullptr;
    inst.record_.element_list = inst.element_list_;

    // Everything the drawing pass writes is sized now, so that updates do not allocate,
    // and the pass gets the list of the elements it has to ask.
    inst.drawn_.resize(inst.elements_.size());
    inst.table_angles_.resize(inst.elements_.size());
    inst.passive_.assign(inst.elements_.size(), true);
    std::vector<Instance::Asked> asked;
    for (std::size_t k = 0; k < inst.elements_.size(); ++k) {
        const kt7m::Element& e = inst.elements_[k].element;
        if (e.header.kind == kt7m::ElementKind::string) inst.drawn_[k].text.reserve(e.tail.string.text_capacity);
        if (e.header.kind == kt7m::ElementKind::needle)
            inst.table_angles_[k] = table_angles(e.tail.needle, e.header.x, e.header.y);
        Instance::Asked entry;
        entry.element = &inst.elements_[k].element;
        entry.drawn = &inst.drawn_[k];  // neither list changes size after this
        entry.angles = &inst.table_angles_[k];
        for (int i = 0; i < 3; ++i)
            if (e.header.sources[i] != 0 || e.header.callbacks[i]) entry.axes |= static_cast<std::uint8_t>(1u << i);
        // A needle with nothing to ask still turns to where value 0 puts it.
        const bool asks = entry.axes != 0 || e.header.kind == kt7m::ElementKind::string ||
                          e.header.kind == kt7m::ElementKind::needle;
        if (!asks) continue;
        inst.passive_[k] = false;
        entry.needle = e.header.kind == kt7m::ElementKind::needle;
        entry.string = e.header.kind == kt7m::ElementKind::string;
        asked.push_back(entry);
    }

    instances_.push_back(std::move(owned));
    asked_.insert(asked_.end(), asked.begin(), asked.end());
    // The install datum is the module handle on the simulator; here there is none to give.
    if (inst.record_.callback) inst.record_.callback(&inst.record_, kt7m::service::install, 0);
    host_.process();
    return &inst;
}

std::vector<PanelConfigError> Panel::place_all(const PanelConfig& config, std::string_view module_name) {
    std::vector<PanelConfigError> errors;
    const std::string wanted = module_key(module_name);
    for (const PanelWindow& w : config.windows) {
        if (w.ident != 0) host_.set_window(w.ident, w.visible);
        for (const GaugePlacement& g : w.gauges) {
            if (module_key(g.module) != wanted) continue;  // another module's gauge
            Instance* inst = place(g.gauge, w.ident, g.x, g.y);
            if (!inst) {
                errors.push_back({g.line, "module " + std::string(module_name) + " has no gauge named \"" +
                                              g.gauge + "\" (" + w.section + ")"});
                continue;
            }
            inst->placed_w_ = g.w;
            inst->placed_h_ = g.h;
            inst->section_ = w.section;
        }
    }
    return errors;
}

Instance* Panel::find(std::string_view gauge) {
    for (auto& inst : instances_) {
        if (inst->name_ == gauge || (inst->record_.name && gauge == inst->record_.name)) return inst.get();
    }
    return nullptr;
}

void Panel::update() {
    host_.clear_update_log();
    const std::size_t sounds_before = sound_call_count(module_);

    if (held_) {
        if (held_->first_update) {
            held_->first_update = false;
        } else {
            ClickResult ignored;
            call_handler(*held_->area, held_->x, held_->y, kt7m::click::left | kt7m::click::repeat_bit, ignored);
        }
    }

    for (auto& inst : instances_) {
        if (inst->record_.callback) inst->record_.callback(&inst->record_, kt7m::service::update, 0);
    }
    host_.process();
    host_.step(1.0 / updates_per_second);
    ++passes_;
    draw();

    // Time moves after the update, so the first update sees what a script set. The two
    // clocks count updates since someone else last set them: 18 updates make exactly one
    // second, with no sum of inexact eighteenths drifting away.
    host_.set(tok::tick18, host_.get(tok::tick18) + 1.0);
    advance(elapsed_clock_, tok::elapsed_seconds);
    advance(sim_clock_, tok::sim_time_seconds);
    ++updates_;
    // The recording device's clock moves with the host's: a sound played once stops
    // playing after its length in updates.
    const kt7m::SoundProbe* sound = module_.sound();
    if (sound && sound->advance) sound->advance(1.0 / updates_per_second);

    // A copy: a click after the update logs into the host's update log too.
    const EventLog& log = host_.update_log();
    last_update_.keys.assign(log.keys.begin(), log.keys.end());
    last_update_.windows.assign(log.windows.begin(), log.windows.end());
    last_update_.keys_dropped = log.keys_dropped;
    last_update_.windows_dropped = log.windows_dropped;
    last_sounds_.clear();
    if (sound && sound_call_count(module_) >= sounds_before) sound_calls(module_, sounds_before, last_sounds_);
    if (observer_) observer_(*this);
}

void Panel::advance(Clock& clock, std::uint32_t token) {
    const double now = host_.get(token);
    if (!clock.running || std::bit_cast<std::uint64_t>(now) != std::bit_cast<std::uint64_t>(clock.last)) {
        clock.base = now;
        clock.count = 0;
        clock.running = true;
    }
    ++clock.count;
    host_.set(token, clock.base + static_cast<double>(clock.count) / updates_per_second);
    clock.last = host_.get(token);
}

void Panel::run(int updates) {
    for (int i = 0; i < updates; ++i) update();
}

// One axis of a shown element: its source's value, then its callback's answer.
inline void Panel::ask(kt7m::Element* e, DrawnElement& d, int axis) const {
    kt7m::ElementHeader& h = e->header;
    if (const kt7m::word source = h.sources[axis]) h.values[axis] = host_.source_value(source);
    const kt7m::ElementCallback callback = h.callbacks[axis];
    d.values[axis] = callback ? callback(e) : h.values[axis];
    d.has_value[axis] = true;
}

void Panel::draw() {
    for (Instance::Asked& a : asked_) {
        kt7m::Element* e = a.element;
        DrawnElement& d = *a.drawn;
        if (e->header.flags & kt7m::hidden_bit) {
            // Not drawn, so not asked. Axes without a source or a callback never have a value.
            d.drawn = false;
            for (bool& has : d.has_value) has = false;
            d.text.clear();
            continue;
        }
        d.drawn = true;
        const unsigned axes = a.axes;
        if (axes & 1u) ask(e, d, 0);
        if (axes & 2u) ask(e, d, 1);
        if (axes & 4u) ask(e, d, 2);
        if (a.needle) {
            const kt7m::NeedleTail& n = e->tail.needle;
            const double value = d.has_value[0] ? d.values[0] : 0.0;
            const auto bits = std::bit_cast<std::uint64_t>(value);
            if (!a.have_target || bits != a.last_value_bits) {
                a.target = needle_target(*a.angles, n, value);
                a.last_value_bits = bits;
                a.have_target = true;
            } else if (d.angle_set && std::bit_cast<std::uint64_t>(d.angle) == std::bit_cast<std::uint64_t>(a.target)) {
                continue;  // standing on its value
            }
            d.angle = d.angle_set ? step_needle(d.angle, a.target, n.max_degrees, !a.angles->empty()) : a.target;
            d.angle_set = true;
        } else if (a.string) {
            const kt7m::StringTail& s = e->tail.string;
            // The callback may have written anything; the capacity bounds the read.
            d.text.assign(s.text, s.text ? strnlen(s.text, s.text_capacity) : 0);
        }
    }
}

const kt7m::MouseArea* Panel::find_area(Instance& inst, int x, int y, kt7m::word flag, int& index) const {
    const kt7m::MouseArea* areas = inst.record_.mouse_areas;
    for (int i = 0; areas && i < max_mouse_entries && areas[i].type != kt7m::mouse_type::end; ++i) {
        const kt7m::MouseArea& a = areas[i];
        if (a.type != kt7m::mouse_type::area || (a.flags & flag) == 0) continue;
        const std::int64_t ax = a.x, ay = a.y;
        if (x >= ax && x < ax + a.w && y >= ay && y < ay + a.h) {
            index = i;
            return &a;
        }
    }
    return nullptr;
}

void Panel::call_handler(const kt7m::MouseArea& area, int x, int y, kt7m::word flags, ClickResult& result) {
    if (kt7m::MouseHandler handler = area.target.handler) {
        kt7m::MousePoint point{x, y};
        handler(&point, flags);
        ++result.calls;
    }
    // The host acts on what the handler sent before the next frame.
    host_.process();
}

ClickResult Panel::click(Instance& inst, int x, int y, MouseButton button, int hold) {
    ClickResult result;
    const kt7m::word flag = button_flag(button);
    const kt7m::MouseArea* hit = find_area(inst, x, y, flag, result.area_index);
    if (!hit) {
        run(std::max(hold, 0));  // the mouse held down on nothing: time still passes
        return result;
    }
    result.handled = true;
    result.area_flags = hit->flags;

    const bool repeats = button == MouseButton::left && (hit->flags & kt7m::click::repeat_bit) != 0;
    if (repeats && hold > 0) {
        for (int i = 0; i < hold; ++i) {
            call_handler(*hit, x, y, i == 0 ? flag : flag | kt7m::click::repeat_bit, result);
            update();
        }
    } else {
        call_handler(*hit, x, y, flag, result);
        run(std::max(hold, 0));
    }
    return result;
}

const kt7m::MouseArea* Panel::area_at(Instance& inst, int x, int y, MouseButton button) const {
    int index = -1;
    return find_area(inst, x, y, button_flag(button), index);
}

ClickResult Panel::press(Instance& inst, int x, int y) {
    held_.reset();
    ClickResult result;
    const kt7m::MouseArea* hit = find_area(inst, x, y, kt7m::click::left, result.area_index);
    if (!hit) return result;
    result.handled = true;
    result.area_flags = hit->flags;
    call_handler(*hit, x, y, kt7m::click::left, result);
    if (hit->flags & kt7m::click::repeat_bit) held_ = Held{&inst, hit, x, y};
    return result;
}

}  // namespace panelhost
