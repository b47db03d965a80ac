// The module's only way to the panel host: the service table whose address the host
// stores in ImportTable entry 0. The address is read at every call, never cached, and
// no result is checked: the host is trusted to serve every slot.
#pragma once

#include <cstring>

#include "exports.h"
#include "host_formats.h"

namespace kt7m::host {

// The function in one slot of the service table, looked up at this call.
template <class Fn>
Fn service(word slot_offset) {
    auto* table = static_cast<void**>(ImportTable.entries[0].table);
    return reinterpret_cast<Fn>(table[slot_index(slot_offset)]);
}

// Host variables. The record keeps its token; its value field is refilled by the host
// on every read. (Inline: the gauges read a few hundred variables a frame.)
inline double read(TokenRecord& var) {
    service<service_fn::ReadVariable>(slot::read_host_variable)(&var);
    return var.value;
}
// For the variables that carry an integer in the low 32-bit word of the value field.
inline word read_word(TokenRecord& var) {
    service<service_fn::ReadVariable>(slot::read_host_variable)(&var);
    word low;
    std::memcpy(&low, &var.value, sizeof low);  // the low word comes first (little-endian)
    return low;
}

void send_key_event(word event_id, word value = 0);
void toggle_panel_window(word window_id);

// Named variables are looked up by name right before each get or set.
double get_named(const char* name);
void set_named(const char* name, double value);

// Calculator expressions such as "(A:TOTAL WEIGHT,kilogram)".
double evaluate(const char* expression);

// The element-chain services, given the first element of a chain.
void chain_service(word slot_offset, Element* first);
void chain_service(word slot_offset, Element* first, word value);

}  // namespace kt7m::host
