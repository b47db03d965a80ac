// What every module built on this frame shares: the module hooks, the seven
// element-chain routines and the library entry point.
#include "module_frame.h"

#include "host_services.h"

namespace kt7m {

// The host calls these around the module's life; there is nothing to set up or tear down.
void KT7M_CALL init_hook() {}
void KT7M_CALL deinit_hook() {}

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
