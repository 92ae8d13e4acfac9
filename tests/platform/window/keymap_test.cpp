// SDL's keys as the PC keyboard delivers them.
#include <gtest/gtest.h>

#include "platform/window/keymap.h"

namespace win {
namespace {

using pc::Key;
namespace sh = pc::shift;

TEST(Keymap, KeysWithoutACharacterComeFromTheKeyPress) {
  struct Case {
    SDL_Scancode sc;
    SDL_Keycode sym;
    uint16_t mod;
    Key key;
  };
  const Case cases[] = {
      {SDL_SCANCODE_F1, SDLK_F1, 0, {0, 0x3B, 0}},
      {SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT, {0, 0x54, sh::kLeftShift}},
      {SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL, {0, 0x8A, sh::kCtrl}},
      {SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT, {0, 0x6B, sh::kAlt}},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_RCTRL, {0xE0, 0x73, sh::kCtrl}},
      {SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_RSHIFT, {0xE0, 0x52, sh::kRightShift}},
      {SDL_SCANCODE_KP_7, SDLK_KP_7, 0, {0, 0x47, 0}},  // keypad without NumLock: not grey
      {SDL_SCANCODE_RETURN, SDLK_RETURN, 0, {0x0D, 0x1C, 0}},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, {0x0D, 0xE0, 0}},
      {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, {0, 0x0F, sh::kLeftShift}},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, {0x1B, 0x01, 0}},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_LCTRL, {0x7F, 0x0E, sh::kCtrl}},
      {SDL_SCANCODE_X, SDLK_x, KMOD_LALT, {0, 0x2D, sh::kAlt}},
      {SDL_SCANCODE_1, SDLK_1, KMOD_LALT, {0, 0x78, sh::kAlt}},
      {SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, {0x01, 0x1E, sh::kCtrl}},
      // A German layout: the key in the place of the US Y types z; its scan code stays the place's.
      {SDL_SCANCODE_Y, SDLK_z, KMOD_LCTRL, {0x1A, 0x15, sh::kCtrl}},
  };
  for (const Case& c : cases) {
    std::optional<Key> k = key_for(c.sc, c.sym, c.mod);
    ASSERT_TRUE(k) << SDL_GetScancodeName(c.sc);
    EXPECT_EQ(*k, c.key) << SDL_GetScancodeName(c.sc) << " mod " << c.mod;
  }
  // Characters come as text, AltGr included.
  EXPECT_FALSE(key_for(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT));
  EXPECT_FALSE(key_for(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT));
  EXPECT_FALSE(key_for(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM));
}

TEST(Keymap, TextBecomesCodePageCharactersWithTheKeysScanCode) {
  int refused = 0;
  auto keys = keys_for_text("ü", SDL_SCANCODE_LEFTBRACKET, 0, refused);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0], (Key{0x81, 0x1A, 0}));
  keys = keys_for_text("Z", SDL_SCANCODE_Y, KMOD_LSHIFT, refused);
  EXPECT_EQ(keys.at(0), (Key{'Z', 0x15, sh::kLeftShift}));
  keys = keys_for_text("@", SDL_SCANCODE_Q, KMOD_RALT, refused);  // AltGr+Q
  EXPECT_EQ(keys.at(0), (Key{'@', 0x10, 0}));
  keys = keys_for_text("a\xE2\x82\xAC" "b", SDL_SCANCODE_UNKNOWN, 0, refused);  // the euro sign is not in the code page
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(keys[1], (Key{'b', 0x30, 0}));
}

}  // namespace
}  // namespace win
