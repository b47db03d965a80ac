// Setting an environment variable the same way on every platform the tests run on.
#pragma once

#include <cstdlib>

namespace kt7m_tests {

// overwrite false leaves a value that is already set (a developer's own KT7M_AUDIO).
inline void set_env(const char* name, const char* value, bool overwrite = true) {
    if (!overwrite && std::getenv(name) != nullptr) return;
#if defined(_WIN32)
    _putenv_s(name, value);
#else
    setenv(name, value, 1);
#endif
}

}  // namespace kt7m_tests
