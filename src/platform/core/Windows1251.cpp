// SPDX-License-Identifier: GPL-3.0-or-later
#include "Windows1251.h"

#include "Utf16Characters.h"
#include "Utf8Sequence.h"
#include "Windows1251Encoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

// The vector loops: SSE2 wherever the compiler may take it for granted
// (every 64-bit x86) and, on 32-bit x86, where the processor has it, as
// nearly all since 2001 do; AVX2 where the processor has it: on 64-bit x86
// outside Windows, on 32-bit Windows (GCC realigns the stack of the
// function that needs it), and on 64-bit Windows only where the build
// makes the assembler turn aligned vector moves into unaligned ones (GCC
// keeps the stack 16-byte aligned there and may spill a 32-byte register
// with an aligned move).
#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#  define TASTORUN_HAVE_SSE2 1
#  define TASTORUN_SSE2_AT_RUN_TIME 0
#elif defined(__GNUC__) && defined(__i386__)
#  define TASTORUN_HAVE_SSE2 1
#  define TASTORUN_SSE2_AT_RUN_TIME 1
#else
#  define TASTORUN_HAVE_SSE2 0
#  define TASTORUN_SSE2_AT_RUN_TIME 0
#endif
#if defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
#  define TASTORUN_HAVE_AVX2 1
#elif defined(__GNUC__) && defined(_WIN32) && (defined(__i386__) || defined(TASTORUN_UNALIGNED_VECTOR_MOVES))
#  define TASTORUN_HAVE_AVX2 1
#else
#  define TASTORUN_HAVE_AVX2 0
#endif
#if TASTORUN_HAVE_AVX2
#  include <immintrin.h>
#elif TASTORUN_HAVE_SSE2
#  include <emmintrin.h>
#endif

namespace platform {

namespace {

// The characters of the bytes 0x80 to 0xFF; below 0x80 the code page is
// ASCII. 0x98 has no character of its own: the system's conversion gives
// it the C1 control U+0098, and so does this table, so that every byte
// reads back as it was written.
constexpr std::array<char16_t, 0x80> upperHalf{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // C0: А..
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // E0: а..
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The byte of every character of the Basic Multilingual Plane, so that the
// conversion is one look-up a character. Built once, at compile time.
using CodePage = std::array<char, 0x10000>;

constexpr CodePage makeCodePage()
{
    CodePage bytes{};
    for (auto& byte : bytes)
        byte = '?';
    for (std::size_t c = 0; c < 0x80; ++c)
        bytes[c] = static_cast<char>(c);
    for (std::size_t i = 0; i < upperHalf.size(); ++i)
        bytes[upperHalf[i]] = static_cast<char>(static_cast<unsigned char>(0x80 + i));
    return bytes;
}

constexpr CodePage codePage = makeCodePage();

constexpr bool isBreak(char16_t c) { return c == 0x2028 || c == 0x2029; }


} // namespace

char windows1251ByteOf(char16_t c)
{
    return codePage[c];
}

namespace {

// One character the slow way, through the table: breaks and surrogates are
// not in the code page, so only a "?" from it needs a second look, and
// almost no character gives one. Returns the next character.
const char16_t* encodeOne(const char16_t* c, const char16_t* end, char*& out, bool breaksAsCrLf)
{
    const char byte = codePage[*c];
    if (byte != '?') {
        *out++ = byte;
    } else if (breaksAsCrLf && isBreak(*c)) {
        *out++ = '\r';
        *out++ = '\n';
    } else {
        *out++ = '?';
        // Outside the Basic Multilingual Plane: one "?" for the pair.
        if (c + 1 != end && formsSurrogatePair(c[0], c[1]))
            ++c;
    }
    return c + 1;
}

#if TASTORUN_HAVE_SSE2

// Most typed text is ASCII and the basic Cyrillic letters (А to я), whose
// bytes follow from the characters by arithmetic: a run of them is checked
// and converted with vector instructions, sixteen or thirty-two at a time,
// and only the others go through the table, one by one. Each runs function
// stops where fewer characters than its width are left and returns there.
// Out has room for a byte a character still to come, a vector's width at
// least: what follows the first other character is written again.

// After a vector of width characters was stored: past all of them where
// none was another character (a bit of others set), else past the first
// other one, which the table converts.
inline const char16_t* pastConverted(const char16_t* c, const char16_t* end, char*& out,
                                     std::uint32_t others, int width, bool breaksAsCrLf)
{
    if (others == 0) {
        out += width;
        return c + width;
    }
    const int first = std::countr_zero(others);
    out += first;
    return encodeOne(c + first, end, out, breaksAsCrLf);
}

#if TASTORUN_SSE2_AT_RUN_TIME
__attribute__((target("sse2")))
#endif
const char16_t* encodeRunsOf16(const char16_t* c, const char16_t* end, char*& out, bool breaksAsCrLf)
{
    const __m128i lastAscii = _mm_set1_epi16(0x7F);
    const __m128i firstCyrillic = _mm_set1_epi16(0x0410);
    const __m128i cyrillicSpan = _mm_set1_epi16(0x3F);
    const __m128i cyrillicOffset = _mm_set1_epi16(0x0350); // А is 0xC0
    const __m128i zero = _mm_setzero_si128();
    while (end - c >= 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 8));
        // Unsigned "at most" by saturating subtraction: zero where it holds.
        const __m128i asciiLow = _mm_cmpeq_epi16(_mm_subs_epu16(low, lastAscii), zero);
        const __m128i asciiHigh = _mm_cmpeq_epi16(_mm_subs_epu16(high, lastAscii), zero);
        const __m128i cyrillicLow = _mm_cmpeq_epi16(
            _mm_subs_epu16(_mm_sub_epi16(low, firstCyrillic), cyrillicSpan), zero);
        const __m128i cyrillicHigh = _mm_cmpeq_epi16(
            _mm_subs_epu16(_mm_sub_epi16(high, firstCyrillic), cyrillicSpan), zero);
        const __m128i bytes = _mm_packus_epi16(
            _mm_sub_epi16(low, _mm_and_si128(cyrillicLow, cyrillicOffset)),
            _mm_sub_epi16(high, _mm_and_si128(cyrillicHigh, cyrillicOffset)));
        const __m128i direct = _mm_packs_epi16(_mm_or_si128(asciiLow, cyrillicLow),
                                               _mm_or_si128(asciiHigh, cyrillicHigh));
        const auto others = static_cast<std::uint32_t>(~_mm_movemask_epi8(direct)) & 0xFFFFU;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
        c = pastConverted(c, end, out, others, 16, breaksAsCrLf);
    }
    return c;
}

bool hasSse2()
{
#  if TASTORUN_SSE2_AT_RUN_TIME
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("sse2") != 0;
    }();
    return has;
#  else
    return true;
#  endif
}

#  if TASTORUN_HAVE_AVX2
// The same thirty-two at a time, on processors that have AVX2 (nearly all
// since 2013): the save's encoding takes half the time. The packs work
// within each 128-bit half, so their quarters are put back in order.
__attribute__((target("avx2")))
const char16_t* encodeRunsOf32(const char16_t* c, const char16_t* end, char*& out, bool breaksAsCrLf)
{
    const __m256i lastAscii = _mm256_set1_epi16(0x7F);
    const __m256i firstCyrillic = _mm256_set1_epi16(0x0410);
    const __m256i cyrillicSpan = _mm256_set1_epi16(0x3F);
    const __m256i cyrillicOffset = _mm256_set1_epi16(0x0350);
    const __m256i zero = _mm256_setzero_si256();
    constexpr int inOrder = 0xD8; // quarters 0, 2, 1, 3
    while (end - c >= 32) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + 16));
        const __m256i asciiLow = _mm256_cmpeq_epi16(_mm256_subs_epu16(low, lastAscii), zero);
        const __m256i asciiHigh = _mm256_cmpeq_epi16(_mm256_subs_epu16(high, lastAscii), zero);
        const __m256i cyrillicLow = _mm256_cmpeq_epi16(
            _mm256_subs_epu16(_mm256_sub_epi16(low, firstCyrillic), cyrillicSpan), zero);
        const __m256i cyrillicHigh = _mm256_cmpeq_epi16(
            _mm256_subs_epu16(_mm256_sub_epi16(high, firstCyrillic), cyrillicSpan), zero);
        const __m256i bytes = _mm256_permute4x64_epi64(
            _mm256_packus_epi16(_mm256_sub_epi16(low, _mm256_and_si256(cyrillicLow, cyrillicOffset)),
                                _mm256_sub_epi16(high, _mm256_and_si256(cyrillicHigh, cyrillicOffset))),
            inOrder);
        const __m256i direct = _mm256_permute4x64_epi64(
            _mm256_packs_epi16(_mm256_or_si256(asciiLow, cyrillicLow),
                               _mm256_or_si256(asciiHigh, cyrillicHigh)),
            inOrder);
        const auto others = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(direct));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), bytes);
        c = pastConverted(c, end, out, others, 32, breaksAsCrLf);
    }
    return c;
}

bool hasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}
#  endif
#endif

} // namespace

char* encodeWindows1251(std::u16string_view text, char* out, bool breaksAsCrLf)
{
    const char16_t* c = text.data();
    const char16_t* const end = c + text.size();
#if TASTORUN_HAVE_AVX2
    if (hasAvx2())
        c = encodeRunsOf32(c, end, out, breaksAsCrLf);
#endif
#if TASTORUN_HAVE_SSE2
    if (hasSse2())
        c = encodeRunsOf16(c, end, out, breaksAsCrLf);
#endif
    while (c != end)
        c = encodeOne(c, end, out, breaksAsCrLf);
    return out;
}

void appendWindows1251(std::string& bytes, std::u16string_view text, bool breaksAsCrLf)
{
    // Room for the most the text can take, reserved but never filled: the
    // text is encoded a part at a time into a buffer that stays in the
    // cache and appended from there, so that of a megabyte's report only
    // the bytes it has are written to, once.
    constexpr std::size_t part = 8192;
    const std::size_t most = breaksAsCrLf ? 2 : 1;
    char encoded[2 * part];
    bytes.reserve(bytes.size() + most * text.size());
    while (!text.empty()) {
        std::size_t units = std::min(part, text.size());
        // A surrogate pair stays in one part.
        if (units < text.size() && isHighSurrogate(text[units - 1]))
            --units;
        const char* end = encodeWindows1251(text.substr(0, units), encoded, breaksAsCrLf);
        bytes.append(encoded, static_cast<std::size_t>(end - encoded));
        text.remove_prefix(units);
    }
}

std::string toWindows1251(std::string_view utf8)
{
    // Never more bytes than the text has.
    std::string bytes(utf8.size(), '\0');
    char* out = bytes.data();
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            *out++ = static_cast<char>(lead);
            ++i;
            continue;
        }
        // Two bytes, as every Cyrillic letter is: taken apart here, so that
        // most text never needs the general decoder.
        if (lead >= 0xC2 && lead <= 0xDF && i + 1 < utf8.size()
            && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
            *out++ = codePage[((lead & 0x1FU) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3FU)];
            i += 2;
            continue;
        }
        char32_t c = 0;
        const std::size_t length = utf8Sequence(utf8, i, c);
        if (length == 0) {
            *out++ = '?';
            ++i;
            continue;
        }
        *out++ = c < 0x10000 ? codePage[c] : '?';
        i += length;
    }
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
    return bytes;
}

} // namespace platform
