// The module's only way to the panel host: the service table whose address the host
// stores in ImportTable entry 0. The address is read at every call, never cached, and
// no result is checked: the host is trusted to serve every slot.
#pragma once

#include "host_formats.h"

namespace kt7m::host {

// Host variables. The record keeps its token; its value field is refilled by the host
// on every read.
double read(TokenRecord& var);
// For the variables that carry an integer in the low 32-bit word of the value field.
word read_word(TokenRecord& var);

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
