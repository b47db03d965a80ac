// Linkage for a set of gauges: the module header and the records in the order the host
// finds them. The aircraft's module uses gauge_order.def; test modules bring their own
// list.
#pragma once

#include "exports.h"
#include "gauge.h"

namespace kt7m {
void KT7M_CALL init_hook();
void KT7M_CALL deinit_hook();
}  // namespace kt7m

#define KT7M_DECLARE_RECORD(id) extern ::kt7m::GaugeRecord id##_record;
#define KT7M_RECORD_ADDRESS(id) &::kt7m::gauges::id##_record,

// Defines ImportTable and Linkage for the gauges of ORDER (an X-macro list of ids).
#define KT7M_LINKAGE(ORDER)                                                                  \
    namespace kt7m::gauges {                                                                 \
    ORDER(KT7M_DECLARE_RECORD)                                                               \
    }                                                                                        \
    extern "C" {                                                                             \
    /* The host stores its service table in entry 0 before it creates any gauge. */          \
    KT7M_EXPORT ::kt7m::ImportTableFormat ImportTable = {                                    \
        {{::kt7m::service_table_id, nullptr}, {0, nullptr}}};                                \
    KT7M_EXPORT ::kt7m::LinkageFormat Linkage = {                                            \
        ::kt7m::linkage_module_id, ::kt7m::init_hook, ::kt7m::deinit_hook, 0, 0,             \
        ::kt7m::linkage_version, {ORDER(KT7M_RECORD_ADDRESS) nullptr}};                      \
    }
