#include "tools/maskdump/draw.h"

#include <vector>

#include "formlib/library.h"

namespace maskdump {

DrawResult draw_and_wait(pc::Machine& machine, std::span<const uint8_t> mask, std::string position) {
  fd::FormLibrary lib(machine);
  fd::Status status;
  fd::OptionFlags options("1111");
  lib.formdlg(status, options);
  if (!status.ok()) return {status.str(), position};

  // The library works on a full buffer, padded with spaces as the adapter does.
  std::vector<uint8_t> buffer(mask.begin(), mask.end());
  if (buffer.size() < fd::kMaxMaskBytes) buffer.resize(fd::kMaxMaskBytes, ' ');
  fd::Position at(position);
  lib.fdshowform(status, at, buffer);
  DrawResult result{status.str(), at.str()};
  if (status == fd::Status::kWindowMisfit) lib.fdshowform(status, at, buffer);

  // A key or a newly pressed mouse button ends the wait; moving does not.
  uint8_t held = machine.mouse().buttons();
  for (;;) {
    if (machine.keyboard().has_key()) {
      machine.keyboard().read();
      break;
    }
    uint8_t buttons = machine.mouse().buttons();
    if (buttons & ~held) break;
    held = buttons;
    machine.wait(std::nullopt);
  }

  fd::Status end_status;
  lib.fdend(end_status);
  return result;
}

}  // namespace maskdump
