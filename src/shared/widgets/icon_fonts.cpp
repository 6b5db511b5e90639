#include "shared/widgets/icon_fonts.h"

#include <QFontDatabase>
#include <QPainter>

#include <algorithm>

namespace IconFonts {

bool ensureLoaded() {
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
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    // A missing glyph must show as missing, not as a letter from some other font.
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

namespace {

void drawGlyph(QPainter &painter, const QRectF &rect, const QFont &font, char32_t codePoint) {
    painter.setFont(font);
    painter.drawText(rect, Qt::AlignCenter, QString::fromUcs4(&codePoint, 1));
}

} // namespace

void paint(QPainter &painter, const QRectF &rect, AppIcon icon, const QColor &color, double pixelSize,
           std::optional<double> fill, std::optional<int> weight) {
    painter.save();
    painter.setPen(color);
    const int w = weight.value_or(400);
    const double f = std::clamp(fill.value_or(0.0), 0.0, 1.0);
    if (icon.family != IconFamily::symbolsOutlined || f <= 0.0 || f >= 1.0) {
        drawGlyph(painter, rect, fontFor(icon.family, pixelSize, f, w), icon.codePoint);
    } else {
        const double opacity = painter.opacity();
        painter.setOpacity(opacity * (1 - f));
        drawGlyph(painter, rect, fontFor(icon.family, pixelSize, 0, w), icon.codePoint);
        painter.setOpacity(opacity * f);
        drawGlyph(painter, rect, fontFor(icon.family, pixelSize, 1, w), icon.codePoint);
    }
    painter.restore();
}

} // namespace IconFonts
