/*
 * Turns text marks into character formats for a text layout and finds the link under an offset.
 * The text is cut wherever a mark starts or ends, and each marked stretch gets one format
 * combining its marks over the caller's base. Offsets are half-open: a mark covers its start but
 * not its end.
 */
#include "features/knowledge_base/presentation/editor/text_mark_style.h"

#include <QColor>
#include <QFont>

#include <algorithm>
#include <set>

namespace {

// Inline code sits on a faint white wash in every look, and links keep one blue.
const QColor kCodeBackground = QColor::fromRgba(0x14FFFFFFu);
const QColor kLinkColor = QColor::fromRgba(0xFF4F8CFFu);

} // namespace

namespace TextMarkStyle {

QTextCharFormat apply(QTextCharFormat base, const std::set<TextMarkType> &types) {
    if (types.contains(TextMarkType::bold)) base.setFontWeight(QFont::Bold);
    if (types.contains(TextMarkType::italic)) base.setFontItalic(true);
    if (types.contains(TextMarkType::code)) {
        base.setFontFamilies({QStringLiteral("monospace")});
        base.setFontStyleHint(QFont::Monospace);
        base.setBackground(kCodeBackground);
    }
    const bool strike = types.contains(TextMarkType::strikethrough);
    const bool link = types.contains(TextMarkType::link);
    const bool underline = link || types.contains(TextMarkType::underline);
    if (link) base.setForeground(kLinkColor);
    // Decorations added here replace the base ones, as a combined decoration would.
    if (strike || underline) {
        // Both flags are set together, so a link over a struck-out base is underlined and loses
        // the strike unless it carries a strikethrough mark itself.
        base.setFontStrikeOut(strike);
        base.setFontUnderline(underline);
    }
    return base;
}

QList<QTextLayout::FormatRange> formatRanges(int length, const TextMarks &marks,
                                             const QTextCharFormat &base) {
    QList<QTextLayout::FormatRange> ranges;
    if (marks.isEmpty() || length <= 0) return ranges;
    // A set sorts the cuts and drops duplicates. Bold over 0–6 and italic over 4–10 in a text of
    // 10 give 0, 4, 6, 10: bold, then both, then italic. With length above zero there are at least
    // two cuts, so std::next in the loop is valid.
    std::set<int> bounds{0, length};
    for (const auto &mark : marks) {
        bounds.insert(std::clamp(mark.start, 0, length));
        bounds.insert(std::clamp(mark.end, 0, length));
    }
    for (auto it = bounds.begin(); std::next(it) != bounds.end(); ++it) {
        const int a = *it;
        const int b = *std::next(it);
        std::set<TextMarkType> types;
        for (const auto &mark : marks) {
            if (mark.start <= a && mark.end >= b) types.insert(mark.type);
        }
        if (types.empty()) continue;
        ranges.append({a, b - a, TextMarkStyle::apply(base, types)});
    }
    return ranges;
}

std::optional<QString> linkAt(const TextMarks &marks, int offset) {
    for (const auto &mark : marks) {
        if (mark.type != TextMarkType::link || offset < mark.start || offset >= mark.end) continue;
        if (mark.href && !mark.href->isEmpty()) return mark.href;
        // The first link over the offset settles the answer, so a later one over the same unit is
        // not tried.
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace TextMarkStyle
