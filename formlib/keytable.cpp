// Default key table (placeholder until the field entry's own table lands).
#include "formlib/library.h"

namespace fd {

void FormLibrary::reset_key_table() {
  auto& t = st_.key_table;
  t.fill(255);
  for (int c = 32; c <= 255; ++c) t[c] = 0;
  t[8] = 1;
  t[13] = 200;
  t[27] = 256;
  t[127] = 106;
  t[256] = 256;
  const std::pair<int, uint16_t> extended[] = {
      {0x47, 3},   {0x48, 8},   {0x49, 257}, {0x4B, 6},   {0x4D, 7},   {0x4F, 4},   {0x50, 9},   {0x51, 258},
      {0x52, 2},   {0x53, 5},   {0x73, 104}, {0x74, 105}, {0x75, 102}, {0x76, 260}, {0x77, 101}, {0x84, 259},
      {0x92, 100},
  };
  for (auto [scan, value] : extended) t[256 + scan] = value;
}

}  // namespace fd
