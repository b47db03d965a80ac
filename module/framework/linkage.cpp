// The module's face to the host: ImportTable, Linkage with the 219 gauge records, the
// module hooks, the seven element-chain routines and the library entry point.
#include "exports.h"
#include "gauge.h"
#include "gauge_order.def"
#include "host_services.h"

namespace kt7m::gauges {
#define KT7M_DECLARE_RECORD(id) extern GaugeRecord id##_record;
KT7M_GAUGE_ORDER(KT7M_DECLARE_RECORD)
#undef KT7M_DECLARE_RECORD
}  // namespace kt7m::gauges

namespace kt7m {
namespace {
void KT7M_CALL init_hook() {}
void KT7M_CALL deinit_hook() {}
}  // namespace
}  // namespace kt7m

extern "C" {

// The host stores its service table in entry 0 before it creates any gauge.
KT7M_EXPORT kt7m::ImportTableFormat ImportTable = {{{kt7m::service_table_id, nullptr}, {0, nullptr}}};

#define KT7M_RECORD_ADDRESS(id) &kt7m::gauges::id##_record,
KT7M_EXPORT kt7m::LinkageFormat Linkage = {
    kt7m::linkage_module_id,
    kt7m::init_hook,
    kt7m::deinit_hook,
    0,
    0,
    kt7m::linkage_version,
    {KT7M_GAUGE_ORDER(KT7M_RECORD_ADDRESS) nullptr},
};
#undef KT7M_RECORD_ADDRESS

}  // extern "C"

namespace kt7m {
namespace {
// Every routine hands the host the first element of gauge 0's chain.
Element* first_element_of_gauge_0() { return Linkage.gauges[0]->element_list[0]; }
}  // namespace

void KT7M_CALL chain_routine_1() { host::chain_service(slot::chain_service_1, first_element_of_gauge_0()); }
void KT7M_CALL chain_routine_2(word value) {
    host::chain_service(slot::chain_service_2, first_element_of_gauge_0(), value);
}
void KT7M_CALL chain_routine_3() { host::chain_service(slot::chain_service_3, first_element_of_gauge_0()); }
void KT7M_CALL chain_routine_4() { host::chain_service(slot::chain_service_4, first_element_of_gauge_0()); }
void KT7M_CALL chain_routine_5(word value) {
    host::chain_service(slot::chain_service_5, first_element_of_gauge_0(), value);
}
void KT7M_CALL chain_routine_6() { host::chain_service(slot::chain_service_6, first_element_of_gauge_0()); }
void KT7M_CALL chain_routine_7() { host::chain_service(slot::chain_service_7, first_element_of_gauge_0()); }

}  // namespace kt7m

#if defined(_WIN32)
#include <windows.h>
// The library entry point succeeds for every reason and does nothing else.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif
