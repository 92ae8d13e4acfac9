#include "tools/formdemo/formdemo.h"

#include <array>
#include <string_view>
#include <vector>

#include "adapter/screens.h"
#include "adapter/formdlg_module.h"
#include "formlib/library.h"
#include "formlib/mask_builder.h"
#include "platform/cp437.h"

namespace formdemo {

namespace {

using namespace fd;

using namespace adapter::key;

constexpr std::array<std::string_view, 7> kFields = {"F010", "F020", "F030", "F040", "F051", "F052", "F053"};
constexpr std::size_t kTextField = 0;  // the others are numbers, a check box and radio buttons

std::vector<uint8_t> demo_mask() {
  MaskBuilder b(25, 80, 0x41, 0x70);
  b.colour(0x70);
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
  b.text(23, 5, "Enter/↓ nächstes Feld   ↑ voriges   Maus: Feld wählen   Alt+X: Ende");
  b.text(24, 5, "F2: Empfänger aus einer Auswahlliste");
  return b.end();
}

// F2: the receiver chosen from a pop-up list, which then goes again.
void choose_receiver(FormLibrary& lib, adapter::Screens& screens) {
  Status s;
  ScreenCopy screen;
  lib.fdgetscreen(s, screen);
  // Normal 0x70, highlight 0x1F, start on the first, top left at row 12, column 34.
  ChoiceResult result;
  lib.fdchoice(s, WaitLimit("0000"), ChoiceDefinition(pc::cp437_from_utf8("112031011234Empfänger$#Inland#EU#Ausland")),
               result);
  lib.fdputscreen(s, screen);
  const int chosen = static_cast<int>(result.value());
  if (!s.ok() || chosen < 1 || chosen > 3) return;
  // The radio buttons follow the list.
  screens.show(kFields[3 + static_cast<std::size_t>(chosen)], "J");
}

}  // namespace

int run(pc::Machine& machine) {
  adapter::register_formdlg(machine.modules());
  FormLibrary lib(machine);
  adapter::Screens screens(lib);
  screens.start();
  screens.open(adapter::Zone(1), "formdemo", demo_mask(), Position("0101"));
  screens.draw();

  std::size_t field = 0;
  for (;;) {
    const adapter::Ending e = screens.enter(kFields[field]);
    const int key = e.key;
    if (key == kAltX || key == kAltF4) break;  // the key, or the button once released; closing the window
    if (key == kF2) {
      choose_receiver(lib, screens);
      continue;
    }
    if (key == kReleased) continue;  // the entry goes on where it was
    if (key == kMouse) {
      // A press on a field edits it next, at the clicked place when the
      // entry was in the text field; dragging across fields does not move it.
      if (e.qualifier == adapter::qualifier::kDrag) continue;
      const bool from_text = field == kTextField;
      for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (e.hit == kFields[i]) {
          field = i;
          if (from_text) screens.resume_at_click();
        }
      }
      continue;
    }
    if (key == kNone || key == kDown || key == kTab) field = (field + 1) % kFields.size();
    else if (key == kUp || key == kShiftTab) field = (field + kFields.size() - 1) % kFields.size();
  }
  return screens.end();
}

}  // namespace formdemo
