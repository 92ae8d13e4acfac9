/*
 * Brings outside bytes into code page 437 and reads small files whole. Latin text goes through a
 * 256-entry table per character set, so a byte costs one lookup, while UTF-8 is converted by the
 * platform code and then cleared of control codes. The UTF-8 test converts nothing: choosing the
 * conversion is left to the caller.
 */
#include "bank/text_convert.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "platform/cp437.h"

namespace bank {
namespace {

char to_cp437(char32_t ch) {
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return ' ';
  const auto code = pc::unicode_to_cp437(ch);
  return code ? static_cast<char>(*code) : '?';
}

using Table = std::array<char, 256>;

// ISO 8859-1 bytes equal their Unicode code points, so the byte value itself is converted; for ISO
// 8859-15 eight entries are then overwritten, such as 0xA4 with the euro sign.
Table make_table(bool latin9) {
  Table t;
  for (int b = 0; b < 256; ++b) t[b] = to_cp437(static_cast<char32_t>(b));
  if (latin9) {
    const std::pair<uint8_t, char32_t> diff[] = {{0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D},
                                                 {0xB8, 0x017E}, {0xBC, 0x0152}, {0xBD, 0x0153}, {0xBE, 0x0178}};
    for (auto [b, ch] : diff) t[b] = to_cp437(ch);
  }
  return t;
}

}  // namespace

bool is_utf8_beyond_ascii(std::string_view s) {
  bool beyond = false;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    uint32_t c;
    if ((b & 0xE0) == 0xC0) len = 2, c = b & 0x1F;
    else if ((b & 0xF0) == 0xE0) len = 3, c = b & 0x0F;
    else if ((b & 0xF8) == 0xF0) len = 4, c = b & 0x07;
    else return false;
    // A sequence cut off by the end of the text makes the whole text invalid.
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto cb = static_cast<unsigned char>(s[i + k]);
      if ((cb & 0xC0) != 0x80) return false;
      c = (c << 6) | (cb & 0x3F);
    }
    // Overlong forms and surrogates are no UTF-8.
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // kMin is indexed by sequence length: C0 80 decodes to 0 in two bytes, below 0x80, and is
    // refused.
    if (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    beyond = true;
    i += len;
  }
  return beyond;
}

std::string cp437_from_utf8_text(std::string_view utf8) {
  std::string out = pc::cp437_from_utf8(utf8);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return out;
}

void append_cp437_from_latin1(std::string& out, std::string_view text, bool latin9) {
  static const Table latin1_table = make_table(false);
  static const Table latin9_table = make_table(true);
  const Table& t = latin9 ? latin9_table : latin1_table;
  for (char c : text) out += t[static_cast<unsigned char>(c)];
}

int read_small_file(const std::filesystem::path& path, std::string& bytes) {
  constexpr off_t kLimit = off_t{64} << 20;
  bytes.clear();
  // O_NONBLOCK lets the open of a FIFO without a writer return at once; the file type is checked
  // afterwards on the descriptor.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno;
  struct stat st;
  int error = 0;
  if (::fstat(fd, &st) != 0) error = errno;
  else if (S_ISDIR(st.st_mode)) error = EISDIR;
  else if (!S_ISREG(st.st_mode)) error = EINVAL;
  else if (st.st_size > kLimit) error = EFBIG;
  if (error == 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  while (error == 0) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    // The size is checked again because the file can grow after fstat.
    if (static_cast<off_t>(bytes.size()) > kLimit) error = EFBIG;
  }
  ::close(fd);
  // A failure midway leaves no partial content behind.
  if (error != 0) bytes.clear();
  return error;
}

}  // namespace bank
