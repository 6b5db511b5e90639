/*
 * Finds a lower-cased query in text that is left as it is. The constructor lowers the query and
 * works out, for its first two units, which text units could stand there. `isFoundIn` compares
 * eight starting places at once against those sets, and `isAt` then checks the whole query at each
 * place that passes. The last few starts, or all of them when a set is too large, go through
 * `isAt` one by one.
 */
#include "features/search/domain/search_query.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using UnitVector = std::uint16_t __attribute__((vector_size(16)));
using UnitMask = std::int16_t __attribute__((vector_size(16)));
constexpr int kUnitsPerVector = 8;

// Maps one unit to one unit, so the lowered text would have the same length and positions in it
// match those in the original. ASCII is answered without the table lookup of `QChar::toLower`.
char16_t loweredUnit(char16_t unit) {
    if (unit < 0x80) return unit >= u'A' && unit <= u'Z' ? char16_t(unit + (u'a' - u'A')) : unit;
    // A surrogate is no letter and stays as it is.
    return char16_t(QChar::toLower(char32_t(unit)));
}

// Every unit whose lower case is another unit, paired with that lower case, sorted by it.
const std::vector<std::pair<char16_t, char16_t>> &unitsByLowerCase() {
    // Walks all 65,536 units once, on first use; every later query shares the result.
    static const auto pairs = [] {
        std::vector<std::pair<char16_t, char16_t>> found;
        for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
            const char16_t lower = loweredUnit(char16_t(unit));
            if (lower != unit) found.emplace_back(lower, char16_t(unit));
        }
        // `unitsLoweringTo` searches this with `equal_range`, which needs the order by lower case.
        std::sort(found.begin(), found.end());
        return found;
    }();
    return pairs;
}

} // namespace

SearchQuery::SearchQuery(const QString &typed) {
    m_lowered.resize(typed.size());
    const char16_t *from = QStringView(typed).utf16();
    std::transform(from, from + typed.size(), reinterpret_cast<char16_t *>(m_lowered.data()), loweredUnit);
    if (m_lowered.size() >= 1) m_first = unitsLoweringTo(m_lowered[0].unicode());
    if (m_lowered.size() >= 2) m_second = unitsLoweringTo(m_lowered[1].unicode());
}

SearchQuery::Units SearchQuery::unitsLoweringTo(char16_t lowered) {
    Units found;
    const auto add = [&](char16_t unit) {
        // The count goes on past the four slots on purpose: a count above four tells `isFoundIn`
        // that the set is incomplete and the vector pass would miss hits.
        if (found.count < int(found.units.size())) found.units[size_t(found.count)] = unit;
        ++found.count;
    };
    // For a query starting with "a" the set is "a" itself, added here, and "A" from the table
    // below, along with any other unit lowering to "a".
    if (loweredUnit(lowered) == lowered) add(lowered);
    const auto &pairs = unitsByLowerCase();
    const auto [first, last] =
        std::equal_range(pairs.begin(), pairs.end(), std::pair(lowered, char16_t(0)),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
    for (auto it = first; it != last; ++it)
        add(it->second);
    return found;
}

// Reads as many units as the query has, with no bounds check: the caller must pass a start with
// that many units left.
bool SearchQuery::isAt(const char16_t *text) const {
    const char16_t *query = QStringView(m_lowered).utf16();
    for (qsizetype k = 0; k < m_lowered.size(); ++k)
        if (loweredUnit(text[k]) != query[k]) return false;
    return true;
}

bool SearchQuery::isFoundIn(QStringView text) const {
    const qsizetype length = m_lowered.size();
    if (length == 0) return true;
    if (text.size() < length) return false;
    if (m_first.count == 0 || (length >= 2 && m_second.count == 0)) return false;
    const char16_t *units = text.utf16();
    // The number of places the query can start at. With 20 units of text and a query of 3 there
    // are 18: the vector pass takes 0 to 7 and 8 to 15, the loop at the end 16 and 17.
    const qsizetype starts = text.size() - length + 1;
    qsizetype at = 0;
    const auto any = [](const UnitVector &vector, const Units &among) {
        UnitMask equal = vector == among.units[0];
        for (int k = 1; k < among.count; ++k)
            equal |= vector == among.units[size_t(k)];
        return equal;
    };
    const bool fits =
        m_first.count <= int(m_first.units.size()) && m_second.count <= int(m_second.units.size());
    // Both loads stay inside the text: the second ends at the last unit a start may stand at.
    for (; fits && at + kUnitsPerVector <= starts; at += kUnitsPerVector) {
        UnitVector here;
        // Copied rather than cast, since a start in the text need not be aligned for a vector.
        std::memcpy(&here, units + at, sizeof here);
        UnitMask candidates = any(here, m_first);
        if (length >= 2) {
            UnitVector next;
            std::memcpy(&next, units + at + 1, sizeof next);
            candidates &= any(next, m_second);
        }
        std::uint64_t halves[2];
        static_assert(sizeof halves == sizeof candidates);
        std::memcpy(halves, &candidates, sizeof halves);
        for (int half = 0; half < 2; ++half) {
            for (std::uint64_t lanes = halves[half]; lanes;) {
                // A matching lane is 16 set bits, so the bit's index divided by 16 gives the lane.
                // On little-endian machines bit 32 of the second half is lane 2, unit 4 + 2 = 6 of
                // the eight.
                const int bit = std::endian::native == std::endian::little ? std::countr_zero(lanes)
                                                                           : 63 - std::countl_zero(lanes);
                const int lane = bit / 16;
                const int inVector =
                    std::endian::native == std::endian::little ? half * 4 + lane : half * 4 + (3 - lane);
                if (isAt(units + at + inVector)) return true;
                // Clears the whole lane, not one bit, or the same place would be checked 16 times.
                lanes &= ~(std::uint64_t(0xFFFF) << (lane * 16));
            }
        }
    }
    for (; at < starts; ++at)
        if (isAt(units + at)) return true;
    return false;
}
