// The program's own files beside the original's: UEBER.INI (the settings,
// the form chosen among them) and BANKIBAN.DAT (the IBANs and BICs of the
// originator and the payees). Both are whole-file code page 437 texts saved
// atomically like the data files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "app/data_files.h"
#include "app/records.h"
#include "app/settings.h"
#include "bank/iban_file.h"
#include "bank/text_lines.h"
#include "platform/machine.h"

namespace app {

// `bytes` as the whole content of the file `name`, replacing it atomically.
FileResult write_whole_file(const std::filesystem::path& dir, std::string_view name, std::string_view bytes);

// UEBER.INI; a file that is missing or cannot be read gives the defaults, so
// that the national form works as it always did.
Settings load_settings(const std::filesystem::path& dir);
FileResult save_settings(const std::filesystem::path& dir, const Settings& settings);

// BANKIBAN.DAT, when the SEPA form is first used: created empty when missing
// or empty (unless another program holds the directory: `may_create`), then
// read; lines that cannot be read land in `report`. A file that cannot be
// created or read ends the program like the data files.
bank::IbanFileContent prepare_ibans(pc::Machine& machine, bank::ReadReport& report, bool may_create = true);
FileResult write_ibans(const std::filesystem::path& dir, const bank::IbanFileContent& content);

// A payee's IBAN as the SEPA screens show it: the stored one, else the one
// the plain rule computes from its account number and bank code, marked as
// computed; and back into the file's entry.
Iban payee_iban(const BankConnection& entry, const bank::AccountIban& stored);
Iban stored_iban(const bank::AccountIban& stored);
bank::AccountIban account_iban(const Iban& iban, const Text<11>& bic);

// The message line's text (code page 437) for lines of a file that could not be read.
std::string unreadable_lines_text(std::string_view file, const bank::ReadReport& report);

}  // namespace app
