// Every mask the programs show, drawn by direct writes and through the video
// services (one cell at a time): the page and the damage record the terminal
// works from must come out the same, over a screen that was not blank.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/masks.h"
#include "calc/masks.h"
#include "formlib/library.h"
#include "platform/headless.h"

namespace {

struct Drawn {
  std::vector<uint8_t> page;
  pc::Display::Damage damage;
};

Drawn draw(const char* options, std::span<const uint8_t> image, const char* at) {
  pc::Headless h;
  fd::FormLibrary lib(h.m());
  fd::Status s;
  fd::OptionFlags o(options);
  lib.formdlg(s, o);
  EXPECT_EQ(s, "00");
  // Shadows take the characters they fall on.
  auto page = h.m().display().page(0);
  for (int i = 0; i < pc::kScreenBytes; ++i) page[i] = static_cast<uint8_t>(i % 2 ? 0x1F + i % 7 : 'a' + i % 23);
  h.m().display().take_damage(0);
  std::vector<uint8_t> mask(image.begin(), image.end());
  mask.resize(fd::kMaxMaskBytes, ' ');
  fd::Position pos(at);
  lib.fdshowform(s, pos, mask);
  Drawn d{{}, h.m().display().take_damage(0)};
  auto shown = std::as_const(h.m().display()).page(0);
  d.page.assign(shown.begin(), shown.begin() + pc::kScreenBytes);
  return d;
}

TEST(DrawModes, EveryMaskGivesTheSameCellsAndDamage) {
  for (const fd::MaskCatalogue* catalogue : {&app::mask_catalogue(), &calc::mask_catalogue()})
    for (std::string_view name : catalogue->names())
      for (const char* at : {"0101", "0407", "1240"}) {
        SCOPED_TRACE(std::string(name) + " at " + at);
        auto image = *catalogue->find(name);
        Drawn direct = draw("1110", image, at), services = draw("0110", image, at);
        EXPECT_TRUE(direct.page == services.page);
        EXPECT_EQ(direct.damage.lo, services.damage.lo);
        EXPECT_EQ(direct.damage.hi, services.damage.hi);
      }
}

}  // namespace
