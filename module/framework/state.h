// Module-wide state, shared and private, declared once per owner as an X-macro list:
//
//     #define ELEC_MAS_SW_STATE(X) X(u8, guard_open, 0) X(i16, battery_current, 0)
//     KT7M_STATE(elec_mas_sw, ELEC_MAS_SW_STATE)
//
// (a longer list continues over several lines with a backslash at each line's end).
//
// The list yields the variables themselves (plain statics, initialised at load and never
// reset) and a table of (name, type, address, initial value) that the probe build
// hands to tests and to panelhost. The shipped module carries the tables but never shows
// them to anyone: it exports only Linkage and ImportTable.
#pragma once

#include <cstddef>
#include <iterator>

#include "host_formats.h"

namespace kt7m {

enum class VarType : u8 { u8_t, i8_t, u16_t, i16_t, u32_t, i32_t, f32_t, f64_t };

template <class T>
constexpr VarType var_type_of();
template <> constexpr VarType var_type_of<u8>() { return VarType::u8_t; }
template <> constexpr VarType var_type_of<i8>() { return VarType::i8_t; }
template <> constexpr VarType var_type_of<u16>() { return VarType::u16_t; }
template <> constexpr VarType var_type_of<i16>() { return VarType::i16_t; }
template <> constexpr VarType var_type_of<u32>() { return VarType::u32_t; }
template <> constexpr VarType var_type_of<i32>() { return VarType::i32_t; }
template <> constexpr VarType var_type_of<f32>() { return VarType::f32_t; }
template <> constexpr VarType var_type_of<f64>() { return VarType::f64_t; }

struct StateVar {
    const char* name;
    VarType type;
    void* address;
    double initial;
};

struct StateTable {
    const char* owner;
    const StateVar* vars;
    std::size_t count;
    StateTable* next;
};

// Every owner's table, linked at load time; the order is the linker's.
StateTable* first_state_table();

struct StateRegistrar {
    explicit StateRegistrar(StateTable& table);
};

}  // namespace kt7m

#define KT7M_STATE_DEFINE(type, name, initial) type name = initial;
#define KT7M_STATE_EXTERN(type, name, initial) extern type name;
#define KT7M_STATE_ENTRY(type, name, initial) \
    ::kt7m::StateVar{#name, ::kt7m::var_type_of<type>(), &name, static_cast<double>(initial)},

// Defines the variables of LIST in the current namespace and registers their table.
#define KT7M_STATE(owner, LIST)                                                          \
    LIST(KT7M_STATE_DEFINE)                                                              \
    constinit const ::kt7m::StateVar owner##_state_vars[] = {LIST(KT7M_STATE_ENTRY)};    \
    constinit ::kt7m::StateTable owner##_state_table{                                    \
        #owner, owner##_state_vars, std::size(owner##_state_vars), nullptr};             \
    const ::kt7m::StateRegistrar owner##_state_registrar{owner##_state_table};
