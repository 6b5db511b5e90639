/*
 * Picks the font for an icon's family, fill and weight and draws its code point as a centred
 * glyph. paint() turns a partial fill into two faded draws, and drawGlyph() serves each from a
 * cache on the application's thread or shapes it anew on another. fontFor() loads the fonts first,
 * so callers need no set-up of their own.
 */
#include "shared/widgets/icon_fonts.h"

#include "shared/widgets/laid_out_line.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QThread>

#include <algorithm>

namespace IconFonts {

bool ensureLoaded() {
    // A static local is initialised once, even with several threads calling. A failed load is
    // remembered too and not tried again.
    static const bool loaded = [] {
        bool all = true;
        for (const char *file :
             {"tarnel-symbols-400", "tarnel-symbols-400-filled", "tarnel-symbols-700",
              "tarnel-symbols-700-filled", "tarnel-icons", "tarnel-icons-outlined", "tarnel-icons-round"})
            all = QFontDatabase::addApplicationFont(
                      QStringLiteral(":/fonts/%1.ttf").arg(QLatin1String(file))) >= 0 &&
                  all;
        return all;
    }();
    return loaded;
}

QString familyFor(IconFamily family, double fill, int weight) {
    switch (family) {
    case IconFamily::symbolsOutlined:
        // Fill and weight matter to this family alone. Fill 0.7 at weight 600 gives "Tarnel
        // Symbols 700 Filled"; fill 0.3 at weight 500 gives "Tarnel Symbols 400".
        return QStringLiteral("Tarnel Symbols %1%2")
            .arg(weight >= 550 ? 700 : 400)
            .arg(fill >= 0.5 ? " Filled" : "");
    case IconFamily::iconsFilled:
        return QStringLiteral("Tarnel Icons");
    case IconFamily::iconsOutlined:
        return QStringLiteral("Tarnel Icons Outlined");
    case IconFamily::iconsRound:
        break;
    }
    return QStringLiteral("Tarnel Icons Round");
}

QFont fontFor(IconFamily family, double pixelSize, double fill, int weight) {
    ensureLoaded();
    QFont font(familyFor(family, fill, weight));
    // Qt takes only pixel sizes above zero, so tiny sizes become 1.
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    // A missing glyph must show as missing, not as a letter from some other font.
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

namespace {

// The font is chosen by family, fill, weight instance and whole pixel size.
struct GlyphKey {
    IconFamily family;
    bool filled;
    bool bold;
    int pixels;
    char32_t codePoint;
    bool operator==(const GlyphKey &) const = default;
};

size_t qHash(const GlyphKey &key, size_t seed = 0) {
    // Has to hash no field that operator== leaves out, or equal keys could miss each other.
    return qHashMulti(seed, int(key.family), key.filled, key.bold, key.pixels, uint(key.codePoint));
}

// Glyphs shaped once: list rows and toolbars draw the same few icons on every frame. Only the
// UI thread paints widgets; a picture drawn elsewhere goes without the cache.
void drawGlyph(QPainter &painter, const QRectF &rect, IconFamily family, double pixelSize, double fill,
               int weight, char32_t codePoint) {
    const QCoreApplication *application = QCoreApplication::instance();
    // The cache below has no lock, so another thread must not reach it.
    if (!application || QThread::currentThread() != application->thread()) {
        painter.setFont(fontFor(family, pixelSize, fill, weight));
        painter.drawText(rect, Qt::AlignCenter, QString::fromUcs4(&codePoint, 1));
        return;
    }
    // The thresholds and the rounding repeat those of familyFor() and fontFor(); if they drifted
    // apart, one entry would serve two fonts. Sizes 23.6 and 24.2 both become 24 and share a
    // glyph. The colour is left out, as paint() sets it as the pen.
    const GlyphKey key{family, fill >= 0.5, weight >= 550, std::max(1, qRound(pixelSize)), codePoint};
    static QHash<GlyphKey, LaidOutLine> glyphs;
    auto it = glyphs.constFind(key);
    if (it == glyphs.cend()) {
        // Bounded: a long session with many sizes must not keep every one.
        if (glyphs.size() > 2048) glyphs.clear();
        // The size is checked before this insert, so the cache reaches 2049 entries at most, then
        // starts over.
        it = glyphs.insert(
            key, LaidOutLine(QString::fromUcs4(&codePoint, 1), fontFor(family, pixelSize, fill, weight)));
    }
    it->draw(painter, rect, Qt::AlignCenter);
}

} // namespace

void paint(QPainter &painter, const QRectF &rect, AppIcon icon, const QColor &color, double pixelSize,
           std::optional<double> fill, std::optional<int> weight) {
    painter.save();
    painter.setPen(color);
    const int w = weight.value_or(400);
    const double f = std::clamp(fill.value_or(0.0), 0.0, 1.0);
    // Only the symbol family has a filled twin to fade to, and at either end of the range one draw
    // is enough.
    if (icon.family != IconFamily::symbolsOutlined || f <= 0.0 || f >= 1.0) {
        drawGlyph(painter, rect, icon.family, pixelSize, f, w, icon.codePoint);
    } else {
        // The fade multiplies the caller's opacity: at 0.8 with a fill of 0.25 the outline gets
        // 0.6 and the filled glyph 0.2.
        const double opacity = painter.opacity();
        painter.setOpacity(opacity * (1 - f));
        drawGlyph(painter, rect, icon.family, pixelSize, 0, w, icon.codePoint);
        painter.setOpacity(opacity * f);
        drawGlyph(painter, rect, icon.family, pixelSize, 1, w, icon.codePoint);
    }
    painter.restore();
}

} // namespace IconFonts
