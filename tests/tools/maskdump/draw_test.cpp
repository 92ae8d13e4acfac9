// maskdump --draw on the headless machine: what the library drew while it
// waited for the key, and the screen it leaves behind.
#include "tools/maskdump/draw.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/masks.h"
#include "platform/cp437.h"
#include "platform/headless.h"

namespace {

// Keeps the displayed page as it was when the program last waited.
class CapturingHost : public pc::HeadlessHost {
 public:
  void present(const pc::Machine& m) override {
    HeadlessHost::present(m);
    auto page = m.display().page(m.display().displayed_page());
    shown.assign(page.begin(), page.begin() + pc::kScreenBytes);
  }
  // Row and column from 1, as a window position counts them.
  std::string text(int row, int col, int len) const {
    std::string cp437;
    for (int c = col; c < col + len; ++c)
      cp437 += static_cast<char>(shown[static_cast<std::size_t>(((row - 1) * pc::kCols + c - 1) * 2)]);
    return pc::utf8_from_cp437(cp437);
  }
  uint8_t attr(int row, int col) const {
    return shown[static_cast<std::size_t>(((row - 1) * pc::kCols + col - 1) * 2 + 1)];
  }
  std::vector<uint8_t> shown;
};

struct DrawTest : ::testing::Test {
  CapturingHost host;
  pc::Machine machine{host, std::filesystem::temp_directory_path(), {}};
};

TEST_F(DrawTest, DrawsAtThePositionAndRestoresTheScreenAfterTheKey) {
  const std::size_t cell = ((10 - 1) * pc::kCols + 32 - 1) * 2;
  machine.display().page(0)[cell] = 'Q';
  host.type("x");
  auto result = maskdump::draw_and_wait(machine, *app::mask_catalogue().find("druck-fehl"), "0620");
  EXPECT_EQ(result.status, "00");
  EXPECT_EQ(result.position, "0620");
  ASSERT_FALSE(host.shown.empty());
  EXPECT_EQ(host.text(10, 32, 21), "D R U C K F E H L E R");  // mask row 5, column 13
  EXPECT_EQ(host.attr(10, 32), 0x4E);
  EXPECT_EQ(host.text(6, 20, 1), "┌");
  EXPECT_TRUE(host.script_empty());
  EXPECT_EQ(machine.display().page(0)[cell], 'Q');
}

TEST_F(DrawTest, WindowThatDoesNotFitIsDrawnWhereTheLibraryPutsIt) {
  host.type(" ");
  auto result = maskdump::draw_and_wait(machine, *app::mask_catalogue().find("ueber2"), "2501");
  EXPECT_EQ(result.status, "04");
  EXPECT_EQ(result.position, "1301");  // 13 rows end on row 25
  EXPECT_EQ(host.text(13, 2, 25), " Bankverbindung - Ändern ");
}

}  // namespace
