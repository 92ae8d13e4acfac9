/*
 * Turns PSF console fonts, plain or gzip-compressed, into 8 x 16 glyphs for the 256 codes of code
 * page 437 and loads them into a Display. Bytes go from read_font_file through the PSF1 or PSF2
 * parser to font_shapes, which picks a glyph per code. load_console_font lays one font over the
 * glyphs already shown; load_vga_font feeds candidate files one by one to vga_glyphs until every
 * code has a shape of its own. Failures come back as nullopt or false, and the display is changed
 * only as the last step of a successful load.
 */
#include "platform/font.h"

#include <zlib.h>

#include <algorithm>
#include <bitset>
#include <unordered_map>

#include "platform/cp437.h"
#include "platform/drawn_glyphs.h"
#include "platform/shared_library.h"

namespace pc {

namespace {

constexpr std::size_t kMaxFontBytes = 4u << 20;  // real console fonts are a few kilobytes
constexpr uint32_t kGlyphBytes = 16;             // 16 rows of 8 pixels
constexpr uint32_t kMaxGlyphs = 65536;

// The caller must have checked that at + 3 lies inside d. The top byte is widened before the
// shift, since as a promoted int it could reach the sign bit.
uint32_t le32(std::span<const uint8_t> d, std::size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

// One UTF-8 character of a PSF2 table at `at`; false when malformed.
bool next_utf8(std::span<const uint8_t> d, std::size_t& at, char32_t& out) {
  uint8_t b = d[at];
  // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot start a
  // character, such as 0x80 to 0xBF.
  int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || at + extra >= d.size()) return false;
  // The mask leaves the payload bits of the lead byte. For E2 96 BA, extra is 2 and the mask 0x0F,
  // so c goes 0x2, 0x96, 0x25BA.
  char32_t c = extra == 0 ? b : b & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    uint8_t cont = d[at + i];
    if ((cont & 0xC0) != 0x80) return false;
    c = (c << 6) | (cont & 0x3F);
  }
  // The position moves only on success; after a false return the caller has to step on itself or
  // it would loop forever.
  at += 1 + extra;
  out = c;
  return true;
}

struct ParsedFont {
  // A view into the bytes given to the parser, so those must outlive the ParsedFont.
  std::span<const uint8_t> glyphs;  // count * 16 bytes
  uint32_t count = 0;
  bool has_table = false;
  std::unordered_map<char32_t, uint32_t> index;  // first glyph for each character
};

// try_emplace keeps the entry already there, so when several glyphs claim a character the lowest
// glyph number wins.
void add(ParsedFont& f, char32_t ch, uint32_t glyph) { f.index.try_emplace(ch, glyph); }

std::optional<ParsedFont> parse_psf1(std::span<const uint8_t> d) {
  if (d.size() < 4) return std::nullopt;
  ParsedFont f;
  uint8_t mode = d[2];
  f.count = (mode & 0x01) ? 512 : 256;
  f.has_table = (mode & 0x06) != 0;
  if (d[3] != kGlyphBytes) return std::nullopt;
  // The glyphs follow the 4-byte header: with 256 glyphs the table starts at 4 + 256 * 16 = 4100.
  // A file shorter than that is refused, while a table that breaks off later just leaves the
  // remaining glyphs without characters.
  std::size_t table = 4 + std::size_t{f.count} * kGlyphBytes;
  if (table > d.size()) return std::nullopt;
  f.glyphs = d.subspan(4, table - 4);
  // Per glyph: UCS-2 values, 0xFFFE starting sequences (skipped), 0xFFFF ending.
  std::size_t at = table;
  for (uint32_t g = 0; f.has_table && g < f.count && at + 1 < d.size(); ++g) {
    bool in_sequence = false;
    while (at + 1 < d.size()) {
      uint16_t v = static_cast<uint16_t>(d[at] | (d[at + 1] << 8));
      at += 2;
      if (v == 0xFFFF) break;
      // The flag stays set until 0xFFFF, so the parts of a combining sequence are not entered as
      // characters of their own.
      if (v == 0xFFFE) in_sequence = true;
      else if (!in_sequence) add(f, v, g);
    }
  }
  return f;
}

std::optional<ParsedFont> parse_psf2(std::span<const uint8_t> d) {
  if (d.size() < 32) return std::nullopt;
  uint32_t header = le32(d, 8), flags = le32(d, 12), count = le32(d, 16);
  uint32_t charsize = le32(d, 20), height = le32(d, 24), width = le32(d, 28);
  if (width != 8 || height != 16 || charsize != kGlyphBytes) return std::nullopt;
  // The header size comes from the file and may exceed 32; glyphs are read from where it ends, not
  // from a fixed offset.
  if (count == 0 || count > kMaxGlyphs || header < 32 || header > d.size()) return std::nullopt;
  // Summed in 64 bits so that sizes from the file cannot wrap around before they are compared with
  // d.size().
  uint64_t table = uint64_t{header} + uint64_t{count} * kGlyphBytes;
  if (table > d.size()) return std::nullopt;
  ParsedFont f;
  f.count = count;
  f.has_table = (flags & 0x01) != 0;
  f.glyphs = d.subspan(header, static_cast<std::size_t>(table) - header);
  // Per glyph: UTF-8 characters, 0xFE starting sequences (skipped), 0xFF ending.
  std::size_t at = static_cast<std::size_t>(table);
  for (uint32_t g = 0; f.has_table && g < count && at < d.size(); ++g) {
    bool in_sequence = false;
    while (at < d.size()) {
      uint8_t b = d[at];
      if (b == 0xFF) { ++at; break; }
      if (b == 0xFE) { in_sequence = true; ++at; continue; }
      char32_t ch;
      // Going on one byte at a time cannot jump over a separator: 0xFE and 0xFF fail the
      // continuation check, so a character cut short by one ends there and the separator is still
      // seen.
      if (!next_utf8(d, at, ch)) { ++at; continue; }
      if (!in_sequence) add(f, ch, g);
    }
  }
  return f;
}

std::optional<ParsedFont> parse_psf(std::span<const uint8_t> d) {
  if (d.size() >= 2 && d[0] == 0x36 && d[1] == 0x04) return parse_psf1(d);
  if (d.size() >= 4 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) return parse_psf2(d);
  return std::nullopt;
}

// g must be below f.count. The rows are copied, so the result no longer depends on the file's
// bytes.
Glyph glyph_at(const ParsedFont& f, uint32_t g) {
  Glyph out{};
  auto rows = f.glyphs.subspan(std::size_t{g} * kGlyphBytes, kGlyphBytes);
  std::copy(rows.begin(), rows.end(), out.begin());
  return out;
}

// Characters fonts often carry instead of the code page's own.
char32_t look_alike(char32_t u) {
  switch (u) {
    case 0x00A0: return U' ';
    case 0x25BA: return 0x25B6;  // ► as ▶
    case 0x25C4: return 0x25C0;  // ◄ as ◀
    case 0x2219: return 0x00B7;  // ∙ as ·
    default: return 0;
  }
}

}  // namespace

// Codes the font has no glyph for stay unset in `has`, which lets callers fill them from
// elsewhere. A font that matches no code at all counts as unusable.
std::optional<FontShapes> font_shapes(std::span<const uint8_t> data) {
  auto font = parse_psf(data);
  if (!font) return std::nullopt;
  FontShapes out;
  for (int code = 0; code < 256; ++code) {
    std::optional<uint32_t> g;
    // Here the code itself is the glyph number: glyphs from 256 on are ignored, and a font with
    // fewer than 256 leaves the upper codes unset.
    if (!font->has_table) {
      // A font without a table is in the PC's own order.
      if (static_cast<uint32_t>(code) < font->count) g = code;
    } else {
      char32_t u = cp437_to_unicode(static_cast<uint8_t>(code));
      // The exact character is preferred; only when it is missing is a look-alike searched, for
      // instance U+25B6 for U+25BA. look_alike gives 0 when there is none.
      auto it = font->index.find(u);
      if (it == font->index.end())
        if (char32_t alt = look_alike(u)) it = font->index.find(alt);
      if (it != font->index.end() && it->second < font->count) g = it->second;
    }
    if (g) {
      out.glyphs[code] = glyph_at(*font, *g);
      out.has.set(code);
    }
  }
  if (out.has.none()) return std::nullopt;
  return out;
}


// Codes the font lacks keep their shape from `base`, except code 0, which is blanked rather than
// inherited.
std::optional<std::array<Glyph, 256>> glyphs_from_psf(std::span<const uint8_t> font, const std::array<Glyph, 256>& base) {
  auto shapes = font_shapes(font);
  if (!shapes) return std::nullopt;
  std::array<Glyph, 256> out = base;
  for (int code = 0; code < 256; ++code)
    if (shapes->has[code]) out[code] = shapes->glyphs[code];
  if (!shapes->has[0]) out[0] = Glyph{};  // the PC shows code 0 blank
  return out;
}

namespace {

// zlib is opened for the first font, not at every start: a program run in
// the terminal loads no font.
struct Zlib {
  // decltype takes just the types from zlib.h; the calls go through these pointers, so no zlib
  // function is referenced directly.
  decltype(&::gzopen) open = nullptr;
  decltype(&::gzread) read = nullptr;
  decltype(&::gzerror) error = nullptr;
  decltype(&::gzclose) close = nullptr;
};

// The lookup runs once, at the first call, and its outcome is kept: if the library or one function
// is missing, every later call returns null too.
const Zlib* zlib() {
  static const std::optional<Zlib> z = []() -> std::optional<Zlib> {
    // Static, because the function pointers lead into the library and it has to stay loaded as
    // long as they are used.
    static SharedLibrary lib("libz.so.1");
    Zlib z;
    if (!lib.get(z.open, "gzopen") || !lib.get(z.read, "gzread") || !lib.get(z.error, "gzerror") ||
        !lib.get(z.close, "gzclose"))
      return std::nullopt;
    return z;
  }();
  return z ? &*z : nullptr;
}

}  // namespace

// Returns the decompressed content. Without zlib even an uncompressed font cannot be read, as all
// reading goes through it.
std::optional<std::vector<uint8_t>> read_font_file(const std::filesystem::path& path) {
  const Zlib* z = zlib();
  if (!z) return std::nullopt;
  // gzread passes data that are not gzip through unchanged.
  gzFile gz = z->open(path.c_str(), "rb");
  if (!gz) return std::nullopt;
  std::vector<uint8_t> out;
  uint8_t chunk[16384];
  bool ok = true;
  for (;;) {
    int n = z->read(gz, chunk, sizeof chunk);
    if (n < 0) { ok = false; break; }
    if (n == 0) break;
    out.insert(out.end(), chunk, chunk + n);
    // The limit counts decompressed bytes, so a small archive that expands enormously is stopped
    // at most one chunk past it.
    if (out.size() > kMaxFontBytes) { ok = false; break; }
  }
  int err = Z_OK;
  // A gzip file that breaks off can end the loop with an ordinary 0 from gzread; the error state
  // reveals it, and must be fetched before the close frees the handle.
  z->error(gz, &err);
  if (err != Z_OK && err != Z_STREAM_END) ok = false;  // truncated or corrupt
  z->close(gz);
  if (!ok) return std::nullopt;
  return out;
}

std::optional<FontShapes> read_font_shapes(const std::filesystem::path& path) {
  auto data = read_font_file(path);
  if (!data) return std::nullopt;
  return font_shapes(*data);
}

namespace {
std::array<Glyph, 256> current_glyphs(const Display& display) {
  std::array<Glyph, 256> g;
  for (int c = 0; c < 256; ++c) g[c] = display.glyph(static_cast<uint8_t>(c));
  return g;
}
}  // namespace

bool load_console_font(Display& display, const std::filesystem::path& path) {
  auto data = read_font_file(path);
  if (!data) return false;
  auto glyphs = glyphs_from_psf(*data, current_glyphs(display));
  if (!glyphs) return false;
  display.load_glyphs(*glyphs);
  return true;
}

// Fonts are asked for in order of preference, and a code once settled is not changed by later
// ones. Codes settled by no font fall back to the first font, then to `base`. `fonts_used` counts
// every font received, even one that contributed nothing.
std::array<Glyph, 256> vga_glyphs(const std::function<std::optional<FontShapes>()>& next_font,
                                  const std::array<Glyph, 256>& base, int* fonts_used) {
  std::array<Glyph, 256> out = base;
  // The codes whose shape is settled; code 0 and the drawn glyphs are settled before any font is
  // asked.
  std::bitset<256> own;
  out[0] = Glyph{};  // the PC shows code 0 blank
  own.set(0);
  for (int code = 0; code < 256; ++code)
    if (auto g = drawn_glyph(static_cast<uint8_t>(code))) {
      out[code] = *g;
      own.set(code);
    }
  // The blanks that the code page itself draws alike.
  const auto blank_code = [](int code) { return code == 0x00 || code == 0x20 || code == 0xFF; };
  std::optional<FontShapes> first;
  int used = 0;
  while (!own.all()) {
    std::optional<FontShapes> font = next_font();
    if (!font) break;
    ++used;
    // A shape is taken when no other code shows it: neither one taken
    // before nor another code's of this font (a font that gives two codes
    // one shape is right for one of them at most).
    std::bitset<256> take;
    // Decisions are gathered in `take` and applied after the loop, so the outcome does not depend
    // on code order. If a font gives 0x7C and 0xB3 one shape, both are turned down and a later
    // font may supply either.
    for (int code = 0; code < 256; ++code) {
      if (own[code] || !font->has[code]) continue;
      const Glyph& g = font->glyphs[code];
      // Blanks skip the comparison: code 0 is already settled as blank, so an empty shape for 0x20
      // or 0xFF would be rejected as a duplicate.
      if (blank_code(code)) {
        take[code] = g == Glyph{};
        continue;
      }
      bool alone = true;
      for (int other = 0; other < 256 && alone; ++other) {
        if (other == code) continue;
        // A settled code is compared by the shape it will show, not by this font's shape for it.
        if (own[other]) alone = out[other] != g;
        else if (font->has[other]) alone = font->glyphs[other] != g;
      }
      take[code] = alone;
    }
    for (int code = 0; code < 256; ++code)
      if (take[code]) out[code] = font->glyphs[code];
    own |= take;
    // Moved only now, since the shapes were still needed for the copy above.
    if (!first) first = std::move(font);
  }
  // A code that no font gives a shape of its own: the first font's, if any.
  if (first)
    for (int code = 0; code < 256; ++code)
      if (!own[code] && first->has[code]) out[code] = first->glyphs[code];
  if (fonts_used) *fonts_used = used;
  return out;
}

// The preferred names from all directories come first, then the other matches directory by
// directory. A missing or unreadable directory sets `ec` and adds nothing instead of throwing.
std::vector<std::filesystem::path> console_font_candidates(const std::vector<std::filesystem::path>& dirs) {
  // VGA faces first: they are the shapes the PC itself showed.
  static const char* const kPreferred[] = {"Uni2-VGA16.psf.gz", "Lat15-VGA16.psf.gz", "Uni1-VGA16.psf.gz",
                                           "default8x16.psfu.gz", "default8x16.psf.gz"};
  std::vector<std::filesystem::path> out;
  for (const auto& d : dirs)
    for (const char* n : kPreferred) {
      std::error_code ec;
      if (std::filesystem::is_regular_file(d / n, ec)) out.push_back(d / n);
    }
  for (const auto& d : dirs) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(d, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // Only the name is judged here; whether the file really is an 8 x 16 font shows when it is
      // read.
      if (name.find("16.psf") == std::string::npos && name.find("8x16") == std::string::npos) continue;
      if (std::find(out.begin(), out.end(), it->path()) == out.end()) found.push_back(it->path());
    }
    // The same order on every start, VGA faces before the others.
    std::sort(found.begin(), found.end());
    // Stable, so each group keeps its name order: Lat2-Fixed16, Lat2-VGA16, Uni3-VGA16 becomes
    // Lat2-VGA16, Uni3-VGA16, Lat2-Fixed16.
    std::stable_partition(found.begin(), found.end(),
                          [](const auto& p) { return p.filename().string().find("-VGA16.") != std::string::npos; });
    out.insert(out.end(), found.begin(), found.end());
  }
  return out;
}

// `message` can be filled even when true is returned: an unusable chosen font is reported while
// the console fonts still load.
bool load_vga_font(Display& display, const std::string& chosen, const std::vector<std::filesystem::path>& dirs,
                   std::string& message) {
  message.clear();
  std::vector<std::filesystem::path> fonts = console_font_candidates(dirs);
  if (!chosen.empty()) {
    if (read_font_shapes(chosen)) {
      fonts.insert(fonts.begin(), chosen);
    } else {
      message = "Die Schrift " + chosen + " ist nicht lesbar oder keine PSF-Schrift mit 8 x 16 Punkten; es gilt die "
                "Schrift der Konsole.";
    }
  }
  // Kept across calls of next_font, so each list entry is tried at most once; unreadable files are
  // passed over and do not count as used.
  std::size_t next = 0;
  const auto next_font = [&]() -> std::optional<FontShapes> {
    while (next < fonts.size())
      if (auto shapes = read_font_shapes(fonts[next++])) return shapes;
    return std::nullopt;
  };
  int used = 0;
  const std::array<Glyph, 256> glyphs = vga_glyphs(next_font, current_glyphs(display), &used);
  // Without any font the display keeps its glyphs, although vga_glyphs has already put in the
  // drawn ones.
  if (used == 0) {
    if (!message.empty()) message += "\n";
    message += "Keine Konsolenschrift mit 8 x 16 Punkten gefunden (Paket console-setup-linux).";
    return false;
  }
  display.load_glyphs(glyphs);
  return true;
}

bool load_vga_font(Display& display, const std::string& chosen, std::string& message) {
  return load_vga_font(display, chosen, {"/usr/share/consolefonts", "/usr/share/kbd/consolefonts", "/lib/kbd/consolefonts"},
                       message);
}

}  // namespace pc
