/*
 * Lays out a label, an editor and an error line in a column, and for a secret field floats a
 * show/hide button over the editor's right end. Sizes, fonts, colours and icons are set in
 * applyLook, which runs at the end of construction and again when the environment changes.
 * Pressing the button flips m_hidden, from which the echo mode, the eye icon and the tooltip all
 * follow. In a field that is not secret m_toggle stays null, and the code that uses it checks for
 * that.
 */
#include "features/auth/presentation/widgets/auth_form_field.h"

#include "shared/widgets/icon_fonts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr AppIcon kVisibility = AppIcon::filled(0xE8F4);
constexpr AppIcon kVisibilityOff = AppIcon::filled(0xE8F5);

QIcon iconOf(AppIcon icon, const QColor &color, int size, qreal ratio) {
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap starts with undefined pixels, so it is cleared before the icon is painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    IconFonts::paint(painter, QRectF(0, 0, size, size), icon, color, size);
    return QIcon(pixmap);
}

} // namespace

AuthFormField::AuthFormField(AppIcon icon, bool secret, QWidget *parent)
    : KitWidget(parent), m_icon(icon), m_hidden(secret) {
    // Comes before applyLook below, which paints the first icons with these fonts.
    IconFonts::ensureLoaded();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    column->addWidget(m_label);

    m_row = new QHBoxLayout;
    m_editor = new QLineEdit(this);
    m_editor->setObjectName(QStringLiteral("editor"));
    m_editor->setClearButtonEnabled(false);
    m_row->addWidget(m_editor, 1);
    if (secret) {
        m_editor->setEchoMode(QLineEdit::Password);
        // Not added to the row: placeToggle positions it by hand.
        m_toggle = new QToolButton(this);
        m_toggle->setObjectName(QStringLiteral("visibilityButton"));
        m_toggle->setAutoRaise(true);
        m_toggle->setCursor(Qt::PointingHandCursor);
        connect(m_toggle, &QToolButton::clicked, this, [this] {
            m_hidden = !m_hidden;
            m_editor->setEchoMode(m_hidden ? QLineEdit::Password : QLineEdit::Normal);
            applyLook();
            retranslate();
        });
    }
    column->addLayout(m_row);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);
    applyLook();
    retranslate();
}

void AuthFormField::setTexts(const QString &label, const QString &hint) {
    m_label->setText(label);
    m_editor->setPlaceholderText(hint);
}

QString AuthFormField::text() const {
    return m_editor->text();
}

// A hidden label takes no room in the column. Typing does not clear the message; it stays until
// the next call.
void AuthFormField::setError(const QString &error) {
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

QString AuthFormField::error() const {
    return m_error->isVisible() ? m_error->text() : QString();
}

void AuthFormField::setBusy(bool busy) {
    m_editor->setEnabled(!busy);
}

// Qt lets the layout handle a resize before the widget does, so the editor already has its new
// geometry here.
void AuthFormField::resizeEvent(QResizeEvent *) {
    placeToggle();
}

void AuthFormField::placeToggle() {
    if (!m_toggle) return;
    // Over the field's right end, yet not the field's child: it works while the field is disabled.
    const QRect field = m_editor->geometry();
    const int side = field.height();
    // QRect::right() is the last pixel inside, hence the + 1: an editor at 0, 300 wide and 44
    // high, has right 299, so the button starts at 256 and ends at 299.
    m_toggle->setGeometry(field.right() - side + 1, field.top(), side, side);
    m_toggle->raise();
}

void AuthFormField::environmentChanged() {
    applyLook();
    KitWidget::environmentChanged();
}

void AuthFormField::retranslate() {
    if (!m_toggle) return;
    const auto texts = l10n();
    m_toggle->setToolTip(m_hidden ? texts->authShowPassword() : texts->authHidePassword());
    m_toggle->setAccessibleName(m_toggle->toolTip());
}

void AuthFormField::applyLook() {
    const int iconSize = ipx(20);
    const qreal ratio = devicePixelRatioF();
    layout()->setSpacing(ipx(4));
    m_row->setSpacing(ipx(4));
    m_label->setFont(fontFor(theme().text.bodyMedium));
    m_editor->setFont(fontFor(theme().text.bodyLarge));
    m_editor->setMinimumHeight(ipx(44));
    // One action for the field's life: replacing it would delete a child while the scope walks them.
    const QIcon leading = iconOf(m_icon, colors().textSecondary, iconSize, ratio);
    if (m_leading)
        m_leading->setIcon(leading);
    else
        m_leading = m_editor->addAction(leading, QLineEdit::LeadingPosition);
    if (m_toggle) {
        // An open eye while the text is hidden: pressing it shows the text.
        m_toggle->setIcon(
            iconOf(m_hidden ? kVisibility : kVisibilityOff, colors().textSecondary, iconSize, ratio));
        m_toggle->setIconSize(QSize(iconSize, iconSize));
        // Keeps the text clear of the eye: unscaled, in a button 44 wide, the icon of 20 lies 12
        // to 32 from the right end, within the 36 kept free.
        m_editor->setTextMargins(0, 0, ipx(36), 0);
        placeToggle();
    }
    // The palette is a copy, so the new colour takes effect only once it is set back.
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, colors().error);
    m_error->setPalette(errorPalette);
    m_error->setFont(fontFor(theme().text.bodySmall));
}
