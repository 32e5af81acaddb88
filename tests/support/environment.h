#pragma once

#include <cstdlib>

namespace tarnwick::test {

// Sets or removes an environment variable of the test's own process. On Windows an empty value
// removes the variable, as the system knows no empty ones.
inline void setEnvironmentVariable(const char* name, const char* value) {
#ifdef _WIN32
    ::_putenv_s(name, value);
#else
    ::setenv(name, value, 1);
#endif
}

inline void unsetEnvironmentVariable(const char* name) {
#ifdef _WIN32
    ::_putenv_s(name, "");
#else
    ::unsetenv(name);
#endif
}

}  // namespace tarnwick::test
