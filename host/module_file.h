// A gauge module loaded the way the simulator loads one: a private copy of the file is
// opened (so every ModuleFile starts from the module's initial state, since module state
// is static and never reset), the two data symbols are found, ImportTable entry 0 is
// filled with the host's service table and the init hook is called. On Linux the copy is
// removed as soon as it is loaded, and a host killed between the copy and the load leaves
// a folder the next host removes; on Windows, which cannot remove a loaded library, the
// destructor removes it and the next host removes those of processes that ended abnormally.
// The destructor calls the deinit hook and unloads the library.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/host_formats.h"
#include "framework/probe.h"

namespace panelhost {

// One variable of the module's state, found by name through the probe build.
struct StateRef {
    const kt7m::StateVar* var = nullptr;
    const char* owner = nullptr;

    double get() const;
    // Integers take the value truncated toward zero, saturated at the type's limits
    // (NaN gives 0).
    void set(double value) const;
    const char* type_name() const;  // "u8", "i16", "f64", ...
};

// Why a module file cannot be loaded safely, from its own headers: an ELF or PE file whose
// headers, segments or sections lie past its end (a truncated copy). Empty when the file
// looks whole, and for files that are neither, which the loader itself refuses.
std::string module_image_problem(const std::string& path);

class ModuleFile {
public:
    // Returns null and sets *error (a readable sentence) when the file cannot be loaded
    // or lacks Linkage or ImportTable.
    static std::unique_ptr<ModuleFile> open(const std::string& path, void* service_table,
                                            std::string* error);
    ~ModuleFile();
    ModuleFile(const ModuleFile&) = delete;
    ModuleFile& operator=(const ModuleFile&) = delete;

    const std::string& path() const { return path_; }
    kt7m::LinkageFormat& linkage() const { return *linkage_; }
    kt7m::ImportTableFormat& import_table() const { return *import_table_; }

    // The records of Linkage up to its NULL.
    const std::vector<kt7m::GaugeRecord*>& gauges() const { return gauges_; }
    // By own name ("elec_mas_sw_kt7m") or registered name ("dorvelin elec_mas_sw_kt7m").
    kt7m::GaugeRecord* gauge(std::string_view name) const;
    static std::string_view own_name(const kt7m::GaugeRecord& record);

    // Null for a module without the probe entry (the shipped file).
    const kt7m::Probe* probe() const { return probe_; }
    // The sound player's side of the probe (version 2), null when the module has none.
    const kt7m::SoundProbe* sound() const { return sound_; }
    std::optional<StateRef> state(std::string_view name) const;
    const std::vector<StateRef>& state_vars() const { return state_; }
    // Variables declared under a name already taken (the first one found is kept), as
    // "name (owner, also declared by other)" lines; empty for a well-formed module.
    const std::vector<std::string>& duplicate_state_names() const { return duplicates_; }

private:
    ModuleFile() = default;
    void collect_state();
    void remove_copy();
    std::string path_;
    std::string copy_dir_;
    std::string copy_path_;
    bool initialised_ = false;  // the init hook ran, so the deinit hook is due
    void* handle_ = nullptr;
    kt7m::LinkageFormat* linkage_ = nullptr;
    kt7m::ImportTableFormat* import_table_ = nullptr;
    const kt7m::Probe* probe_ = nullptr;
    const kt7m::SoundProbe* sound_ = nullptr;
    std::vector<kt7m::GaugeRecord*> gauges_;
    std::vector<StateRef> state_;  // sorted by name
    std::vector<std::string> duplicates_;
};

}  // namespace panelhost
