// The SEPA transfer as a GiroCode on the screen, for a banking app's camera:
// the EPC QR code in half blocks (two modules to a cell row, so that they
// are square), dark on light, centred above the message line.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/form_pages.h"
#include "formlib/items.h"
#include "print/girocode.h"
#include "print/qr.h"

namespace app {

// The GiroCode of the SEPA form's texts (UTF-8): payee, IBAN, BIC, the
// amount in cents, both purpose lines as the remittance text.
printout::Result<printout::QrCode> transfer_girocode(const SepaFormTexts& transfer, int64_t cents);

// The screen: the code with the quiet zone a camera wants (four modules,
// fewer where the screen's 24 rows leave no room), `caption` (code page
// 437) in the row below it where one is left, the keys in the message line;
// nullopt when the code does not fit even with one module around it
// (version 8 and above: long names and purposes).
std::optional<fd::ScreenCopy> girocode_screen(const printout::QrCode& code, std::string_view caption);

}  // namespace app
