// The two mask searches, the mouse hit test, the pressed button, the screen
// boundary and the exit entry.
#include <algorithm>
#include <memory>

#include "formlib/library.h"
#include "formlib/lookup_exit.h"

namespace fd {

namespace {

// A record's name padded with blanks, as names are compared and reported.
ObjectName name_of(const Record& rec, std::span<const uint8_t> mask) {
  ObjectName name;
  std::size_t n = std::min(rec.name_len, ObjectName::size());
  std::copy_n(mask.begin() + static_cast<std::ptrdiff_t>(rec.name_at), n, name.bytes().begin());
  return name;
}

// The text of a text record stands in for its name in the object search.
ObjectName text_of(const Record& rec, std::span<const uint8_t> mask) {
  ObjectName name;
  std::size_t n = std::min(rec.content_len, ObjectName::size());
  std::copy_n(mask.begin() + static_cast<std::ptrdiff_t>(rec.content_at), n, name.bytes().begin());
  return name;
}

// The kind byte at a mask position, when the buffer holds one.
void copy_kind(ObjectType& type, std::span<const uint8_t> mask, std::size_t offset) {
  mask = mask_extent(mask);
  if (offset < mask.size()) type[0] = static_cast<char>(mask[offset]);
}

struct Hit {
  bool hit = false;
  bool reports_offset = false;
};

// Whether screen cell (row, col) lies on an object drawn at (r, c). Numeric
// fields are hit over their content only, not over their group separators.
Hit hit_test(const Record& rec, int r, int c, int row, int col) {
  switch (rec.kind) {
    case RecordKind::Check:
      return {row == r && col >= c && col <= c + 2, false};
    case RecordKind::TextField:
      return {row == r && col >= c && col <= c + static_cast<int>(rec.content_len) - 1, true};
    case RecordKind::IntField:
    case RecordKind::DecField:
      return {row == r && col >= c && col <= c + static_cast<int>(rec.content_len) - 1, false};
    case RecordKind::Button:
      return {row >= r && row <= r + 2 && col >= c && col <= c + static_cast<int>(rec.content_len) + 1, true};
    default:
      return {};
  }
}

}  // namespace

// Walks the records from `from` as the field search does: `each` sees every
// record first; colour records set the current colour; the end record closes
// the search ("05") and a bad record leaves it on that record ("02"). `take`
// sees every other record and stops the walk by answering true.
template <class Each, class Take>
FormLibrary::Scan FormLibrary::scan_fields(Status& status, std::span<const uint8_t> mask, std::size_t from,
                                           Each each, Take take) {
  MaskWalker walker(mask, from);
  Record rec;
  while (walker.next(rec)) {
    each(rec);
    if (rec.kind == RecordKind::End) {
      st_.field_scan.active = false;
      st_.current.valid = false;
      status.set(Status::kEnd);
      return Scan::Ended;
    }
    if (rec.kind == RecordKind::Colour) {
      render_.set_colour(rec.attr);
      continue;
    }
    if (take(rec)) return Scan::Taken;
  }
  st_.field_scan.position = walker.position();
  status.set(Status::kUnknownRecord);
  return Scan::Bad;
}

void FormLibrary::fdfindstart(Status& status) {
  status.set(Status::kDone);
  if (!check_started(status)) return;
  st_.field_scan = {kFirstRecord, true};
}

void FormLibrary::fdfindsobj(Status& status) {
  status.set(Status::kDone);
  if (!check_started(status)) return;
  st_.object_scan = {kFirstRecord, true};
}

void FormLibrary::fdfindnext(Status& status, const Position& window_position, MaskBuffer mask,
                             ObjectName& object_name, ObjectType& object_type) {
  status.set(Status::kDone);
  object_name.fill(' ');
  // The search state is tested before the started flag.
  if (!st_.field_scan.active) {
    status.set(Status::kNotStartedReading);
    return;
  }
  if (!check_started(status)) return;
  const int row0 = window_position.row() - 1, col0 = window_position.col() - 1;

  const Scan scan = scan_fields(
      status, mask, st_.field_scan.position,
      [&](const Record& rec) { object_type[0] = static_cast<char>(rec.kind_byte); },
      [&](const Record& rec) {
        if (!rec.is_object()) return false;
        object_name = name_of(rec, mask);
        set_current(rec, row0, col0);
        st_.field_scan.position = rec.offset + rec.length;
        return true;
      });
  if (scan == Scan::Bad) copy_kind(object_type, mask, st_.field_scan.position);
}

void FormLibrary::fdfindobject(Status& status, const Position& window_position, MaskBuffer mask,
                               Position& object_cell, ObjectName& object_name, ObjectType& object_type,
                               Digits<4>& record_start, Digits<4>& record_end, Digits<4>& object_length,
                               Colour& colour) {
  status.set(Status::kDone);
  object_name.fill(' ');
  if (!check_started(status)) return;
  if (!st_.object_scan.active) {
    status.set(Status::kNotStartedReading);
    return;
  }
  const int row0 = window_position.row() - 1, col0 = window_position.col() - 1;
  const std::size_t at = st_.object_scan.position;
  record_start.set_value(static_cast<int64_t>(at + 1));
  copy_kind(object_type, mask, at);

  Record rec;
  if (decode_record(mask, at, rec) != DecodeResult::Ok) {
    st_.object_scan.active = false;
    status.set(Status::kUnknownRecord);
    return;
  }
  switch (rec.kind) {
    case RecordKind::End:
      st_.object_scan.active = false;
      status.set(Status::kEnd);
      return;
    case RecordKind::Colour:
      colour = rec.attr;  // reported only: the current colour stays
      break;
    case RecordKind::Box:
      // A box reports its own row and column, not its screen cell.
      object_cell.set(rec.row, rec.col);
      object_length.set_value(rec.width);
      break;
    case RecordKind::Text:
      object_cell.set(rec.row + row0, rec.col + col0);
      object_name = text_of(rec, mask);
      object_length.set_value(static_cast<int64_t>(rec.content_len));
      break;
    default:  // fields, check boxes, buttons: the cells they take without group separators
      object_cell.set(rec.row + row0, rec.col + col0);
      object_name = name_of(rec, mask);
      object_length.set_value(static_cast<int64_t>(rec.content_len));
      break;
  }
  record_end.set_value(static_cast<int64_t>(rec.last_byte() + 1));
  st_.object_scan.position = rec.offset + rec.length;
}

void FormLibrary::fdtestposition(Status& status, const Position& window_position, MaskBuffer mask,
                                 const Position& mouse_position, ObjectName& object_name,
                                 CursorOffset& cursor_offset, ObjectType& object_type) {
  object_type[0] = ' ';
  status.set(Status::kDone);
  if (!check_started(status)) return;
  st_.field_scan.active = true;
  object_name.fill(' ');

  std::optional<MaskHeader> header = read_header(mask);
  if (!header) {
    status.set(Status::kUnknownRecord);
    return;
  }
  const int wr = window_position.row(), wc = window_position.col();
  if (!window_fits(wr, wc, header->rows, header->cols)) {
    status.set(Status::kWindowMisfit);
    return;
  }
  const int row = mouse_position.row(), col = mouse_position.col();
  if (row < wr || row > wr + header->rows - 1 || col < wc || col > wc + header->cols - 1) {
    status.set(Status::kOutsideWindow);
    return;
  }

  const int row0 = wr - 1, col0 = wc - 1;
  const Scan scan = scan_fields(
      status, mask, kFirstRecord,
      [&](const Record& rec) {
        st_.field_scan.position = rec.offset;
        object_type[0] = static_cast<char>(rec.kind_byte);
      },
      [&](const Record& rec) {
        if (!rec.is_object()) return false;
        object_name = name_of(rec, mask);
        Hit h = hit_test(rec, rec.row + row0, rec.col + col0, row, col);
        if (!h.hit) return false;
        if (h.reports_offset) cursor_offset.set_value(col - (rec.col + col0));
        // The search stays on the hit, so that fdfindnext reports it next.
        set_current(rec, row0, col0);
        return true;
      });
  if (scan == Scan::Ended) object_name.fill(' ');
  if (scan == Scan::Bad) copy_kind(object_type, mask, st_.field_scan.position);
}

void FormLibrary::fdbutdown(Status& status, const Position& window_position, MaskBuffer mask,
                            const ObjectName& object_name) {
  status.set(Status::kDone);
  if (!check_started(status)) return;
  st_.field_scan = {kFirstRecord, true};
  const int row0 = window_position.row() - 1, col0 = window_position.col() - 1;

  scan_fields(
      status, mask, kFirstRecord, [&](const Record& rec) { st_.field_scan.position = rec.offset; },
      [&](const Record& rec) {
        if (rec.kind != RecordKind::Button || name_of(rec, mask) != object_name) return false;
        render_.draw_button(rec, mask, rec.row + row0, rec.col + col0, true);
        set_current(rec, row0, col0);
        return true;
      });
}

void FormLibrary::fdsetbou(Status& status, const Digits<4>& boundary) {
  status.set(Status::kDone);
  if (!check_started(status)) return;
  const int rows = static_cast<int>(boundary.value() / 100), cols = static_cast<int>(boundary.value() % 100);
  if (cols > pc::kCols) {
    status.set(Status::kBoundaryTooWide);
    return;
  }
  st_.boundary_rows = rows;
  st_.boundary_cols = cols;
}

void FormLibrary::fdexp() {
  // Two seconds by the time of day, so that a last message stays readable.
  constexpr uint32_t kPause = 200;
  constexpr uint32_t kDay = 24u * 60 * 60 * 100;
  const uint32_t start = m_.time_of_day().in_hundredths();
  for (;;) {
    const uint32_t elapsed = (m_.time_of_day().in_hundredths() + kDay - start) % kDay;
    if (elapsed >= kPause) break;
    m_.sleep_until(m_.ticks() + (kPause - elapsed));
  }
  restore_display();
  st_.started = false;
}

void install_exit_entry(FormLibrary& library) {
  auto& armed = library.state().exit_entry;
  if (armed) return;
  armed = std::make_shared<bool>(true);
  std::weak_ptr<bool> token = armed;
  FormLibrary* lib = &library;
  // The hook outlives neither the library nor a removal: it holds only a weak token.
  library.machine().at_program_end([token, lib] {
    auto alive = token.lock();
    if (!alive || !*alive) return;
    lib->state().exit_entry.reset();  // used up: a later install registers again
    lib->fdexp();
  });
}

void remove_exit_entry(FormLibrary& library) { library.state().exit_entry.reset(); }

}  // namespace fd
