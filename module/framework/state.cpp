/*
 * Chains state tables into one intrusive list, newest first.
 */
#include "state.h"

namespace kt7m {
namespace {
// Constant initialisation sets this before any registrar runs.
constinit StateTable* head = nullptr;
}

StateTable* first_state_table() { return head; }

StateRegistrar::StateRegistrar(StateTable& table) {
    table.next = head;
    head = &table;
}

}  // namespace kt7m
