/*
 * Builds the one-row message mask on the first request and hands out the same catalogue and image
 * from then on.
 */
#include "adapter/message_mask.h"

namespace adapter {
namespace {

fd::MaskCatalogue build() {
  fd::MaskBuilder m(1, 80, 0x00, 0x78);
  // tmline covers columns 1 to 80; tmsend (1 to 60) and tmdata (61 to 80) share those cells.
  m.text_field(1, 1, "tmline", 80)
      .text_field(1, 1, "tmsend", 60)
      .text_field(1, 61, "tmdata", 20);
  fd::MaskCatalogue c;
  c.add(kMessageMaskName, m.end());
  return c;
}

}  // namespace

const fd::MaskCatalogue& mask_catalogue() {
  static const fd::MaskCatalogue catalogue = build();
  return catalogue;
}

// The lookup finds its mask because build() adds it under this very name.
std::span<const uint8_t> message_mask() { return *mask_catalogue().find(kMessageMaskName); }

}  // namespace adapter
