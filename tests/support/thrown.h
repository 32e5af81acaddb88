#pragma once

#include <stdexcept>
#include <string>

namespace tarnwick::test {

inline constexpr const char* kNothingThrown = "(nothing thrown)";

// The text of the std::runtime_error that `action` throws, or kNothingThrown when it returns:
// compared with the expected text, a missing error fails the test.
template <typename Action>
std::string thrownMessage(Action&& action) {
    try {
        action();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return kNothingThrown;
}

}  // namespace tarnwick::test
