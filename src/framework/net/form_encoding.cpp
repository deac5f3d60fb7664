#include "framework/net/form_encoding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "framework/thread/thread.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PRESSLING_FORM_SSSE3 1
#endif

namespace {

// The reserved characters, in the order in which form escaping replaces them, one pass over
// the text each. A single pass gives the same bytes: every replacement is "%" and hex digits,
// none of which a later pass would touch, and spaces become "+" only after "+" itself has
// been escaped.
constexpr char kReserved[] = "%&=,/\\][{}`~-_()*^$#!+;<>\r\n";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// How one byte goes into the body: one to three bytes, and how many. Four bytes wide, so that
// one 32-bit copy writes a form whole; the bytes past `size` are overwritten by the next form
// or land in the slack at the end of the output.
struct Form {
  char bytes[3];
  uint8_t size;
};

constexpr std::array<Form, 256> MakeForms() {
  std::array<Form, 256> forms{};
  for (int byte = 0; byte < 256; ++byte) forms[byte] = Form{{static_cast<char>(byte), 0, 0}, 1};
  for (size_t i = 0; kReserved[i] != '\0'; ++i) {
    const auto byte = static_cast<unsigned char>(kReserved[i]);
    forms[byte] = Form{{'%', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]}, 3};
  }
  forms[static_cast<unsigned char>(' ')] = Form{{'+', 0, 0}, 1};
  return forms;
}

constexpr std::array<Form, 256> kForms = MakeForms();

// How many bytes past the end of its output an escaper may write.
constexpr size_t kSlack = 16;

size_t EscapedSizeByTable(const unsigned char* in, size_t size) {
  // Four sums, so that the additions do not wait for one another.
  size_t a = 0, b = 0, c = 0, d = 0;
  size_t i = 0;
  for (; i + 4 <= size; i += 4) {
    a += kForms[in[i]].size;
    b += kForms[in[i + 1]].size;
    c += kForms[in[i + 2]].size;
    d += kForms[in[i + 3]].size;
  }
  for (; i < size; ++i) a += kForms[in[i]].size;
  return a + b + c + d;
}

char* EscapeByTable(const unsigned char* in, size_t size, char* out) {
  for (size_t i = 0; i < size; ++i) {
    const Form form = kForms[in[i]];
    std::memcpy(out, &form, sizeof form);
    out += form.size;
  }
  return out;
}

#ifdef PRESSLING_FORM_SSSE3

// With SSSE3's byte shuffle, 16 bytes at a time. A byte is reserved exactly when
// kNibbles.low[its low nibble] and kNibbles.high[its high nibble] share a bit: each high
// nibble that holds reserved characters has a bit of its own, and the low table sets that bit
// for the low nibbles of those characters. Bytes from 0x80 up have no bit in the high table.
struct NibbleTables {
  alignas(16) uint8_t low[16];
  alignas(16) uint8_t high[16];
};

constexpr NibbleTables MakeNibbleTables() {
  NibbleTables tables{};
  int bit_of_high[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int next_bit = 0;
  for (size_t i = 0; kReserved[i] != '\0'; ++i) {
    const int high = static_cast<unsigned char>(kReserved[i]) >> 4;
    if (bit_of_high[high] < 0) bit_of_high[high] = next_bit++;  // six nibbles: 0, 2, 3, 5, 6, 7
  }
  for (int high = 0; high < 16; ++high) {
    if (bit_of_high[high] >= 0) tables.high[high] = static_cast<uint8_t>(1u << bit_of_high[high]);
  }
  for (size_t i = 0; kReserved[i] != '\0'; ++i) {
    const auto byte = static_cast<unsigned char>(kReserved[i]);
    tables.low[byte & 0x0F] |= static_cast<uint8_t>(1u << bit_of_high[byte >> 4]);
  }
  return tables;
}

constexpr NibbleTables kNibbles = MakeNibbleTables();

// The output of four input bytes, for each pattern of which of them are escaped: shuffles of
// a vector that holds, in lanes 0-3, each byte as it goes out when it is not escaped ("+" for
// a space) or "%" when it is, in lanes 4-7 their high hex digits, in lanes 8-11 their low hex
// digits.
struct Spreads {
  alignas(16) uint8_t shuffle[16][16];
  uint8_t size[16];
};

constexpr Spreads MakeSpreads() {
  Spreads spreads{};
  for (int pattern = 0; pattern < 16; ++pattern) {
    int lane = 0;
    for (int j = 0; j < 4; ++j) {
      spreads.shuffle[pattern][lane++] = static_cast<uint8_t>(j);
      if ((pattern & (1 << j)) != 0) {
        spreads.shuffle[pattern][lane++] = static_cast<uint8_t>(4 + j);
        spreads.shuffle[pattern][lane++] = static_cast<uint8_t>(8 + j);
      }
    }
    spreads.size[pattern] = static_cast<uint8_t>(lane);
    for (; lane < 16; ++lane) spreads.shuffle[pattern][lane] = 0x80;  // a zero byte
  }
  return spreads;
}

constexpr Spreads kSpreads = MakeSpreads();

// Per byte of `x`: nonzero where the byte is reserved.
__attribute__((target("ssse3"))) inline __m128i ReservedBits(__m128i x, __m128i low_nibbles,
                                                             __m128i high_nibbles) {
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i low = _mm_shuffle_epi8(low_nibbles, _mm_and_si128(x, nibble));
  const __m128i high = _mm_shuffle_epi8(high_nibbles, _mm_and_si128(_mm_srli_epi16(x, 4), nibble));
  return _mm_and_si128(low, high);
}

// Writes the output of four input bytes, `group` laid out as in Spreads, at `out` and moves
// `out` past it; writes 16 bytes in all.
__attribute__((target("ssse3"))) inline void Spread(__m128i group, unsigned pattern, char*& out) {
  const __m128i shuffle =
      _mm_load_si128(reinterpret_cast<const __m128i*>(kSpreads.shuffle[pattern]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(group, shuffle));
  out += kSpreads.size[pattern];
}

__attribute__((target("ssse3"))) size_t EscapedSizeBySSSE3(const unsigned char* in, size_t size) {
  const __m128i low_nibbles = _mm_load_si128(reinterpret_cast<const __m128i*>(kNibbles.low));
  const __m128i high_nibbles = _mm_load_si128(reinterpret_cast<const __m128i*>(kNibbles.high));
  const __m128i one = _mm_set1_epi8(1);
  size_t i = 0;
  size_t reserved = 0;
  while (i + 16 <= size) {
    // Per-lane counts of reserved bytes, summed up before any lane can pass 255.
    __m128i counts = _mm_setzero_si128();
    const size_t end = std::min(size - 15, i + 255 * 16);
    for (; i < end; i += 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
      counts = _mm_add_epi8(counts, _mm_min_epu8(ReservedBits(x, low_nibbles, high_nibbles), one));
    }
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    reserved += static_cast<size_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
  }
  return i + 2 * reserved + EscapedSizeByTable(in + i, size - i);
}

__attribute__((target("ssse3"))) char* EscapeBySSSE3(const unsigned char* in, size_t size,
                                                     char* out) {
  const __m128i low_nibbles = _mm_load_si128(reinterpret_cast<const __m128i*>(kNibbles.low));
  const __m128i high_nibbles = _mm_load_si128(reinterpret_cast<const __m128i*>(kNibbles.high));
  const __m128i nibble = _mm_set1_epi8(0x0F);
  const __m128i hex = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kHexDigits));
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i space_to_plus = _mm_set1_epi8(' ' ^ '+');
  const __m128i percent = _mm_set1_epi8('%');
  size_t i = 0;
  for (; i + 16 <= size; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i plain =
        _mm_cmpeq_epi8(ReservedBits(x, low_nibbles, high_nibbles), _mm_setzero_si128());
    const __m128i passed = _mm_xor_si128(x, _mm_and_si128(_mm_cmpeq_epi8(x, space), space_to_plus));
    const unsigned escaped = ~static_cast<unsigned>(_mm_movemask_epi8(plain)) & 0xFFFF;
    if (escaped == 0) {  // a run that needs no escape goes out in one piece
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), passed);
      out += 16;
      continue;
    }
    const __m128i first =
        _mm_or_si128(_mm_and_si128(plain, passed), _mm_andnot_si128(plain, percent));
    const __m128i high_digits = _mm_shuffle_epi8(hex, _mm_and_si128(_mm_srli_epi16(x, 4), nibble));
    const __m128i low_digits = _mm_shuffle_epi8(hex, _mm_and_si128(x, nibble));
    // Each group of four: its first bytes, then their high digits, then their low digits.
    const __m128i pairs_0_to_7 = _mm_unpacklo_epi32(first, high_digits);
    const __m128i pairs_8_to_15 = _mm_unpackhi_epi32(first, high_digits);
    Spread(_mm_unpacklo_epi64(pairs_0_to_7, low_digits), escaped & 0x0F, out);
    Spread(_mm_unpackhi_epi64(pairs_0_to_7, _mm_slli_si128(low_digits, 4)), (escaped >> 4) & 0x0F,
           out);
    Spread(_mm_unpacklo_epi64(pairs_8_to_15, _mm_srli_si128(low_digits, 8)), (escaped >> 8) & 0x0F,
           out);
    Spread(_mm_unpackhi_epi64(pairs_8_to_15, _mm_srli_si128(low_digits, 4)), escaped >> 12, out);
  }
  return EscapeByTable(in + i, size - i, out);
}

#endif  // PRESSLING_FORM_SSSE3

// The escaper for this processor: the byte shuffle where it has one, else the table.
struct Escaper {
  size_t (*escaped_size)(const unsigned char* in, size_t size);
  // Writes the escaped bytes at `out` and returns their end; may write up to kSlack bytes
  // past it.
  char* (*escape)(const unsigned char* in, size_t size, char* out);
};

const Escaper& TheEscaper() {
  static const Escaper escaper = [] {
#ifdef PRESSLING_FORM_SSSE3
    if (__builtin_cpu_supports("ssse3")) return Escaper{EscapedSizeBySSSE3, EscapeBySSSE3};
#endif
    return Escaper{EscapedSizeByTable, EscapeByTable};
  }();
  return escaper;
}

// A long text is measured and escaped a block at a time, and a worker that has been told to
// end stops between blocks.
constexpr size_t kBlock = 256 * 1024;

size_t EscapedSize(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  size_t size = 0;
  for (size_t at = 0; at < text.size(); at += kBlock) {
    size += TheEscaper().escaped_size(bytes + at, std::min(text.size() - at, kBlock));
    Thread::YieldPoint();
  }
  return size;
}

// Writes the escaped `text` at `out` and returns its end; may write up to kSlack bytes past
// that end.
char* Escape(std::string_view text, char* out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t at = 0; at < text.size(); at += kBlock) {
    out = TheEscaper().escape(bytes + at, std::min(text.size() - at, kBlock), out);
    Thread::YieldPoint();
  }
  return out;
}

// Appends `bytes` at `out` and returns the end.
char* Put(std::string_view bytes, char* out) {
  std::memcpy(out, bytes.data(), bytes.size());
  return out + bytes.size();
}

}  // namespace

// Not std::make_unique, which would fill the bytes with zeros before they are written.
FormBody::FormBody(size_t size) : bytes_(new char[size + kSlack]), size_(size) {}

std::string EscapeFormValue(std::string_view text) {
  FormBody escaped(EscapedSize(text));
  Escape(text, escaped.bytes_.get());
  return std::string(escaped.View());
}

FormBody EncodeForm(const Dictionary& form) {
  // Measured first, so that the body is allocated once, at its size: each pair's escaped key,
  // "=" and escaped value, and an "&" between pairs. Then each byte is written once, in order.
  size_t size = form.Count() > 0 ? form.Count() - 1 : 0;
  for (const auto& [key, value] : form.Entries()) {
    size += EscapedSize(key) + 1 + EscapedSize(*value);
  }
  FormBody body(size);
  char* out = body.bytes_.get();
  bool first = true;
  for (const auto& [key, value] : form.Entries()) {
    if (!first) out = Put("&", out);
    first = false;
    out = Put("=", Escape(key, out));
    out = Escape(*value, out);
  }
  return body;
}
