// libFuzzer target for the scenario-script parser: any bytes are checked line by line
// against the aircraft's module, as panelhost checks a script before it runs it, without a
// fault; nothing runs. The module (its probe build) is loaded once, every gauge placed
// once, from KT7M_FUZZ_MODULE. Built by fuzz/run with clang.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "host_model.h"
#include "module_file.h"
#include "panel.h"
#include "scenario.h"

namespace {

struct Cockpit {
    panelhost::HostModel host;
    std::unique_ptr<panelhost::ModuleFile> module;
    std::unique_ptr<panelhost::Panel> panel;
};

Cockpit* cockpit = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* path = std::getenv("KT7M_FUZZ_MODULE");
    if (!path || !*path) {
        std::fprintf(stderr, "scenario_fuzz: set KT7M_FUZZ_MODULE to the module's probe build\n");
        std::exit(2);
    }
    setenv("KT7M_AUDIO", "none", 1);
    cockpit = new Cockpit;
    std::string error;
    cockpit->module = panelhost::ModuleFile::open(path, panelhost::service_table(), &error);
    if (!cockpit->module || !cockpit->module->probe()) {
        std::fprintf(stderr, "scenario_fuzz: %s\n", error.empty() ? "the module has no state probe" : error.c_str());
        std::exit(2);
    }
    cockpit->panel = std::make_unique<panelhost::Panel>(*cockpit->module, cockpit->host);
    for (kt7m::GaugeRecord* r : cockpit->module->gauges())
        cockpit->panel->place(panelhost::ModuleFile::own_name(*r));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::ostringstream out;
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    const panelhost::ScenarioStatus status = panelhost::check_scenario(text, "fuzz", *cockpit->panel, out);
    // An error is always reported, and a sound script reports nothing.
    if ((status == panelhost::ScenarioStatus::script_error) == out.str().empty()) std::abort();
    return 0;
}
