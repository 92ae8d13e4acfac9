// Arbitrary bytes as a mask: the walker and the drawing entries must stay
// inside the mask buffer and the screen page, whatever the records say.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "formlib/library.h"
#include "platform/headless.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // Two bytes choose the window position, one the output mode; the rest is the mask.
  int row = data[0] % 30, col = data[1] % 90;
  bool direct = data[2] & 1, graphic = data[2] & 2;
  std::vector<uint8_t> mask(data + 3, data + size);  // exactly sized: overreads are caught

  fd::MaskWalker walker(mask);
  fd::Record rec;
  while (walker.next(rec)) check(rec.offset + rec.length <= mask.size());

  static pc::Headless h;
  fd::FormLibrary lib(h.m());
  fd::Status s;
  fd::OptionFlags options(direct ? (graphic ? "1101" : "1100") : "0100");
  lib.formdlg(s, options);
  check(s == "00");
  auto page = h.m().display().page(0);
  std::vector<uint8_t> tail(page.begin() + pc::kScreenBytes, page.end());
  const std::vector<uint8_t> before = mask;

  fd::Position pos(row, col);
  lib.fdshowform(s, pos, mask);
  check(s == "00" || s == "02" || s == "04");
  check(mask == before);  // drawing never changes the mask
  if (s == "04") lib.fdshowform(s, pos, mask);

  // Every object as the current one: redraw it and exchange its value.
  fd::MaskWalker objects(mask);
  fd::ValueItem v;
  while (objects.next(rec)) {
    if (!rec.is_object()) continue;
    lib.set_current(rec, pos.row() - 1, pos.col() - 1);
    lib.fdshowfield(s, mask);
    lib.fdgetvalue(s, mask, v);
    lib.fdputvalue(s, mask, v);
  }
  lib.fdshowrest(s, pos, mask);
  check(std::equal(tail.begin(), tail.end(), page.begin() + pc::kScreenBytes));
  lib.fd2ndend(s);
  return 0;
}
