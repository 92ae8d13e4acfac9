// Print targets as the user writes them (the LPT1 setting, the settings
// file, the command line): "pdf:FILE" puts the PDF into a file, "cups:QUEUE"
// sends it to a CUPS queue ("cups:" alone: the default queue); everything
// else is a target of the line printer stream as it always was (a device, a
// file, "|command") and is left to the platform's printer.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "print/page.h"
#include "print/render.h"
#include "print/result.h"

namespace printout {

struct PdfFile {
  std::filesystem::path file;
  bool operator==(const PdfFile&) const = default;
};
struct CupsQueue {
  std::string name;  // empty: the default queue
  bool operator==(const CupsQueue&) const = default;
};
struct LineTarget {
  std::string setting;  // as given, for the platform's printer
  bool operator==(const LineTarget&) const = default;
};
using PrintTarget = std::variant<LineTarget, PdfFile, CupsQueue>;

// The prefixes are taken in any case ("PDF:" too). A "pdf:" without a
// file name or a queue name the CUPS cannot have is refused with the reason.
Result<PrintTarget> parse_target(std::string_view text);
// Whether the target takes pages (PDF, CUPS) rather than the line stream.
inline bool takes_pages(const PrintTarget& target) { return !std::holds_alternative<LineTarget>(target); }

// Writes the PDF through the platform's atomic save: the file is there whole
// or, after a failure, as it was before (nothing half-written is left).
// A relative name is taken from `dir`.
Outcome write_pdf_file(const std::filesystem::path& dir, const std::filesystem::path& file, std::string_view pdf);

// Sends the PDF to a CUPS queue with lp (cups-client), asking for 100 %
// (print-scaling=none); `title` names the job. The job's id ("queue-12"),
// or why CUPS did not take it.
Result<std::string> submit_to_cups(const CupsQueue& queue, std::string_view pdf, std::string_view title);

// The page `copies` times, moved by `offset`, to a PDF file or CUPS queue.
// A line target is refused: it takes the line stream, not pages.
Outcome print_page(const PrintTarget& target, const std::filesystem::path& dir, const Page& page, int copies,
                   Offset offset, const RenderSettings& settings = {});

}  // namespace printout
