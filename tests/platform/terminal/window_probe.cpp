// A form with fields at the corners of the screen, for the window onto the
// screen in a small terminal: Tab goes to the next field, a click moves the
// cursor there, F2 puts a message into row 25, Alt+X ends.
#include <string_view>
#include <vector>

#include "formlib/library.h"
#include "formlib/mask_builder.h"
#include "platform/cp437.h"
#include "platform/terminal/terminal_host.h"

namespace {

using namespace fd;

constexpr int kNext = 7, kMessage = 2, kQuit = 45;
// The order is Tab's: entry starts in F002 in row 12, then goes to F003 in row 25, F001 in row 1
// and F004 in row 5, so the first steps jump between distant rows.
constexpr std::string_view kFields[] = {"F002", "F003", "F001", "F004"};

std::vector<uint8_t> probe_mask() {
  MaskBuilder b(25, 80, 0x41, 0x70);
  b.text(1, 52, "Oben:").text(12, 3, "Mitte:").text(5, 48, "Klick:");
  b.colour(0x30);
  b.text_field(1, 60, "F001", 15);
  b.text_field(12, 10, "F002", 10);
  b.text_field(25, 62, "F003", 15);
  b.text_field(5, 55, "F004", "abcdefgh");
  std::vector<uint8_t> mask = b.end();
  // Pads with blanks up to kMaxMaskBytes, so run passes a buffer of that size to the library.
  mask.resize(kMaxMaskBytes, ' ');
  return mask;
}

void set_key(FormLibrary& lib, int code, bool extended, int function) {
  Status s;
  KeyCode k;
  k.set_value(code);
  KeyValue v;
  // The value is the function number plus 255: kNext is stored as 262, while run compares the
  // returned code with the plain 7.
  v.set_value(255 + function);
  lib.fdsetkey(s, k, ExtFlag(extended ? "J" : "N"), v);
}

void show_message(pc::Machine& machine) {
  auto page = machine.display().page(0);
  std::string text = pc::cp437_from_utf8("Hinweis: eine Nachricht in Zeile 25");
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Row 25 has index 24 and a cell takes two bytes, character then attribute: with 80 columns
    // the text starts at byte 3840.
    page[(24 * pc::kCols + i) * 2] = static_cast<uint8_t>(text[i]);
    page[(24 * pc::kCols + i) * 2 + 1] = 0x4C;
  }
}

int run(pc::Machine& machine) {
  FormLibrary lib(machine);
  Status s;
  OptionFlags options("1111");
  lib.formdlg(s, options);
  if (!s.ok()) return 1;
  set_key(lib, 9, false, kNext);
  set_key(lib, 0x3C, true, kMessage);
  set_key(lib, 0x2D, true, kQuit);
  std::vector<uint8_t> mask = probe_mask();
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
      Status hit;
      ObjectName name;
      CursorOffset offset;
      lib.fdtestposition(hit, window, mask, mouse, name, offset, type);
      // A click that hits no field keeps field and cursor, so entry resumes where it was.
      if (!hit.ok()) continue;
      for (std::size_t i = 0; i < std::size(kFields); ++i)
        if (name == kFields[i]) field = i, cursor = offset;
      continue;
    }
    if (!s.ok()) continue;
    const int code = static_cast<int>(function.value());
    if (code == kQuit) break;
    // A message leaves field and cursor alone. Any other code moves on, wrapping from index 3 to
    // 0, and drops the old field's cursor offset.
    if (code == kMessage) show_message(machine);
    else field = (field + 1) % std::size(kFields), cursor = CursorOffset();
  }
  lib.fdend(s);
  return 0;
}

}  // namespace

int main() { return term::run_in_terminal(run, std::filesystem::current_path()); }
