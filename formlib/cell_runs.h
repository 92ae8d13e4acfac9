// Runs of cells as a display page holds them, (character, attribute) pairs:
// characters with their attributes, or with one attribute, and one value
// repeated. The interleaving has two forms, plain loops and SSE2; the
// drawing uses SSE2 where the processor has it, the tests run both.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fd::cell_runs {

static_assert(std::endian::native == std::endian::little, "cells are stored as (character, attribute) pairs");

// n cells from c (and a, or one attribute where a is null) into p.
inline void interleave_plain(uint8_t* p, const uint8_t* c, const uint8_t* a, uint8_t attr, int n) {
  if (a)
    for (int i = 0; i < n; ++i) p[2 * i] = c[i], p[2 * i + 1] = a[i];
  else
    for (int i = 0; i < n; ++i) p[2 * i] = c[i], p[2 * i + 1] = attr;
}

#if defined(__SSE2__)
namespace detail {
// 16, 8 or 4 cells at a time. A run that is not a multiple of the width
// ends with one chunk flush with its end, overlapping the chunk before:
// those cells get the same values again. Every load and store stays inside
// the run.
inline __m128i load_attrs(const uint8_t* a, __m128i same, int n) {
  if (!a) return same;
  if (n == 16) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  if (n == 8) return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
  int32_t v;
  std::memcpy(&v, a, 4);
  return _mm_cvtsi32_si128(v);
}

inline void cells16(uint8_t* p, const uint8_t* c, const uint8_t* a, __m128i same) {
  __m128i ch = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
  __m128i at = load_attrs(a, same, 16);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_unpacklo_epi8(ch, at));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), _mm_unpackhi_epi8(ch, at));
}

inline void cells8(uint8_t* p, const uint8_t* c, const uint8_t* a, __m128i same) {
  __m128i ch = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_unpacklo_epi8(ch, load_attrs(a, same, 8)));
}

inline void cells4(uint8_t* p, const uint8_t* c, const uint8_t* a, __m128i same) {
  int32_t v;
  std::memcpy(&v, c, 4);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), load_attrs(a, same, 4)));
}
}  // namespace detail

// As interleave_plain.
inline void interleave_sse2(uint8_t* p, const uint8_t* c, const uint8_t* a, uint8_t attr, int n) {
  using namespace detail;
  const __m128i same = _mm_set1_epi8(static_cast<char>(attr));
  auto at = [a](int i) { return a ? a + i : nullptr; };
  if (n >= 16) {
    int i = 0;
    for (; i + 16 <= n; i += 16) cells16(p + 2 * i, c + i, at(i), same);
    if (i < n) cells16(p + 2 * (n - 16), c + n - 16, at(n - 16), same);
  } else if (n >= 8) {
    cells8(p, c, at(0), same);
    cells8(p + 2 * (n - 8), c + n - 8, at(n - 8), same);
  } else if (n >= 4) {
    cells4(p, c, at(0), same);
    cells4(p + 2 * (n - 4), c + n - 4, at(n - 4), same);
  } else {
    interleave_plain(p, c, a, attr, n);
  }
}
#endif

inline void interleave(uint8_t* p, const uint8_t* c, const uint8_t* a, uint8_t attr, int n) {
#if defined(__SSE2__)
  // SSE2: bench/entry BM_TypeIntoTextField and bench/formlib BM_ShowTransferScreenDirect are 10-15 % faster.
  interleave_sse2(p, c, a, attr, n);
#else
  interleave_plain(p, c, a, attr, n);
#endif
}

// n cells of one value.
inline void fill_plain(uint8_t* p, int n, uint16_t value) {
  for (int i = 0; i < n; ++i) std::memcpy(p + 2 * i, &value, 2);
}

#if defined(__SSE2__)
// As fill_plain, 8 cells a store with the last store flush with the run's end.
inline void fill_sse2(uint8_t* p, int n, uint16_t value) {
  if (n < 8) return fill_plain(p, n, value);
  const __m128i v = _mm_set1_epi16(static_cast<short>(value));
  for (int i = 0; i + 8 <= n; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 2 * i), v);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 2 * (n - 8)), v);
}
#endif

inline void fill(uint8_t* p, int n, uint16_t value) {
#if defined(__SSE2__)
  fill_sse2(p, n, value);
#else
  fill_plain(p, n, value);
#endif
}

}  // namespace fd::cell_runs
