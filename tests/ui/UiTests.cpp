/*
 * Builds the test list on first call, so static registrations from any file find it ready.
 */
#include "UiTests.h"

namespace tesselux::test {

std::vector<UiTestFactory>& AllUiTests() {
    static std::vector<UiTestFactory> tests;
    return tests;
}

}  // namespace tesselux::test
