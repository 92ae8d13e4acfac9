// Records of the Bundesbank's bank code file, made up for tests and
// benchmarks: 168 characters each, ISO 8859-1, as the public file has them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bank::testing {

inline std::string padded(std::string_view s, std::size_t n) {
  std::string r(s.substr(0, n));
  r.resize(n, ' ');
  return r;
}

inline std::string bank_code_record(std::string_view code, char flag, std::string_view name,
                                    std::string_view place, std::string_view short_name, std::string_view bic) {
  return padded(code, 8) + flag + padded(name, 58) + "50667" + padded(place, 35) + padded(short_name, 27) +
         "13000" + padded(bic, 11) + "09" + "000123" + "U" + "0" + "00000000";
}

// A file the size of the real one: `banks` banks, most with branches under
// the same code (about 16,000 records for 3,600 banks), CR LF.
inline std::string bank_code_file(std::size_t banks) {
  std::string file;
  for (std::size_t i = 0; i < banks; ++i) {
    const std::string code = std::to_string(10000000 + i * 2741 % 89999999);
    const std::string n = std::to_string(i);
    file += bank_code_record(code, '1', "Volks- und Raiffeisenbank M\xfcnsterland Nord eG " + n, "M\xfcnster",
                             "VR-Bank M\xfcnster " + n, "GENODEM1" + std::string(3, static_cast<char>('A' + i % 26))) +
            "\r\n";
    for (std::size_t b = 0; b < i * 5 % 8; ++b)
      file += bank_code_record(code, '2', "Volks- und Raiffeisenbank M\xfcnsterland Nord eG " + n, "Greven",
                               "VR-Bank Greven " + n, "") + "\r\n";
  }
  return file;
}

}  // namespace bank::testing
