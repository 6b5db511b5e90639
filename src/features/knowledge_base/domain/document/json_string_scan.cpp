#include "features/knowledge_base/domain/document/json_string_scan.h"

#include "features/knowledge_base/domain/document/json_text.h"

#include <QStringDecoder>

#include <algorithm>

namespace json_scan {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

long long decimalExponent(const char *p, const char *end) {
    constexpr long long kBound = 1'000'000'000'000;
    const auto nonZero = [](char c) { return c != '0'; };
    if (*p == '-') ++p;
    const char *whole = p;
    while (p != end && isDigit(*p))
        ++p;
    const char *first = std::find_if(whole, p, nonZero);
    long long exponent = p - first - 1;
    if (p != end && *p == '.') {
        const char *fraction = ++p;
        while (p != end && isDigit(*p))
            ++p;
        if (first == fraction - 1) exponent = -(std::find_if(fraction, p, nonZero) - fraction) - 1;
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        long long power = 0;
        for (; p != end && isDigit(*p); ++p)
            power = std::min(power * 10 + (*p - '0'), kBound);
        exponent += negative ? -power : power;
    }
    return exponent;
}

bool readHex4(const char *p, unsigned &value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = p[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
        else
            return false;
        value = value << 4 | digit;
    }
    return true;
}

size_t utf8Length(unsigned code) {
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

void appendDecoded(std::string &out, const JsonString &string) {
    if (!string.escaped) {
        out.append(string.begin, string.end);
        return;
    }
    const char *p = string.begin;
    while (p < string.end) {
        const void *found = std::memchr(p, '\\', size_t(string.end - p));
        const char *escape = found ? static_cast<const char *>(found) : string.end;
        out.append(p, escape);
        if (escape == string.end) break;
        p = escape + 2;
        switch (escape[1]) {
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'u': {
            unsigned code = 0;
            readHex4(escape + 2, code);
            p = escape + 6;
            if (code >= 0xD800 && code <= 0xDBFF) {
                unsigned low = 0;
                readHex4(p + 2, low);
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                p += 6;
            }
            json_text::appendUtf8(out, char32_t(code));
            break;
        }
        default: // a quote, a backslash or a slash
            out += escape[1];
        }
    }
}

QString utf16Of(const JsonString &string) {
    if (!string.escaped) return QString::fromUtf8(string.begin, string.end - string.begin);
    std::string decoded;
    appendDecoded(decoded, string);
    return json_text::fromUtf8(decoded);
}

void appendUtf16Of(QString &out, const JsonString &string, std::string &scratch) {
    QByteArrayView bytes(string.begin, string.end - string.begin);
    if (string.escaped) {
        scratch.clear();
        appendDecoded(scratch, string);
        bytes = QByteArrayView(scratch.data(), qsizetype(scratch.size()));
    }
    // The string was checked: its bytes are whole UTF-8. The mark at its start goes below, as
    // QString::fromUtf8 drops it.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const qsizetype at = out.size();
    out.resize(at + decoder.requiredSpace(bytes.size()));
    QChar *begin = out.data() + at;
    QChar *end = decoder.appendToBuffer(begin, bytes);
    if (end != begin && *begin == QChar(QChar::ByteOrderMark)) end = std::copy(begin + 1, end, begin);
    out.resize(end - out.constData());
}

} // namespace json_scan
