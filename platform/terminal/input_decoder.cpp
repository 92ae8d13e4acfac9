#include "platform/terminal/input_decoder.h"

namespace term {

void InputDecoder::feed(std::string_view, uint64_t, std::vector<Decoded>&) {}
std::optional<uint64_t> InputDecoder::deadline() const { return std::nullopt; }
void InputDecoder::expire(uint64_t, std::vector<Decoded>&) {}

}  // namespace term
