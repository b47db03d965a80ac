#include "host_services.h"

namespace kt7m::host {

void send_key_event(word event_id, word value) {
    service<service_fn::SendKeyEvent>(slot::send_key_event)(event_id, value);
}

void toggle_panel_window(word window_id) {
    service<service_fn::ToggleWindow>(slot::toggle_panel_window)(window_id);
}

double get_named(const char* name) {
    word id = service<service_fn::RegisterNamed>(slot::register_named_variable)(name);
    return service<service_fn::GetNamed>(slot::get_named_variable)(id);
}

void set_named(const char* name, double value) {
    word id = service<service_fn::RegisterNamed>(slot::register_named_variable)(name);
    service<service_fn::SetNamed>(slot::set_named_variable)(id, value);
}

double evaluate(const char* expression) {
    // Stays 0.0 if the service writes no result.
    double result = 0.0;
    service<service_fn::Evaluate>(slot::evaluate_expression)(expression, &result, 0, 0);
    return result;
}

void chain_service(word slot_offset, Element* first) {
    service<service_fn::ChainService>(slot_offset)(first);
}

void chain_service(word slot_offset, Element* first, word value) {
    service<service_fn::ChainServiceArg>(slot_offset)(first, value);
}

}  // namespace kt7m::host
