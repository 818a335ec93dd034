#include <gtest/gtest.h>

#include "config/texts/InformationPopups.h"
#include "config/texts/InterfaceTexts.h"

namespace tesselux::information {
namespace {

TEST(InformationPopupsTest, WidthFollowsTheTextLength) {
    const std::pair<std::size_t, int> cases[] = {{0, 350},   {350, 350}, {351, 500},
                                                 {650, 500}, {651, 650}, {5000, 650}};
    for (const auto& [characters, width] : cases) {
        EXPECT_EQ(Width(characters, 1.0), width) << characters;
    }
    EXPECT_EQ(Width(351, 1.5), 750);
    // Characters, not bytes: 350 accented letters are still a short text.
    std::string accented;
    for (int n = 0; n < 350; ++n) {
        accented += "\xC3\xA9";
    }
    EXPECT_EQ(CharacterCount(accented), 350u);
}

TEST(InformationPopupsTest, HeightCountsAnExtraLineForAList) {
    EXPECT_EQ(Height(3, false, 12, 1.0), 101);  // 4 x 12 x 2.1 = 100.8
    EXPECT_EQ(Height(3, true, -12, 1.0), 126);  // the font height counts without its sign
    EXPECT_EQ(Height(1, false, 12, 1.0), 100);  // never lower than 100
    EXPECT_EQ(Height(1, false, 12, 2.0), 200);
    EXPECT_TRUE(HasList("Choose <ul><li>one</li></ul>"));
}

TEST(InformationPopupsTest, OnlyTheCaptionStripReactsAndTheIconPlaceShowsAHand) {
    EXPECT_TRUE(InCaptionStrip(19, 1.0));
    EXPECT_FALSE(InCaptionStrip(20, 1.0));
    EXPECT_TRUE(InCaptionStrip(29, 1.5));
    const struct {
        int x, y;
        bool hand;
    } cases[] = {{10, 0, true}, {30, 20, true}, {9, 5, false}, {31, 5, false}, {20, 21, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(OverIcon(c.x, c.y, 1.0), c.hand) << c.x << "," << c.y;
    }
}

TEST(InformationPopupsTest, GroupsTheirTextsAndCaptions) {
    InterfaceTexts texts = InterfaceTexts::BuiltInEnglish();
    texts.SetInformation(3, "About sources");
    texts.SetInformation(14, "About the preview");
    EXPECT_EQ(TextOf(texts, "MSourceGroup"), "About sources");
    EXPECT_TRUE(OffersInformation("AutoBox"));
    EXPECT_EQ(TextOf(texts, "AutoBox"), "");
    EXPECT_FALSE(OffersInformation("TestGroup"));
    // Each pop-up is titled by its own group, blanks aside.
    EXPECT_EQ(Caption(texts, "SizeGroup", " Size and shape  "), "Size and shape");
    EXPECT_EQ(Caption(texts, "PreviewGroup", ""), "Source picture");
    EXPECT_NE(Page("About <b>it</b>")
                  .find("<body bgColor=#FAFAFA>\n<p><font color=#000000>\nAbout "
                        "<b>it</b>\n</font></p></body></html>"),
              std::string::npos);
}

TEST(InformationPopupsTest, PopupStaysNearTheGroupAndOnScreen) {
    const Rect screen{0, 0, 1280, 800};
    const Rect near = Place(100, 50, 350, 120, 1143, screen, 1.0);
    EXPECT_EQ(near.left, 124);
    EXPECT_EQ(near.top, 74);
    // Past the console's right edge it opens to the left of the corner.
    EXPECT_EQ(Place(900, 50, 350, 120, 1143, screen, 1.0).left, 574);
    // Near the bottom of the screen it moves up to stay visible.
    EXPECT_EQ(Place(100, 760, 350, 120, 1143, screen, 1.0).top, 680);
    EXPECT_EQ(Place(-400, 50, 350, 120, 1143, screen, 1.0).left, 0);
}

}  // namespace
}  // namespace tesselux::information
