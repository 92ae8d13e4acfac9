// The SEPA form's screens in the zones of the national form's: the transfer
// screen's pass of the main loop, the payee list's dialog and take-over, the
// originator dialog, and F4's checks before the form is printed.
#include <filesystem>

#include "app/data_files.h"
#include "app/sepa_files.h"
#include "app/sepa_print.h"
#include "app/ueber.h"
#include "bank/account_check_library.h"
#include "bank/bank_code_file.h"
#include "bank/iban.h"
#include "bank/kinds.h"
#include "bank/sepa_charset.h"
#include "platform/cp437.h"

namespace app {
namespace {

// Runs the SEPA form in the zones of the national one, on the same transfer_ and payees_, with the
// IBANs beside them in ibans_. Each sepa_pass enters the field current_ through enter_sepa, stores
// it, acts on the key that ended it and so settles the next field. An IBAN is regrouped and
// checked at every character typed, and a valid German one can fill in bank and BIC. The dialogs
// work on copies; accepting one changes the members first and then writes the files, if may_save_
// allows it. use_form loads ibans_ before it places the masks that show them.
constexpr std::string_view kFullScreen = "0101";
// 34 characters make eight full groups and a rest of two, so eight spaces come between them: 34 +
// 8 = 42.
constexpr std::size_t kIbanWidth = 42;  // the IBAN field: 34 characters in groups of four

std::string cp(std::string_view utf8) { return pc::cp437_from_utf8(utf8); }

using adapter::CharacterRule;
using adapter::Typed;

// Text fields take the characters of the SEPA form, the others ring the bell.
const CharacterRule& text_rule() {
  static const CharacterRule rule = [] {
    CharacterRule r;
    for (int c = 0; c < 256; ++c) r[static_cast<std::size_t>(c)] = bank::is_sepa_character(static_cast<uint8_t>(c)) ? Typed::take : Typed::refuse;
    // Backspace is set after the loop, so that it works in the field whatever the loop gave code
    // 8.
    r[8] = Typed::take;
    return r;
  }();
  return rule;
}

// A BIC takes letters and digits.
const CharacterRule& bic_rule() {
  static const CharacterRule rule = [] {
    CharacterRule r;
    for (int c = 0; c < 256; ++c) {
      // Raised to a capital first, so small letters pass the test as well.
      const char ch = bank::to_upper(static_cast<char>(c));
      r[static_cast<std::size_t>(c)] = bank::is_alphanumeric(ch) ? Typed::take : Typed::refuse;
    }
    r[8] = Typed::take;
    return r;
  }();
  return rule;
}

// An IBAN's letters and digits, the space and Backspace come to the program,
// which keeps the groups of four.
const CharacterRule& iban_rule() {
  static const CharacterRule rule = [] {
    CharacterRule r;
    for (int c = 0; c < 256; ++c) {
      const char ch = bank::to_upper(static_cast<char>(c));
      // A reported character ends Screens::enter with kCharacter instead of going into the field;
      // enter_sepa then puts it in itself.
      r[static_cast<std::size_t>(c)] = bank::is_alphanumeric(ch) || c == ' ' ? Typed::report : Typed::refuse;
    }
    r[8] = Typed::report;
    return r;
  }();
  return rule;
}

// Every flag but "N" shows as a ticked box.
Text<1> shown_flag(const Text<1>& flag) { return Text<1>(flag == "N" ? "N" : "J"); }
// Whatever is not "J" becomes "J", a blank flag included.
Text<1> toggled(const Text<1>& flag) { return Text<1>(flag == "J" ? "N" : "J"); }

// Cuts the name for display only; the transfer keeps up to 52 characters.
std::string bank_shown(const Text<52>& bank) { return std::string(bank.view().substr(0, 32)); }

}  // namespace

// ---------------------------------------------------------------- the form

void Ueber::use_form(FormKind form) {
  form_ = form;
  if (form == FormKind::original) {
    place_masks();
    return;
  }
  bank::ReadReport report;
  // The IBANs are read at the first change to the SEPA form only. Later changes keep what the
  // dialogs have put into ibans_, and the originator's IBAN in the transfer is not overwritten
  // from the file again.
  if (!ibans_loaded_) {
    ibans_ = prepare_ibans(m_, report, may_save_);
    ibans_loaded_ = true;
    transfer_.sepa.originator_iban = stored_iban(ibans_.originator);
  }
  place_sepa_masks();
  if (!report.complete()) screens_.error(unreadable_lines_text(bank::kIbanFile, report));
  // A name from BANKNAME.DAT that the form does not take is named at once.
  const std::string_view name = transfer_.originator.name.view().substr(0, 27);
  if (const std::size_t at = bank::find_non_sepa_character(name); at != std::string_view::npos)
    screens_.message(cp("Auftraggeber: ") + bank::non_sepa_message(name, at));
}

void Ueber::switch_form() {
  const FormKind next = form_ == FormKind::sepa ? FormKind::original : FormKind::sepa;
  if (form_ == FormKind::sepa) screens_.message("");
  transfer_filled_ = true;
  // The choice of form is itself a setting and is saved at once. A failure is kept in saved and
  // reported after use_form, when the new form is on the screen.
  settings_.form = next;
  std::optional<FileResult> saved;
  if (may_save_) saved = save_settings(m_.directory(), settings_);
  use_form(next);
  current_ = transfer_field::kPayeeName;
  if (saved && !saved->ok()) error_message(save_failure_text(kSettingsFile, *saved));
  if (!may_save_) error_message(not_saved_text(kSettingsFile, holder_));
}

SepaPayee Ueber::sepa_payee(int k) const {
  // Entries count from 1, the arrays from 0. payees_ and ibans_.payees run in parallel: the same
  // index is the same payee, so a change to one must keep the other in step.
  const std::size_t i = static_cast<std::size_t>(k - 1);
  SepaPayee p;
  p.entry = payees_[i];
  p.iban = payee_iban(p.entry, ibans_.payees[i]);
  p.bic.set(ibans_.payees[i].bic);
  return p;
}

void Ueber::place_sepa_masks() {
  // The transfer zone is opened last, as the puts that follow an open_window are meant for the
  // zone just opened, and fill_sepa_screen needs the transfer's.
  open_window(kPayeeDialogZone, sepa_payee_fields().mask, "0605");
  open_window(kOriginatorZone, sepa_originator_fields().mask, "0705");
  open_window(kPayeeListZone, "sepa1", kFullScreen);
  for (int nn = 1; nn <= kPayees; ++nn) {
    screens_.put(field_name(nn), payees_[static_cast<std::size_t>(nn - 1)].designation.view());
    screens_.put(mark_field_name(nn), list_mark(sepa_payee(nn).iban));
  }
  open_window(kTransferZone, sepa_transfer_fields().mask, kFullScreen);
  fill_sepa_screen();
  screens_.draw();
}

// Only fills the fields with put; the caller has to draw the zone afterwards. The bank and the two
// marks are no rows of the table and are put separately.
void Ueber::fill_sepa_screen() {
  put_today();
  for (const auto& f : sepa_transfer_fields().rows) screens_.put(f.name, f.value(transfer_).view());
  screens_.put(sepa_show::kBank, bank_shown(transfer_.sepa.bank));
  screens_.put(sepa_show::kPayeeMark, cp(computed_mark(transfer_.sepa.payee_iban)));
  screens_.put(sepa_show::kOriginatorMark, cp(computed_mark(transfer_.sepa.originator_iban)));
}

// The same marks as in fill_sepa_screen, but with show, for a transfer screen that is already
// displayed.
void Ueber::show_marks() {
  screens_.show(sepa_show::kPayeeMark, cp(computed_mark(transfer_.sepa.payee_iban)));
  screens_.show(sepa_show::kOriginatorMark, cp(computed_mark(transfer_.sepa.originator_iban)));
}

// ---------------------------------------------------------------- entry

template <class Changed>
adapter::Ending Ueber::enter_sepa(std::string_view field, SepaKind kind, Changed changed) {
  // Returns the key that ended the field. For an IBAN, typed characters stay in the loop below,
  // and changed receives the new value after each of them; the final value is left to the caller
  // to store.
  screens_.discard_typed_keys();
  switch (kind) {
    case SepaKind::other: return screens_.enter(field);
    case SepaKind::text: return screens_.enter(field, text_rule());
    case SepaKind::bic: return screens_.enter(field, bic_rule());
    case SepaKind::iban: break;
  }
  for (;;) {
    const adapter::Ending e = screens_.enter(field, iban_rule());
    if (e.key != key::kCharacter) return e;
    // The characters without the groups' spaces, and the cursor among them.
    const std::string_view shown = e.value.view().substr(0, kIbanWidth);
    // The cursor's offset counts the spaces, at does not. With "DE12 3456" and the cursor at
    // offset 6, the characters before it are D, E, 1, 2 and 3, so at becomes 5.
    const std::size_t offset = static_cast<std::size_t>(screens_.cursor_offset());
    std::string code;
    std::size_t at = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown[i] == ' ') continue;
      if (i < offset) ++at;
      code += bank::to_upper(shown[i]);
    }
    const char c = bank::to_upper(static_cast<char>(e.typed));
    // Backspace takes out the character before the cursor and does nothing at the start. A typed
    // space changes nothing, since the grouping sets the spaces. At full length a further
    // character rings the bell, unless it overwrites one.
    if (e.typed == 8) {
      if (at > 0) code.erase(--at, 1);
    } else if (c != ' ') {
      // The keyboard's Insert toggle on means overwrite, as in every field.
      if (m_.keyboard().insert_toggle() && at < code.size()) code[at++] = c;
      else if (code.size() < bank::kIbanMaxLength) code.insert(at++, 1, c);
      else m_.beep();
    }
    screens_.show(field, bank::group_iban(code));
    // Back from characters to screen positions, one space for each full group: 4 gives 5, the
    // start of the next group, and 5 gives 6. At 34 the sum is 42, outside the field, so it is
    // held at 41.
    screens_.resume_at(static_cast<int>(std::min(at + at / 4, kIbanWidth - 1)));
    // A fresh Iban with the code alone, so nothing of the stored one, such as its computed flag,
    // is carried into the check or into changed.
    Iban typed;
    typed.code.set(code);
    show_iban_check(typed);
    changed(typed);
  }
}

void Ueber::show_iban_check(const Iban& iban) {
  const bank::IbanCheck c = bank::check_iban(iban.code.trimmed());
  // While typing, an IBAN is empty or too short most of the time, and that is not reported. The
  // empty text then also removes the message of an earlier error.
  const bool wrong = !c.ok() && !c.incomplete() && c.error != bank::IbanError::empty;
  screens_.message(wrong ? bank::iban_message(c) : std::string());
}

// Returns false and leaves both outputs as they were when the IBAN gives no German bank code,
// fails its check, or the bank is not found.
bool Ueber::look_up_bank(const Iban& iban, Text<52>& bank_name, Text<11>& bic) {
  const std::string code = bank::german_bank_code(iban.code.trimmed());
  if (code.empty() || !bank::check_iban(iban.code.trimmed()).ok()) return false;
  // The sources are set up at the first lookup that needs them and kept, so that typing an IBAN
  // does not load the files again.
  if (!banks_) {
    banks_.emplace();
    // The user's Bundesbank file comes before the distribution's data.
    if (!settings_.bank_code_file.empty()) {
      std::filesystem::path path(pc::utf8_from_cp437(settings_.bank_code_file));
      // A relative path counts from the program's data directory, not from the current one.
      if (path.is_relative()) path = m_.directory() / path;
      bank::BankCodeFile file = bank::load_bank_code_file(path);
      // A file that cannot be loaded is passed over without a message; the library's data then
      // answers alone.
      if (file.error == 0) banks_->add(bank::bank_code_file_source(std::move(file.table)));
    }
    banks_->add(bank::account_check_library_source());
  }
  const auto info = banks_->find(code);
  if (!info) return false;
  bank_name.set(info->name);
  // A BIC already entered is kept; only an empty one is filled in. The bank's name, by contrast,
  // is replaced each time.
  if (bic.trimmed().empty() && !info->bic.empty()) bic.set(info->bic);
  return true;
}

// ---------------------------------------------------------------- the transfer screen

void Ueber::sepa_pass() {
  namespace n = sepa_field_no;
  const SepaTransferFields& fields = sepa_transfer_fields();
  const auto& row = fields.row(current_);
  SepaTransfer& t = transfer_.sepa;
  // Runs during entry, before the IBAN itself is stored: bank and BIC go straight into the
  // transfer and onto the screen as soon as the typed IBAN is valid.
  const adapter::Ending e = enter_sepa(row.name, row.kind, [&](const Iban& iban) {
    if (current_ == n::kPayeeIban && look_up_bank(iban, t.bank, t.payee_bic)) {
      screens_.show(sepa_show::kBank, bank_shown(t.bank));
      screens_.show(fields.name(n::kPayeeBic), t.payee_bic.view());
    }
  });
  // Must come before the keys are handled, as print, preview and the other actions read transfer_
  // and would otherwise miss what was just typed in this field.
  fields.store(current_, transfer_, e.value);
  if (row.kind == SepaKind::iban || row.kind == SepaKind::bic) {
    // Shows the value as stored, which may differ from what was typed, and the marks that depend
    // on it.
    screens_.show(row.name, row.value(transfer_).view());
    show_marks();
  }
  if (ends_program(e)) shut_down();
  if (e.key == key::kMouse) {
    current_ = clicked_field(e, current_, fields.number_of(e.hit.view()));
  } else if (e.key == key::kF8) {
    for (const auto& f : fields.rows)
      if (f.cleared) f.store(transfer_, fd::ValueItem());
    // The bank's name has no row in the table, so the loops on both sides miss it; it is emptied
    // here and shown below.
    t.bank = {};
    for (const auto& f : fields.rows)
      if (f.cleared) screens_.show(f.name, f.value(transfer_).view());
    screens_.show(sepa_show::kBank, bank_shown(t.bank));
    show_marks();
    screens_.message("");
    current_ = n::kPayeeName;
  } else if (e.key == key::kF6) {
    call_calculator(kTransferZone);
  } else if (e.key == key::kF4) {
    sepa_print();
  } else if (e.key == key::kF5) {
    preview();
  } else if (e.key == key::kF7) {
    sepa_girocode();
  } else if (e.key == key::kF10) {
    sepa_originator_dialog();
  } else if (e.key == key::kTab || e.key == key::kF2) {
    // The list replaces the screen until a payee is taken or Esc is pressed, and its result is the
    // field to go on with.
    current_ = payee_list();
  } else if (e.key == key::kF3) {
    switch_form();
  } else if (e.key == key::kF9) {
    // F9 in a computed IBAN confirms it.
    if (current_ == n::kPayeeIban) t.payee_iban.computed = false;
    if (current_ == n::kOriginatorIban) t.originator_iban.computed = false;
    show_marks();
  } else if (auto next = navigate(e, current_, fields.count())) {
    current_ = *next;
  }
}

// True means printing may go on. An IBAN that was not computed, or is empty, needs no question.
bool Ueber::confirmed(Iban& iban, std::string_view whose) {
  if (!iban.computed || iban.empty()) return true;
  screens_.message(cp("IBAN " + std::string(whose) + " berechnet, ungeprüft: so drucken? (J/N)"));
  const adapter::Ending e = screens_.wait_key();
  screens_.message("");
  // Any key but J counts as a no. A yes clears the flag, so the next print does not ask again for
  // the same IBAN.
  if (e.value[0] != 'J' && e.value[0] != 'j') return false;
  iban.computed = false;
  show_marks();
  return true;
}

void Ueber::sepa_print() {
  // Checked before the questions, so nobody confirms an IBAN for a form that is refused anyway. If
  // the payee's IBAN is declined, the originator's is not asked about; if only the originator's is
  // declined, the payee's stays confirmed.
  if (const auto refusal = sepa_refusal(transfer_)) {
    screens_.error(*refusal);
    return;
  }
  if (!confirmed(transfer_.sepa.payee_iban, "des Empfängers") ||
      !confirmed(transfer_.sepa.originator_iban, "des Auftraggebers"))
    return;
  print();
}

void Ueber::sepa_take_over(int k) {
  const SepaPayee p = sepa_payee(k);
  SepaTransfer& t = transfer_.sepa;
  t.payee_name.set(p.entry.name.view().substr(0, 27));
  t.payee_iban = p.iban;
  t.payee_bic = p.bic;
  t.bank = p.entry.bank;
  // The entry's own bank name comes first. Only without one is the IBAN looked up, which may also
  // fill in a missing BIC.
  if (t.bank.trimmed().empty()) look_up_bank(t.payee_iban, t.bank, t.payee_bic);
  // The list is closed and the transfer zone selected before the puts, which go to the selected
  // zone. Only the payee's fields are put; the rest of the transfer is untouched.
  screens_.close(kPayeeListZone);
  screens_.select(kTransferZone);
  const SepaTransferFields& fields = sepa_transfer_fields();
  for (int nn : {sepa_field_no::kPayeeName, sepa_field_no::kPayeeIban, sepa_field_no::kPayeeBic})
    screens_.put(fields.name(nn), fields.row(nn).value(transfer_).view());
  screens_.put(sepa_show::kBank, bank_shown(t.bank));
  screens_.put(sepa_show::kPayeeMark, cp(computed_mark(t.payee_iban)));
  screens_.draw();
  const std::string_view name = t.payee_name.view();
  if (const std::size_t at = bank::find_non_sepa_character(name); at != std::string_view::npos)
    screens_.message(cp("Empfänger: ") + bank::non_sepa_message(name, at));
}

// ---------------------------------------------------------------- dialogs

void Ueber::sepa_payee_dialog(int k) {
  namespace n = sepa_field_no;
  SepaPayee edit = sepa_payee(k);
  // Kept to see after the dialog whether the national part of the entry has changed.
  const SepaPayee before = edit;
  SepaPayee cleared;
  // F8 empties designation, name, IBAN and BIC. The national entry's other fields survive, since
  // cleared starts from a copy of it.
  cleared.entry = edit.entry;
  cleared.entry.designation = {};
  cleared.entry.name = {};
  const SepaPayeeFields& fields = sepa_payee_fields();
  // For display only: a name found through the IBAN appears in the dialog but is not written back
  // to the entry.
  Text<52> bank = edit.entry.bank;
  // With draw false the fields are filled ahead of the reopen; with true they change on the open
  // dialog.
  auto show_extras = [&](bool draw) {
    const std::string mark = cp(computed_mark(edit.iban));
    if (draw) {
      screens_.show(sepa_show::kDialogMark, mark);
      screens_.show(sepa_show::kDialogBank, bank.view());
    } else {
      screens_.put(sepa_show::kDialogMark, mark);
      screens_.put(sepa_show::kDialogBank, bank.view());
    }
  };
  screens_.select(kPayeeDialogZone);
  put_all(fields, edit);
  show_extras(false);
  screens_.reopen(kPayeeDialogZone, fields.mask);

  // True tells run_dialog that the key has been dealt with here. Setting nn moves the cursor,
  // after F8 to the first field.
  auto own_key = [&](const adapter::Ending& e, int& nn) {
    const auto& row = fields.row(nn);
    if (row.kind == SepaKind::iban || row.kind == SepaKind::bic) screens_.show(row.name, row.value(edit).view());
    if (e.key == key::kF8) {
      edit = cleared;
      bank = {};
      show_all(fields, edit);
      show_extras(true);
      nn = 1;
      return true;
    }
    // F9 confirms a computed IBAN, but only from the IBAN's own field; elsewhere it is taken
    // without effect.
    if (e.key == key::kF9 && nn == n::kDialogIban) edit.iban.computed = false;
    show_extras(true);
    return e.key == key::kF9;
  };
  auto enter = [&](int nn) {
    const auto& row = fields.row(nn);
    return enter_sepa(row.name, row.kind, [&](const Iban& iban) {
      if (nn == n::kDialogIban && look_up_bank(iban, bank, edit.bic)) {
        screens_.show(sepa_show::kDialogBank, bank.view());
        screens_.show(fields.name(n::kDialogBic), edit.bic.view());
      }
    });
  };
  std::optional<FileResult> saved_payees, saved_ibans;
  bool refused = false;  // not saved: another program holds the files
  if (run_dialog(fields, kPayeeDialogZone, edit, cleared, own_key, enter)) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    // BANKVERB.DAT is written only for what the national form holds too.
    const bool national = payee_line(edit.entry) != payee_line(before.entry);
    if (national) {
      payees_[i] = edit.entry;
      payees_[i].number = Digits<2>(k);
    }
    // An emptied IBAN leaves an empty record. The next line puts the BIC back into it, so that a
    // BIC entered without an IBAN is kept.
    ibans_.payees[i] = edit.iban.empty() ? bank::AccountIban() : account_iban(edit.iban, edit.bic);
    if (edit.iban.empty()) ibans_.payees[i].bic = std::string(edit.bic.trimmed());
    if (!may_save_) {
      // The change stays in memory for this run; only the files are left alone.
      refused = true;
    } else {
      // Two files with a result each: a failure of the first does not stop the second, and both
      // are reported at the end.
      if (national) saved_payees = write_payees(m_.directory(), payees_);
      saved_ibans = write_ibans(m_.directory(), ibans_);
    }
  }
  screens_.close(kPayeeDialogZone);
  screens_.select(kPayeeListZone);
  screens_.put(field_name(k), payees_[static_cast<std::size_t>(k - 1)].designation.view());
  // Worked out anew from the stored data, since a changed IBAN can change the mark in the list as
  // well as the name.
  screens_.put(mark_field_name(k), list_mark(sepa_payee(k).iban));
  screens_.draw();
  if (saved_payees && !saved_payees->ok()) error_message(save_failure_text(kPayeeFile, *saved_payees));
  if (saved_ibans && !saved_ibans->ok()) error_message(save_failure_text(bank::kIbanFile, *saved_ibans));
  if (refused) error_message(not_saved_text(bank::kIbanFile, holder_));
}

void Ueber::sepa_originator_dialog() {
  namespace n = sepa_field_no;
  // Put back at the end, so that entry goes on in the field from which F10 was pressed.
  const int remembered = current_;
  // The whole screen is copied because the field table works on a TransferScreen, but only the
  // originator and its IBAN are taken back on acceptance.
  TransferScreen edit = transfer_;
  // Turns a blank flag into "J" before editing, so the stored value agrees with the ticked box
  // shown for it.
  edit.originator.print_date = shown_flag(edit.originator.print_date);
  edit.originator.print_amount = shown_flag(edit.originator.print_amount);
  TransferScreen cleared = edit;
  cleared.originator = Originator();
  cleared.sepa.originator_iban = {};
  const SepaOriginatorFields& fields = sepa_originator_fields();
  screens_.select(kOriginatorZone);
  put_all(fields, edit);
  screens_.put(sepa_show::kDialogMark, cp(computed_mark(edit.sepa.originator_iban)));
  screens_.reopen(kOriginatorZone, fields.mask);

  auto own_key = [&](const adapter::Ending& e, int& nn) {
    if (fields.row(nn).kind == SepaKind::iban) screens_.show(fields.name(nn), fields.row(nn).value(edit).view());
    if (e.key == key::kF3) {  // the print's alignment, over this dialog
      alignment_dialog();
      screens_.draw(kOriginatorZone);
      return true;
    }
    // Set by the two Alt keys only. Both share the toggling at the end, and nn moves to the flag
    // that was changed.
    Text<1>* flag = nullptr;
    if (e.key == key::kAltF1) {
      nn = n::kPrintDate;
      flag = &edit.originator.print_date;
    } else if (e.key == key::kAltF2) {
      nn = n::kPrintAmount;
      flag = &edit.originator.print_amount;
    } else if (e.key == key::kF8) {
      edit = cleared;
      show_all(fields, edit);
      nn = 1;
    } else if (e.key == key::kF9 && nn == n::kOriginatorDialogIban) {
      edit.sepa.originator_iban.computed = false;
    }
    screens_.show(sepa_show::kDialogMark, cp(computed_mark(edit.sepa.originator_iban)));
    if (!flag) return e.key == key::kF8 || e.key == key::kF9;
    *flag = toggled(*flag);
    screens_.show(fields.name(nn), flag->view());
    return true;
  };
  // No bank lookup here: the bank shown on the transfer screen belongs to the payee.
  auto enter = [&](int nn) { return enter_sepa(fields.name(nn), fields.row(nn).kind, [](const Iban&) {}); };
  std::optional<FileResult> saved, saved_ibans;
  bool refused = false;  // not saved: another program holds the files
  if (run_dialog(fields, kOriginatorZone, edit, cleared, own_key, enter)) {
    transfer_.originator = edit.originator;
    transfer_.sepa.originator_iban = edit.sepa.originator_iban;
    // Copied before the record is replaced: the new record is built from the IBAN and this BIC,
    // which would otherwise be lost.
    const std::string bic = ibans_.originator.bic;
    ibans_.originator = account_iban(transfer_.sepa.originator_iban, Text<11>(bic));
    if (may_save_) {
      saved = write_originator(m_.directory(), transfer_.originator);
      saved_ibans = write_ibans(m_.directory(), ibans_);
    } else {
      refused = true;
    }
  }
  screens_.close(kOriginatorZone);
  screens_.select(kTransferZone);
  const SepaTransferFields& transfer = sepa_transfer_fields();
  // Put from transfer_, not from edit, so after a cancelled dialog the old values stand.
  for (int nn : {n::kOriginatorName, n::kOriginatorIban})
    screens_.put(transfer.name(nn), transfer.row(nn).value(transfer_).view());
  screens_.put(sepa_show::kOriginatorMark, cp(computed_mark(transfer_.sepa.originator_iban)));
  current_ = remembered;
  screens_.draw();
  if (saved && !saved->ok()) error_message(save_failure_text(kOriginatorFile, *saved));
  if (saved_ibans && !saved_ibans->ok()) error_message(save_failure_text(bank::kIbanFile, *saved_ibans));
  if (refused) error_message(not_saved_text(kOriginatorFile, holder_));
}

}  // namespace app
