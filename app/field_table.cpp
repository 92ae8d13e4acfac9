/*
 * Converts record members to and from numeric field values, laid out as a sign, 18 integer digits
 * and the decimals. number_item builds that layout, integer_part and decimal_part cut it at fixed
 * offsets, and the As types combine them.
 */
#include "app/field_table.h"

#include <algorithm>
#include <cstdlib>

#include "app/print_form.h"

namespace app {

// 12 gives "F120"; hundreds are dropped, so 112 would give the same name.
std::string field_name(int nn) {
  return {'F', static_cast<char>('0' + nn / 10 % 10), static_cast<char>('0' + nn % 10), '0'};
}

fd::ValueItem number_item(int64_t integer, std::string_view decimals) {
  std::string item = "+";
  item += Digits<18>(integer).view();
  std::string places(decimals.substr(0, 15));
  places.resize(15, '0');
  return fd::ValueItem(item + places);
}

// The units digit sits at index 18, so three digits are read from index 16: 1234 gives 234.
// Characters that are no digits count as 0.
int64_t integer_part(const fd::ValueItem& item, int digits) {
  const std::size_t n = static_cast<std::size_t>(std::clamp(digits, 0, 18));
  int64_t v = 0;
  for (char c : item.view().substr(19 - n, n)) v = v * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  return v;
}

std::string decimal_part(const fd::ValueItem& item, int digits) {
  std::string out(item.view().substr(19, static_cast<std::size_t>(digits)));
  for (char& c : out)
    if (c < '0' || c > '9') c = '0';
  return out;
}

// 12.5 becomes 12 * 10 + 5 = 125; the sign is applied last, because integer_part drops it.
void AsTenths::store(int& m, const fd::ValueItem& v) {
  const int t = static_cast<int>(integer_part(v, 3) * 10 + Digits<1>(decimal_part(v, 1)).value());
  m = v.view().substr(0, 1) == "-" ? -t : t;
}

fd::ValueItem AsTenths::value(const int& m) {
  fd::ValueItem item = number_item(std::abs(m) / 10, std::string(1, static_cast<char>('0' + std::abs(m) % 10)));
  if (m < 0) {
    std::string text(item.view());
    text[0] = '-';
    item = fd::ValueItem(text);
  }
  return item;
}

std::string AsYear::print(const Digits<2>& m) { return century(m) + m.str(); }

void AsAmount::store(Digits<8>& m, const fd::ValueItem& v) {
  m = Digits<8>(integer_part(v, 6) * 100 + Digits<2>(decimal_part(v, 2)).value());
}

fd::ValueItem AsAmount::value(const Digits<8>& m) { return number_item(m.value() / 100, m.view().substr(6, 2)); }

std::string AsAmount::print(const Digits<8>& m) { return "*" + amount_text(m); }

}  // namespace app
