// Every heap allocation of the process, counted: malloc, calloc, realloc and
// aligned_alloc are replaced (bench/allocations.cpp), so operator new, the module's
// allocations and the libraries' all pass through the count.
#pragma once

#include <cstdint>

namespace bench {

std::uint64_t allocations();

}  // namespace bench
