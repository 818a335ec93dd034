// The console's settings switch the upload service on and off, move it and
// change its code.

#include <gtest/gtest.h>
#include <httplib.h>

#include "config/settings/ControlValues.h"
#include "guests/GuestsController.h"
#include "support/TempFolder.h"

namespace tesselux {
namespace {

// One controller is driven through a chain of edits on a shared ControlValues, and each step
// depends on the state the step before left behind, so the steps cannot be reordered.
TEST(GuestsControllerTest, TheSettingsStartMoveRecodeAndStopTheService) {
    testing::TempFolder booth;
    ControlValues values;
    values.SetText("BoothFolder", booth.path());
    values.SetText("GuestsAddress", "127.0.0.1");
    values.SetNumber("GuestsPort", 47811);
    // The controller watches `values`, so each Set call below takes effect without another Apply.
    GuestsController guests(values, {});
    int changes = 0;
    // Counting `changed` shows which edits notify: switching on does, while adding an event code
    // does not.
    guests.changed = [&changes] { ++changes; };
    guests.Apply();
    EXPECT_EQ(guests.Url(), "") << "off until switched on";
    EXPECT_EQ(changes, 0);

    // Setting the flag alone starts the service at the address and port already stored; while it
    // is off, Url returns an empty string.
    values.SetFlag("SWGuests", true);
    EXPECT_EQ(guests.Url(), "http://127.0.0.1:47811/");
    EXPECT_EQ(changes, 1);
    httplib::Client first("127.0.0.1", 47811);
    const auto page = first.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body.find("name=\"code\""), std::string::npos);

    values.SetText("GuestsCode", "GALA");
    const auto withCode = first.Get("/");
    ASSERT_TRUE(withCode);
    EXPECT_NE(withCode->body.find("name=\"code\""), std::string::npos) << "at once, no restart";
    EXPECT_EQ(changes, 1);

    // A new port replaces the listener, so the client still aimed at 47811 must now fail.
    values.SetNumber("GuestsPort", 47812);
    EXPECT_EQ(guests.Url(), "http://127.0.0.1:47812/");
    EXPECT_FALSE(first.Get("/")) << "the old port is closed";
    EXPECT_TRUE(httplib::Client("127.0.0.1", 47812).Get("/"));

    values.SetText("GuestsAddress", "192.0.2.1");  // no address of this machine
    EXPECT_EQ(guests.Url(), "");
    EXPECT_NE(guests.Problem(), "");

    // Switching off clears the earlier Problem and closes 47812 as well.
    values.SetFlag("SWGuests", false);
    EXPECT_EQ(guests.Problem(), "");
    EXPECT_FALSE(httplib::Client("127.0.0.1", 47812).Get("/"));
}

}  // namespace
}  // namespace tesselux
