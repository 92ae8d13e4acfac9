// Reading a mask back for people: one line a record, and a check of what the
// library itself trusts (the buffer, the lengths, positions inside the
// window, no character the graphic check boxes, cursor or pointer take over).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formlib/mask.h"

namespace maskdump {

// Short forms, as a mask's table reads: header "25x80 46 70 blank", records
// such as `text 2,4 "Name:"`, `field 7,22 F010 52` (a blank field of 52),
// `int 8,66 F030 " 0" 10`, `button 23,50 #F4 "F4 : Drucken" 00`.
std::string brief_header(const fd::MaskHeader& header);
std::string brief(std::span<const uint8_t> mask, const fd::Record& record);
// Every record up to the end marker (not included); a record that cannot be
// decoded ends the list with "invalid at N" (N the position, from 1).
std::vector<std::string> brief_records(std::span<const uint8_t> mask);

struct Problem {
  std::size_t position;  // in the library's numbering, from 1
  std::string text;
};
std::vector<Problem> check_mask(std::span<const uint8_t> mask);

// True for the codes the library's graphic characters and pointer redefine.
bool is_reserved_code(uint8_t code);

// The full listing: position, kind, row, column, name, lengths, content as
// UTF-8 and flags in hex, then the problems.
void dump(std::ostream& out, std::string_view name, std::span<const uint8_t> mask);

}  // namespace maskdump
