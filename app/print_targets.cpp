/*
 * Chooses the print target's setting, finds the offsets stored for a target and prepares the texts
 * shown about printing. offset_name makes the key under which offset_of looks in the settings, so
 * a change to the naming loses offsets already saved. read_settings supplies those settings and
 * words what it had to skip.
 */
#include "app/print_targets.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/cp437.h"
#include "platform/error_text.h"
#include "platform/files.h"

namespace app {

std::string target_setting(const std::optional<std::string>& command_line, const std::optional<std::string>& lpt1,
                           const Settings& settings) {
  // An empty value on the command line still counts and overrides the rest, whereas an empty LPT1
  // is passed over.
  if (command_line) return *command_line;
  if (lpt1 && !lpt1->empty()) return *lpt1;
  return settings.print_target;
}

std::string offset_name(const printout::PrintTarget& target) {
  if (std::holds_alternative<printout::LineTarget>(target)) return "lpt1";
  if (std::holds_alternative<printout::PdfFile>(target)) return "pdf";
  // Whatever is neither of the kinds above must be a CupsQueue, otherwise std::get throws.
  const std::string& queue = std::get<printout::CupsQueue>(target).name;
  if (queue.empty()) return "cups";
  std::string name = "cups.";
  // Works byte by byte on the first 58 bytes: "Büro 1" in UTF-8 becomes "cups.B__ro_1", as the
  // umlaut has two bytes. Queues whose names come out alike share their offsets.
  for (char c : queue.substr(0, 58)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.';
    name += plain ? c : '_';
  }
  return name;
}

printout::Offset offset_of(const Settings& settings, const printout::PrintTarget& target) {
  const auto it = settings.offsets.find(offset_name(target));
  // A target without an entry gets a default Offset.
  if (it == settings.offsets.end()) return {};
  return {it->second.x_mm, it->second.y_mm};
}

std::string target_words(const printout::PrintTarget& target) {
  if (const auto* line = std::get_if<printout::LineTarget>(&target))
    return line->setting.empty() ? std::string("LPT1.PRN") : line->setting;
  if (const auto* file = std::get_if<printout::PdfFile>(&target)) return "pdf:" + file->file.string();
  const std::string& queue = std::get<printout::CupsQueue>(target).name;
  return queue.empty() ? std::string("CUPS (Standard)") : "cups:" + queue;
}

Settings read_settings(const std::filesystem::path& dir, std::string* problem) {
  // Cleared first, so that the early return for a file that does not open leaves no old text
  // behind.
  if (problem) problem->clear();
  std::ifstream in(dir / std::string(kSettingsFile), std::ios::binary);
  if (!in) return {};
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  bank::ReadReport report;
  Settings s = parse_settings(bytes, &report);
  if (problem && !report.complete()) {
    *problem = std::string(kSettingsFile) + ": Zeile";
    if (report.skipped_lines.size() > 1) *problem += "n";
    for (std::size_t i = 0; i < report.skipped_lines.size() && i < 5; ++i)
      *problem += (i ? ", " : " ") + std::to_string(report.skipped_lines[i]);
    *problem += " nicht lesbar, übergangen.";
  }
  return s;
}


// A print message for the message line (code page 437, 80 columns): quotation marks the code page lacks become plain ones, and a
// message too long gives up the beginning of its longest quoted part (a path).
std::string line_text(std::string utf8) {
  constexpr std::size_t kColumns = 80;
  for (std::string_view quote : {"„", "“"})
    for (std::size_t at; (at = utf8.find(quote)) != std::string::npos;) utf8.replace(at, quote.size(), "\"");
  // Measured only after the conversion, because code page 437 has one byte per column while UTF-8
  // may need several.
  std::string text = pc::cp437_from_utf8(utf8);
  if (text.size() <= kColumns) return text;
  // The longest quoted part gives up its beginning first, then the next.
  while (text.size() > kColumns) {
    std::size_t best = 0, best_length = 0;
    // Takes the quotation marks in pairs and finds the longest text between two of them; a last
    // mark without a partner is ignored.
    for (std::size_t open = text.find('"'); open != std::string::npos;) {
      const std::size_t close = text.find('"', open + 1);
      if (close == std::string::npos) break;
      if (close - open - 1 > best_length) best = open + 1, best_length = close - open - 1;
      open = text.find('"', close + 1);
    }
    // Replacing three characters or fewer by "..." would not shorten the text, and the loop would
    // never end.
    if (best_length <= 4) break;
    // The 3 makes room for the dots: 90 characters with a 40-character path lose 13 and gain 3,
    // which gives 80. At least the last character of the part remains.
    const std::size_t cut = std::min(text.size() - kColumns + 3, best_length - 1);
    text.replace(best, cut, "...");
  }
  // Cuts the end only when the quoted parts could not give enough.
  return text.substr(0, kColumns);
}

}  // namespace app
