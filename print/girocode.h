// The GiroCode (EPC QR code of a SEPA credit transfer): the text a banking
// app reads to fill in a transfer, version 002 in UTF-8. Its lines: "BCD",
// "002", "1", "SCT", BIC (may be empty), name, IBAN, "EUR" and the amount,
// purpose code, structured reference, remittance text, note to the payer;
// nothing follows the last element given. The code itself is level M and
// version 13 at most (331 bytes).
#pragma once

#include <cstdint>
#include <string>

#include "print/qr.h"
#include "print/result.h"

namespace printout {

inline constexpr int kGiroCodeMaxVersion = 13;

struct GiroCode {
  std::string bic;        // 8 or 11 letters and digits, or empty
  std::string name;       // the payee, UTF-8, 1 to 70 characters
  std::string iban;       // as checked elsewhere; spaces are dropped
  int64_t cents = 0;      // 1 to 99999999999; 0: no amount (the payer enters it)
  std::string purpose;    // purpose code, up to 4 letters (may be empty)
  std::string reference;  // structured creditor reference, up to 35 characters
  std::string text;       // remittance text, up to 140 characters; not with a reference
  std::string note;       // to the payer, up to 70 characters
};

// The payload, or why the transfer cannot be one.
Result<std::string> girocode_payload(const GiroCode& transfer);
// The payload as a QR code.
Result<QrCode> girocode(const GiroCode& transfer);

}  // namespace printout
