/*
 * Paints a rounded plate with a round error badge on the left and a wrapped message beside it,
 * both centred vertically. `setMessage` supplies the text; the static `reasonOf` turns a failure
 * into a clause for such a text and leaves the plate itself alone. Measuring and painting share
 * `lines`, `padding`, `badgeSize` and `gap`, so a change to one of these moves the reported height
 * and the drawing together.
 */
#include "shared/widgets/save_failure_plate.h"

#include "app/theme/fade_level.h"
#include "core/error/failure.h"
#include "core/l10n/app_localizations.h"
#include "shared/utils/app_icon.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/text_lines.h"

#include <QPainter>

namespace {

constexpr int kMaxLines = 3;

} // namespace

SaveFailurePlate::SaveFailurePlate(QWidget *parent) : KitWidget(parent) {
    setObjectName(QStringLiteral("saveFailurePlate"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SaveFailurePlate::setMessage(const QString &message) {
    // An unchanged message costs neither a layout pass nor a repaint.
    if (message == m_message) return;
    m_message = message;
    // Another text may wrap to a different number of lines, so the layout has to ask
    // `heightForWidth` again; the repaint is still needed when the size stays the same.
    updateGeometry();
    update();
}

// A named reason wins over the store's own detail. Only `unknown` goes on to the text below, where
// an empty detail gives way to `fallback`.
QString SaveFailurePlate::reasonOf(const Failure &failure, const AppLocalizations &l10n, QString fallback) {
    switch (failure.storeReason()) {
    case Failure::StoreReason::diskFull:
        return l10n.saveFailureDiskFull();
    case Failure::StoreReason::readOnly:
        return l10n.saveFailureReadOnly();
    case Failure::StoreReason::ioError:
        return l10n.saveFailureIoError();
    case Failure::StoreReason::damaged:
        return l10n.saveFailureDamaged();
    case Failure::StoreReason::busy:
        return l10n.saveFailureBusy();
    case Failure::StoreReason::cannotOpen:
        return l10n.saveFailureCannotOpen();
    case Failure::StoreReason::unknown:
        break;
    }
    QString reason = failure.storeDetail().isEmpty() ? std::move(fallback) : failure.storeDetail();
    // A clause after a colon: "Entry not found" reads "entry not found", "SQL" stays.
    if (reason.size() > 1 && reason.at(0).isUpper() && reason.at(1).isLower())
        reason[0] = reason.at(0).toLower();
    return reason;
}

QMarginsF SaveFailurePlate::padding() const {
    const double horizontal = px(sizeClass() == WindowSizeClass::compact ? 14 : 16);
    const double vertical = px(12);
    return {horizontal, vertical, horizontal, vertical};
}

double SaveFailurePlate::badgeSize() const {
    return px(32);
}

double SaveFailurePlate::gap() const {
    return px(12);
}

QStringList SaveFailurePlate::lines(int width) const {
    const QMarginsF pad = padding();
    // Where `px` returns its argument unchanged, a width of 400 outside the compact class leaves
    // 400 - 16 - 16 - 32 - 12 = 324 for the text. A plate narrower than its fixed parts still
    // wraps at a width of 1, not at zero or less.
    const double textWidth = width - pad.left() - pad.right() - badgeSize() - gap();
    return wrapLines(m_message, fontFor(theme().text.bodyMedium), std::max(1.0, textWidth), kMaxLines);
}

int SaveFailurePlate::heightForWidth(int width) const {
    const double lineHeight = theme().text.bodyMedium.lineHeightPx(scale());
    const double text = double(lines(width).size()) * lineHeight;
    const QMarginsF pad = padding();
    // The badge sets the least height. With unscaled sizes and a line height of 20, one line gives
    // 32 + 24 = 56 and three lines give 60 + 24 = 84.
    return qRound(std::max(badgeSize(), text) + pad.top() + pad.bottom());
}

void SaveFailurePlate::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = colors().error;
    const double radius = px(16);
    const double border = px(1.5);
    painter.setPen(QPen(faded(accent, FadeLevel::tint), border));
    painter.setBrush(colors().panelSurface);
    // The pen is centred on the outline, so half its width is taken off each side to keep the
    // stroke inside the widget, and off the radius to keep the outer corner at `radius`.
    painter.drawRoundedRect(QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2),
                            radius - border / 2, radius - border / 2);

    const QRectF inner = QRectF(rect()).marginsRemoved(padding());
    const double badge = badgeSize();
    const QRectF badgeRect(inner.left(), inner.center().y() - badge / 2, badge, badge);
    painter.setPen(Qt::NoPen);
    painter.setBrush(faded(accent, FadeLevel::wash));
    painter.drawEllipse(badgeRect);
    IconFonts::paint(painter, badgeRect, AppIcons::kError, accent, px(16));

    const TextStyle style = theme().text.bodyMedium.withColor(colors().textPrimary);
    const QStringList shown = lines(width());
    const double lineHeight = style.lineHeightPx(scale());
    const double left = badgeRect.right() + gap();
    // Centres the block as a whole: two lines of 20 start 20 above the middle.
    double y = inner.center().y() - double(shown.size()) * lineHeight / 2;
    painter.setFont(fontFor(style));
    painter.setPen(style.color);
    for (const QString &line : shown) {
        painter.drawText(QRectF(left, y, inner.right() - left, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        y += lineHeight;
    }
}
