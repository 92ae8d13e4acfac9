// The typed facade: what an ending reports belongs to that ending alone.
#include "adapter/screens.h"

#include "tests/adapter/rig.h"

namespace adapter::test {
namespace {

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s.start();
    fd::MaskBuilder m = window(4, 30);
    m.text_field(1, 1, "F010", 10).text_field(2, 1, "F020", 10);
    s.open(Zone(1), "probe", m.end(), fd::Position("0101"));
    s.draw();
  }
  Rig r;
  Screens s{*r.lib};
};

TEST_F(ScreensTest, AnEndingNamesOnlyTheObjectItsOwnEventHit) {
  r.host.click(1, 3);
  const Ending click = s.enter("F010");
  EXPECT_EQ(click.key, key::kMouse);
  EXPECT_EQ(click.hit, "F020");
  // The adapter keeps its last hit name; the next endings come without it.
  const Ending release = s.enter("F020");
  EXPECT_EQ(release.key, key::kReleased);
  EXPECT_TRUE(release.hit_nothing());
  r.host.key(ext(pc::scan::kF1 + 3));
  const Ending f4 = s.enter("F010");
  EXPECT_EQ(f4.key, key::kF4);
  EXPECT_TRUE(f4.hit_nothing());
  r.host.type("q");
  const Ending typed = s.wait_key();
  EXPECT_EQ(typed.key, key::kNone);
  EXPECT_EQ(typed.edit, fd::action::kType);
  EXPECT_EQ(typed.value.trimmed(), "q");
  EXPECT_TRUE(typed.hit_nothing());
}

TEST_F(ScreensTest, AWaitWithALimitEndsAsEscWithTheTimeOut) {
  const Ending e = s.wait_key(30);
  EXPECT_EQ(e.key, key::kEsc);
  EXPECT_EQ(e.qualifier, qualifier::kTimeOut);
  // The limit was for this wait only.
  r.host.pause(100);
  r.host.key(kEsc);
  EXPECT_EQ(s.wait_key().qualifier, qualifier::kNone);
}

}  // namespace
}  // namespace adapter::test
