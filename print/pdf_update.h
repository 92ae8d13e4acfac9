// The request not to scale a PDF when printing (/PrintScaling /None in the
// catalog's viewer preferences), which cairo does not write: added as an
// incremental update, the way PDF foresees changes to a finished file. The
// catalog is written again with the request, in a new cross-reference
// section that points back to the old one; nothing cairo wrote is touched.
#pragma once

#include <string>

namespace printout {

// False when the PDF is not of the form expected (a classic cross-reference
// table and one trailer, as cairo writes it); the PDF is then unchanged.
bool ask_not_to_scale(std::string& pdf);

}  // namespace printout
