#include "tools/formdemo/formdemo.h"

#include <array>
#include <string_view>
#include <vector>

#include "formlib/library.h"
#include "formlib/mask_builder.h"

namespace formdemo {

namespace {

using namespace fd;

// Function codes of the keys this program adds to the table.
constexpr int kPrevious = 6, kNext = 7, kQuit = 45;

constexpr std::array<std::string_view, 7> kFields = {"F010", "F020", "F030", "F040", "F051", "F052", "F053"};

std::vector<uint8_t> demo_mask() {
  MaskBuilder b(25, 80, 0x41, 0x70);
  b.box(1, 1, 3, 80, kDoubleFrame, 0x41).text(2, 30, "Formular-Demo");
  b.text(5, 5, "Name:").text(7, 5, "Zahl (±):").text(9, 5, "Betrag DM:");
  b.text(11, 5, "Dauerauftrag").text(13, 5, "Empfänger:");
  b.text(13, 25, "Inland").text(14, 25, "EU").text(15, 25, "Ausland");
  b.colour(0x30);
  b.text_field(5, 20, "F010", 20);
  b.integer_field(7, 20, "F020", 5, num_flag::kSigned);
  b.decimal_field(9, 20, "F030", 6, 2, num_flag::kGrouped);
  b.check_box(11, 20, "F040", false);
  b.radio_button(13, 20, "F051", true).radio_button(14, 20, "F052", false).radio_button(15, 20, "F053", false);
  b.colour(0x70);
  b.button(18, 20, "F010", " Zum Anfang ");
  b.button(18, 40, "#ALT-X", " ALT-X : Ende ");
  b.text(23, 5, "Enter/\u2193 n\u00e4chstes Feld   \u2191 voriges   Maus: Feld w\u00e4hlen   Alt+X: Ende");
  std::vector<uint8_t> mask = b.end();
  mask.resize(kMaxMaskBytes, ' ');
  return mask;
}

void set_key(FormLibrary& lib, int code, bool extended, int function) {
  Status s;
  KeyCode k;
  k.set_value(code);
  KeyValue v;
  v.set_value(255 + function);
  lib.fdsetkey(s, k, ExtFlag(extended ? "J" : "N"), v);
}

}  // namespace

int run(pc::Machine& machine) {
  FormLibrary lib(machine);
  Status s;
  OptionFlags options("1111");
  lib.formdlg(s, options);
  if (!s.ok()) return 1;
  set_key(lib, pc::scan::kUp, true, kPrevious);
  set_key(lib, pc::scan::kDown, true, kNext);
  set_key(lib, 9, false, kNext);    // Tab
  set_key(lib, 0x2D, true, kQuit);  // Alt+X

  std::vector<uint8_t> mask = demo_mask();
  Position window("0101");
  lib.fdshowform(s, window, mask);

  std::size_t field = 0;
  CursorOffset cursor;
  Position mouse("0000");
  for (;;) {
    FunctionCode function;
    ObjectType type;
    lib.fduserentry(s, WaitLimit("0000"), window, mask, ObjectName(kFields[field]), function, mouse, cursor, type);
    if (s == "11") {
      // A click: the field under the mouse is edited next; a key button acts as its key.
      Status hit;
      ObjectName name;
      CursorOffset offset;
      lib.fdtestposition(hit, window, mask, mouse, name, offset, type);
      if (!hit.ok()) continue;
      if (name == "#ALT-X") break;
      for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (name == kFields[i]) {
          field = i;
          cursor = type[0] == '1' ? offset : CursorOffset();
        }
      }
      continue;
    }
    if (!s.ok()) continue;  // releases and drags
    const int code = static_cast<int>(function.value());
    if (code == kQuit) break;
    if (code == 0 || code == kNext) field = (field + 1) % kFields.size();
    else if (code == kPrevious) field = (field + kFields.size() - 1) % kFields.size();
    cursor = CursorOffset();
  }
  lib.fdend(s);
  return static_cast<int>(Digits<2>(s.view()).value());
}

}  // namespace formdemo
