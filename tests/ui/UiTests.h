#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QObject>

namespace tesselux::test {

using UiTestFactory = std::function<std::unique_ptr<QObject>()>;

// Every test class registers itself here (see UI_TEST below); the test main
// runs them in registration order.
std::vector<UiTestFactory>& AllUiTests();

struct UiTestRegistration {
    explicit UiTestRegistration(UiTestFactory factory) {
        AllUiTests().push_back(std::move(factory));
    }
};

}  // namespace tesselux::test

#define UI_TEST(Class)                                                     \
    static const ::tesselux::test::UiTestRegistration Class##Registration( \
        [] { return std::unique_ptr<QObject>(std::make_unique<Class>()); })
