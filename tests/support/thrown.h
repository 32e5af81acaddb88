#pragma once

#include <stdexcept>
#include <string>

namespace tarnwick::test {

// The text of the std::runtime_error that `action` throws, or "(nothing thrown)" when it
// returns: compared with the expected text, a missing error fails the test.
template <typename Action>
std::string thrownMessage(Action&& action) {
    try {
        action();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

}  // namespace tarnwick::test
