/*
 * Turns typed text into a JSON number and a stored JSON value back into text. parse tries plain
 * decimal digits first, then 0x hex, then a general decimal, so a whole number stays an exact
 * integer as long as a signed 64-bit value can hold it. display keeps integers and doubles apart:
 * a whole double gets a trailing ".0", which parse reads back as a double.
 */
#include "features/knowledge_base/domain/database/db_number_value.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>

namespace DbNumberValue {

namespace {

// Takes the digits without sign or 0x prefix and reads them as an unsigned magnitude, because the
// lowest long long has a magnitude one above the highest. Empty, partly read or overflowing input
// gives none.
std::optional<long long> parseInteger(QStringView digits, int base, bool negative) {
    if (digits.isEmpty()) return std::nullopt;
    const QByteArray latin = digits.toLatin1();
    unsigned long long magnitude = 0;
    const auto [end, error] = std::from_chars(latin.data(), latin.data() + latin.size(), magnitude, base);
    if (error != std::errc() || end != latin.data() + latin.size()) return std::nullopt;
    constexpr auto kMax = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    if (negative) {
        // -9223372036854775808 is the one value that cannot be made by negating a long long, so it
        // is returned as the minimum directly.
        if (magnitude > kMax + 1) return std::nullopt;
        return magnitude == kMax + 1 ? std::numeric_limits<long long>::min()
                                     : -static_cast<long long>(magnitude);
    }
    if (magnitude > kMax) return std::nullopt;
    return static_cast<long long>(magnitude);
}

QString realText(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 3 becomes "3.0", while 2.5, 1e+20, nan and inf already differ from an integer and stay as
    // they are.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) &&
        !text.contains(QLatin1Char('n')) && !text.contains(QLatin1Char('i'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

} // namespace

Parsed parse(const QString &raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) return {ParseKind::blank, {}};
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringView body =
        QStringView(text).mid(text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0);
    static const QRegularExpression kDecimalDigits(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression kHex(QStringLiteral("^0[xX][0-9a-fA-F]+$"));
    static const QRegularExpression kDecimal(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (kDecimalDigits.match(body.toString()).hasMatch()) {
        // Digits too large for 64 bits fall through to the decimal path and are stored as a
        // double; hex has no such fallback and is invalid.
        if (const auto value = parseInteger(body, 10, negative)) return {ParseKind::number, Json(*value)};
    } else if (kHex.match(body.toString()).hasMatch()) {
        if (const auto value = parseInteger(body.mid(2), 16, negative))
            return {ParseKind::number, Json(*value)};
        return {ParseKind::invalid, {}};
    }
    if (!kDecimal.match(text).hasMatch()) return {ParseKind::invalid, {}};
    // std::from_chars accepts a leading minus but no plus, so "+2.5" is passed on as "2.5".
    const QByteArray bytes = ((negative ? QStringLiteral("-") : QString()) + body.toString()).toLatin1();
    double value = 0;
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    if (error != std::errc() || end != bytes.data() + bytes.size() || !std::isfinite(value)) {
        return {ParseKind::invalid, {}};
    }
    return {ParseKind::number, Json(value)};
}

QString display(const Json *value) {
    if (!value || value->is_null()) return {};
    // This test is also true for unsigned values, which need their own read to keep those above
    // the signed maximum.
    if (value->is_number_integer()) {
        return value->is_number_unsigned() ? QString::number(value->get<unsigned long long>())
                                           : QString::number(value->get<long long>());
    }
    if (value->is_number_float()) return realText(value->get<double>());
    if (value->is_string()) return QString::fromStdString(value->get<std::string>());
    if (value->is_boolean()) return value->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromStdString(value->dump(-1, ' ', false, Json::error_handler_t::replace));
}

} // namespace DbNumberValue
