// The module's two exported data symbols. Nothing else leaves the shared library.
#pragma once

#include "host_formats.h"

#if defined(_WIN32)
#define KT7M_EXPORT  // exported through the module's .def file
#else
#define KT7M_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
KT7M_EXPORT extern kt7m::ImportTableFormat ImportTable;
KT7M_EXPORT extern kt7m::LinkageFormat Linkage;
}
