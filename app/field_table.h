// A mask's fields tied to the record they show: each row names the field
// (its number is its place in the table, and F1 in it asks the help for its
// name) and the record member behind it, with the conversion between the
// member and the field's value item. Filling, storing and clearing a screen
// run over its table (app/screen_fields.h has them), so a new field is one
// row there and one member in the record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/records.h"
#include "formlib/items.h"

namespace app {

// Field name of field number nn: "F" nn "0".
std::string field_name(int nn);

// Value items for the numeric fields: sign and 18 integer digits, then the
// decimals. Reading gives the integer part's last digits (sign dropped) and
// the first decimals.
fd::ValueItem number_item(int64_t integer, std::string_view decimals = "");
int64_t integer_part(const fd::ValueItem& item, int digits);
std::string decimal_part(const fd::ValueItem& item, int digits);

// How a member and a field's value item convert, and what the member prints.
struct AsText {  // a text field
  template <std::size_t N>
  static void store(Text<N>& m, const fd::ValueItem& v) { m.set(v.view()); }
  template <std::size_t N>
  static fd::ValueItem value(const Text<N>& m) { return fd::ValueItem(m.view()); }
  template <std::size_t N>
  static std::string print(const Text<N>& m) { return m.str(); }
};
struct AsFlag {  // a check box: "J" or "N"
  static void store(Text<1>& m, const fd::ValueItem& v) { m.set(v.view().substr(0, 1)); }
  static fd::ValueItem value(const Text<1>& m) { return fd::ValueItem(m.view()); }
};
struct AsNumber {  // a two-digit integer field
  template <class M>
  static void store(M& m, const fd::ValueItem& v) { m = Digits<2>(integer_part(v, 2)); }
  template <class M>
  static fd::ValueItem value(const M& m) { return number_item(Digits<2>(m.view()).value()); }
};
struct AsDatePart : AsNumber {  // day and month: printed with their point
  static std::string print(const Digits<2>& m) { return m.str() + "."; }
};
struct AsYear : AsNumber {  // printed with its century
  static std::string print(const Digits<2>& m);
};
struct AsAmount {  // six integer digits and two decimals
  static void store(Digits<8>& m, const fd::ValueItem& v);
  static fd::ValueItem value(const Digits<8>& m);
  static std::string print(const Digits<8>& m);
};

struct AsTenths {  // a signed number field with one decimal
  static void store(int& m, const fd::ValueItem& v);
  static fd::ValueItem value(const int& m);
};

template <class Record>
struct Field {
  std::string_view name;
  void (*store)(Record&, const fd::ValueItem&);  // an entry's value into the record
  fd::ValueItem (*value)(const Record&);         // what the field shows of the record
};

// The row of the member reached through `path` (one member pointer, or a
// member and a member of it), converted `As` does.
template <class Record, class As, auto... Path>
constexpr Field<Record> field(std::string_view name) {
  return {name, [](Record& r, const fd::ValueItem& v) { As::store((r .* ... .* Path), v); },
          [](const Record& r) { return As::value((r .* ... .* Path)); }};
}

template <class Record, class Row = Field<Record>>
struct FieldTable {
  std::string_view mask;
  std::span<const Row> rows;

  int count() const { return static_cast<int>(rows.size()); }
  const Row& row(int nn) const { return rows[static_cast<std::size_t>(nn - 1)]; }
  std::string_view name(int nn) const { return row(nn).name; }
  // The number of the field named `object`, 0 when it is none of these.
  int number_of(std::string_view object) const {
    const Text<30> wanted(object);
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (wanted == rows[i].name) return static_cast<int>(i + 1);
    return 0;
  }
  void store(int nn, Record& record, const fd::ValueItem& value) const { row(nn).store(record, value); }
};

}  // namespace app
