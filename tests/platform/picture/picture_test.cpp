// The VGA picture: glyphs in 9-pixel cells, the ninth column of the line
// drawing codes, colours, blinking, the cursor; and its PNG file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "platform/picture/png_file.h"
#include "platform/picture/vga_picture.h"
#include "tests/platform/temp_dir.h"
#include "tests/platform/picture/png_read.h"

namespace pc {
namespace {

constexpr int W = VgaPicture::kWidth;

uint32_t px(const VgaPicture& p, int x, int y) { return p.pixels()[static_cast<std::size_t>(y) * W + x]; }

void put(Display& d, int row, int col, uint8_t ch, uint8_t attr) {
  d.page(0)[(row * kCols + col) * 2] = ch;
  d.page(0)[(row * kCols + col) * 2 + 1] = attr;
}

class Picture : public ::testing::Test {
 protected:
  Picture() {
    // A shape whose rows are all the rightmost pixel: the ninth column shows
    // whether the code repeats it.
    Glyph right;
    right.fill(0x01);
    for (uint8_t c : {uint8_t{'A'}, uint8_t{0xC4}}) d.set_glyph(c, right);
    d.set_glyph(' ', Glyph{});
    d.set_cursor_shape({0x20, 0});  // hidden
  }
  Display d;
  VgaPicture p;
  const uint32_t white = VgaPicture::kPalette[15], blue = VgaPicture::kPalette[1];
};

TEST_F(Picture, TheNinthColumnRepeatsTheEighthOnlyForLineDrawing) {
  put(d, 0, 0, 'A', 0x1F);
  put(d, 0, 1, 0xC4, 0x1F);
  p.render(d);
  EXPECT_EQ(px(p, 7, 5), white);
  EXPECT_EQ(px(p, 8, 5), blue);  // a letter: blank
  EXPECT_EQ(px(p, 9 + 7, 5), white);
  EXPECT_EQ(px(p, 9 + 8, 5), white);  // 0xC4: continued
  EXPECT_EQ(px(p, 0, 5), blue);
}

TEST_F(Picture, BlinkingOrBrightBackgroundsAndTheCursorLines) {
  put(d, 2, 3, 'A', 0x9F);  // bit 7 with bright white on blue
  d.set_blink(false);
  p.render(d);
  EXPECT_EQ(px(p, 3 * 9, 2 * 16 + 4), VgaPicture::kPalette[9]);  // bright blue background
  d.set_blink(true);
  p.render(d, true);
  EXPECT_EQ(px(p, 3 * 9 + 7, 2 * 16 + 4), white);
  EXPECT_EQ(px(p, 3 * 9, 2 * 16 + 4), blue);
  EXPECT_TRUE(VgaPicture::blinks(d));
  p.render(d, false);
  EXPECT_EQ(px(p, 3 * 9 + 7, 2 * 16 + 4), blue);  // the blink phase hides the character

  // The BIOS's lines 6 and 7 are the last four of a 16-line cell.
  d.set_cursor(0, {4, 5});
  d.set_cursor_shape({6, 7});
  p.render(d);
  EXPECT_EQ(px(p, 5 * 9 + 2, 4 * 16 + 11), VgaPicture::kPalette[0]);
  EXPECT_EQ(px(p, 5 * 9 + 2, 4 * 16 + 12), VgaPicture::kPalette[7]);
  EXPECT_EQ(px(p, 5 * 9 + 2, 4 * 16 + 15), VgaPicture::kPalette[7]);
  d.set_cursor_shape({0x26, 7});
  p.update(d);
  EXPECT_EQ(px(p, 5 * 9 + 2, 4 * 16 + 12), VgaPicture::kPalette[0]);
}

TEST_F(Picture, AnUpdateDrawsWhatChangedAsAFullRenderWould) {
  for (int i = 0; i < kCells; ++i) put(d, i / kCols, i % kCols, static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7));
  d.set_blink(false);
  p.render(d);
  EXPECT_FALSE(p.update(d));  // nothing changed
  put(d, 10, 40, 'Z', 0x4E);
  Glyph g{};
  g[3] = 0x81;
  d.set_glyph(0x41, g);
  d.set_cursor_shape({6, 7});
  d.set_cursor(0, {24, 79});
  EXPECT_TRUE(p.update(d));
  VgaPicture full;
  full.render(d);
  EXPECT_EQ(p.pixels(), full.pixels());
}

// A program's picture covers rows 1 to 24, scaled to their width and
// centred; row 25 stays text, and without the picture the text is back.
TEST_F(Picture, AProgramsPictureLiesOverTheTextAboveTheLastRow) {
  for (int i = 0; i < kCells; ++i) put(d, i / kCols, i % kCols, 'A', 0x1F);
  p.render(d);
  VgaPicture text;
  text.render(d);
  // Two columns, the left red and the right green, half as tall as wide: 720 x 360 on the screen.
  d.set_picture(std::make_shared<const PixelPicture>(PixelPicture{2, 1, {0xFFFF0000, 0xFF00FF00}}));
  EXPECT_TRUE(p.update(d));
  const int top = (384 - 360) / 2;
  EXPECT_EQ(px(p, 100, 0), VgaPicture::kPalette[8]) << "grey above";
  EXPECT_EQ(px(p, 100, top), 0xFFFF0000u);
  EXPECT_EQ(px(p, 359, top + 359), 0xFFFF0000u);
  EXPECT_EQ(px(p, 360, top + 200), 0xFF00FF00u);
  EXPECT_EQ(px(p, 719, 383), VgaPicture::kPalette[8]) << "grey below";
  for (int x = 0; x < W; ++x) ASSERT_EQ(px(p, x, 390), px(text, x, 390)) << "row 25 is text";
  EXPECT_FALSE(p.update(d));
  d.set_picture(nullptr);
  EXPECT_TRUE(p.update(d));
  EXPECT_EQ(p.pixels(), text.pixels());
}

TEST_F(Picture, ScreenshotsAreWrittenAsPngAndFailuresSayWhy) {
  for (int i = 0; i < kCells; ++i) put(d, i / kCols, i % kCols, static_cast<uint8_t>(i), static_cast<uint8_t>(i));
  d.set_blink(false);
  const auto dir = std::filesystem::temp_directory_path() / ("picture-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string error;
  ASSERT_TRUE(write_screenshot(dir / "shot.png", d, error)) << error;
  auto image = test::read_png(dir / "shot.png");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 720);
  EXPECT_EQ(image->height, 400);
  p.render(d);
  EXPECT_EQ(image->pixels, p.pixels());
  // Saved as the data files are: nothing left beside it, its owner's alone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  EXPECT_EQ(std::filesystem::status(dir / "shot.png").permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  EXPECT_FALSE(write_screenshot(dir / "missing" / "shot.png", d, error));
  EXPECT_FALSE(error.empty());
  std::filesystem::remove_all(dir);
}

TEST_F(Picture, AScreenshotNamedForADeviceOrAFifoIsWrittenThereAndNeverReplacesIt) {
  // The null device is made here as root (the system's would be the one at
  // stake); otherwise it is the system's, which only root could replace.
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "FIFO").c_str(), 0600), 0);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::mknod((dir / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
  }
  const std::filesystem::path null = root ? dir / "null" : "/dev/null";
  std::filesystem::create_symlink(dir / "FIFO", dir / "fifo.png");
  std::filesystem::create_symlink(null, dir / "null.png");
  for (const std::filesystem::path& target : {dir / "FIFO", null, dir / "fifo.png", dir / "null.png"}) {
    SCOPED_TRACE(target);
    const bool fifo = target == dir / "FIFO" || target == dir / "fifo.png";
    std::string received;
    std::thread reader;
    int held = -1;  // a writer of the test's own, so that the reader waits for the picture's end
    if (fifo) {
      const int fd = ::open((dir / "FIFO").c_str(), O_RDONLY | O_NONBLOCK);
      ASSERT_GE(fd, 0);
      ::fcntl(fd, F_SETFL, 0);
      held = ::open((dir / "FIFO").c_str(), O_WRONLY);
      reader = std::thread([fd, &received] {
        char buf[4096];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) received.append(buf, static_cast<std::size_t>(n));
        ::close(fd);
      });
    }
    std::string error;
    EXPECT_TRUE(write_screenshot(target, d, error)) << error;
    if (fifo) {
      ::close(held);
      reader.join();
      EXPECT_EQ(received.substr(0, 4), "\x89PNG");
    }
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_TRUE(fifo ? S_ISFIFO(st.st_mode) : S_ISCHR(st.st_mode) && st.st_rdev == ::makedev(1, 3));
  }
}

}  // namespace
}  // namespace pc
