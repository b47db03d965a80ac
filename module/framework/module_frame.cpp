// What every module built on this frame shares: the module hooks, the seven
// element-chain routines and the library entry point.
#include "module_frame.h"

#include "host_services.h"

namespace kt7m {

// The host calls these around the module's life; there is nothing to set up or tear down.
void KT7M_CALL init_hook() {}
void KT7M_CALL deinit_hook() {}

namespace {
Element* first_element_of_gauge_0() { return Linkage.gauges[0]->element_list[0]; }
}  // namespace

template <word Slot>
void KT7M_CALL chain_routine() {
    host::chain_service(Slot, first_element_of_gauge_0());
}

template <word Slot>
void KT7M_CALL chain_routine_with(word value) {
    host::chain_service(Slot, first_element_of_gauge_0(), value);
}

// The five routines without an argument and the two with one (slot 0x78 is not used).
template void KT7M_CALL chain_routine<slot::chain_service_1>();
template void KT7M_CALL chain_routine_with<slot::chain_service_2>(word);
template void KT7M_CALL chain_routine<slot::chain_service_3>();
template void KT7M_CALL chain_routine<slot::chain_service_4>();
template void KT7M_CALL chain_routine_with<slot::chain_service_5>(word);
template void KT7M_CALL chain_routine<slot::chain_service_6>();
template void KT7M_CALL chain_routine<slot::chain_service_7>();

}  // namespace kt7m

#if defined(_WIN32)
#include <windows.h>
// The library entry point succeeds for every reason and does nothing else.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif
