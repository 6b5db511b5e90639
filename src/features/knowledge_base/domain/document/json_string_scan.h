#pragma once

#include <QString>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Reading JSON text straight from its bytes, for the single pass over stored page content.
namespace json_scan {

// A string as it stands between its quotes, already checked.
struct JsonString {
    const char *begin = nullptr;
    const char *end = nullptr;
    bool escaped = false;
    size_t decodedBytes = 0;
};

// A byte that stands for itself in a string: not a quote, a backslash, a control character or part
// of a multi-byte character. Picture data is nothing else, so it is passed over 16 bytes at a time.
inline const char *skipPlain(const char *p, const char *end) {
    using Bytes = unsigned char __attribute__((vector_size(16)));
    while (end - p >= 16) {
        Bytes bytes;
        std::memcpy(&bytes, p, sizeof bytes);
        const auto special = (bytes == '"') | (bytes == '\\') | (bytes < 0x20) | (bytes >= 0x80);
        std::uint64_t halves[2];
        static_assert(sizeof halves == sizeof special);
        std::memcpy(halves, &special, sizeof halves);
        for (int half = 0; half < 2; ++half) {
            if (!halves[half]) continue;
            const int bits = std::endian::native == std::endian::little ? std::countr_zero(halves[half])
                                                                        : std::countl_zero(halves[half]);
            return p + half * 8 + bits / 8;
        }
        p += 16;
    }
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++p;
    }
    return p;
}

// The power of ten of a number's first significant digit, saturated: out of a double's range, its
// sign tells an overflow from an underflow.
long long decimalExponent(const char *p, const char *end);

bool readHex4(const char *p, unsigned &value);

size_t utf8Length(unsigned code);

// The string's value, as the library reads it: its escapes were checked when it was scanned.
void appendDecoded(std::string &out, const JsonString &string);

inline bool decodesTo(const JsonString &string, std::string_view word) {
    if (string.decodedBytes != word.size()) return false;
    if (!string.escaped) return std::string_view(string.begin, size_t(string.end - string.begin)) == word;
    std::string decoded;
    appendDecoded(decoded, string);
    return decoded == word;
}

// The string's value as UTF-16, as the reader makes each string on its own: that drops a byte
// order mark at its start.
QString utf16Of(const JsonString &string);

// Appends utf16Of(string) to `out` without a string of its own; `scratch` holds what an escaped
// string decodes to, kept between calls so that it is made once.
void appendUtf16Of(QString &out, const JsonString &string, std::string &scratch);

} // namespace json_scan
