/*
 * Sorts a target setting by its prefix into PDF file, CUPS queue or line target, and sends pages
 * to the first two. parse_target only looks at the text, so a missing folder or an unknown queue
 * shows up no earlier than in print_page. print_page renders the whole PDF in memory first, so a
 * page that cannot be rendered reaches neither file nor queue.
 */
#include "print/target.h"

#include <cctype>

#include "print/save.h"

namespace printout {
namespace {

// "pdf:" or "cups:" in any case; the rest after it.
std::optional<std::string_view> after_prefix(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return std::nullopt;
  // Only the text is lowered, so the prefix has to be passed in lower case.
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return std::nullopt;
  return text.substr(prefix.size());
}

// What CUPS allows in a queue's name, with one "/" before an instance.
bool queue_name_allowed(std::string_view name) {
  // front() and back() need a name that is not empty; parse_target takes the empty one as the
  // default queue beforehand.
  if (name.size() > 127 || name.front() == '/' || name.back() == '/') return false;
  int slashes = 0;
  for (unsigned char c : name) {
    if (c <= ' ' || c == 0x7F || c == '\\' || c == '#' || c == '\'' || c == '"') return false;
    slashes += c == '/';
  }
  // So "a/b" passes and "a/b/c" does not.
  return slashes <= 1;
}

}  // namespace

Result<PrintTarget> parse_target(std::string_view text) {
  if (auto file = after_prefix(text, "pdf:")) {
    if (file->empty()) return Failure{"Nach „pdf:“ fehlt der Name der PDF-Datei."};
    return PrintTarget{PdfFile{std::filesystem::path(*file)}};
  }
  if (auto queue = after_prefix(text, "cups:")) {
    if (!queue->empty() && !queue_name_allowed(*queue))
      return Failure{"„" + std::string(*queue) + "“ ist kein möglicher Name einer CUPS-Warteschlange."};
    return PrintTarget{CupsQueue{std::string(*queue)}};
  }
  return PrintTarget{LineTarget{std::string(text)}};
}

Outcome write_pdf_file(const std::filesystem::path& dir, const std::filesystem::path& file, std::string_view pdf) {
  return save_file(dir, file, pdf, "Die PDF-Datei");
}

Outcome print_page(const PrintTarget& target, const std::filesystem::path& dir, const Page& page, int copies,
                   Offset offset, const RenderSettings& settings) {
  if (std::holds_alternative<LineTarget>(target)) return Failure{"Dieses Druckziel nimmt keine Seiten, nur Zeilen."};
  Result<std::string> pdf = pdf_document(page, copies, offset, settings);
  if (!pdf) return Failure{pdf.error()};
  if (const auto* file = std::get_if<PdfFile>(&target)) return write_pdf_file(dir, file->file, *pdf);
  // The other two kinds have returned by now, so std::get finds its alternative.
  Result<std::string> job = submit_to_cups(std::get<CupsQueue>(target), *pdf, settings.title);
  if (!job) return Failure{job.error()};
  return Done{};
}

}  // namespace printout
