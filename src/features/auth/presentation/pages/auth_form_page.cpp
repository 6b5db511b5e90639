/*
 * Builds the frame of an account screen: a scrolling canvas with a centred column for icon, title,
 * subtitle, main button and syncing note. The constructor leaves out the button and the note;
 * addMainButton adds them, and it must run before setHeaderTexts and before the bloc's first state
 * change, since both paths use them without a null check. onState then maps bloc states to the
 * button, ring, note, snackbar and navigation. applyLook sets fonts, colours and scaled sizes
 * again after a text or environment change.
 */
#include "features/auth/presentation/pages/auth_form_page.h"

#include "app/router/app_router.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/busy_ring.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/scroll/smooth_scroll_behavior.h"
#include "shared/widgets/snackbar_utils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QPixmap headerPixmap(AppIcon icon, const QColor &color, int size, qreal ratio) {
    // The pixmap is allocated in device pixels but painted in logical ones: size 80 at ratio 2
    // gives 160 × 160, so the icon stays sharp.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    IconFonts::paint(painter, QRectF(0, 0, size, size), icon, color, size);
    return pixmap;
}

} // namespace

AuthFormPage::AuthFormPage(std::unique_ptr<AuthBloc> bloc, AppRouter &router, AppIcon headerIcon,
                           QWidget *parent)
    : KitWidget(parent), m_bloc(std::move(bloc)), m_router(router), m_headerIcon(headerIcon) {
    IconFonts::ensureLoaded();
    // Qt no longer clears the widget before painting, so paintEvent has to fill the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("authScroll"));
    // The page paints the background below.
    scroll->setStyleSheet(
        QStringLiteral("#authScroll, #authScroll > QWidget, #authCanvas { background: transparent; }"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    SmoothScrollBehavior::install(scroll);
    outer->addWidget(scroll);

    auto *canvas = new QWidget;
    canvas->setObjectName(QStringLiteral("authCanvas"));
    canvas->setAutoFillBackground(false);
    m_centring = new QHBoxLayout(canvas);
    m_form = new QWidget(canvas);
    m_centring->addStretch();
    // The stretch of 100 against 0 at the sides gives the form all the width up to its maximum;
    // the rest goes to the two sides. On a canvas 1000 wide at scale 1, 1000 - 48 - 400 = 552
    // pixels are left over for them.
    m_centring->addWidget(m_form, 100);
    m_centring->addStretch();
    scroll->setWidget(canvas);

    auto *vertical = new QVBoxLayout(m_form);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->addStretch();
    m_column = new QVBoxLayout;
    vertical->addLayout(m_column);
    vertical->addStretch();

    m_icon = new QLabel(m_form);
    m_icon->setAlignment(Qt::AlignCenter);
    m_title = new QLabel(m_form);
    m_title->setAlignment(Qt::AlignCenter);
    m_subtitle = new QLabel(m_form);
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_subtitle->setWordWrap(true);
    m_column->addWidget(m_icon);
    m_column->addWidget(m_title);
    m_column->addWidget(m_subtitle);
    // Starts at zero height; applyLook gives it the scaled one. The layout owns the spacer once it
    // is added.
    m_headerGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_column->addSpacerItem(m_headerGap);

    connect(m_bloc.get(), &StateHolder::stateChanged, this, &AuthFormPage::onState);
}

AuthFormPage::~AuthFormPage() {
    // A request still running goes on without this screen.
    m_bloc->close();
}

void AuthFormPage::addMainButton() {
    m_mainButton = new QPushButton(m_form);
    m_mainButton->setObjectName(QStringLiteral("mainButton"));
    m_mainButton->setDefault(true);
    m_mainButton->setCursor(Qt::PointingHandCursor);
    auto *inside = new QHBoxLayout(m_mainButton);
    inside->setContentsMargins(0, 0, 0, 0);
    // The turning ring in the button's text colour while a request runs.
    auto *ring = new BusyRing(20, m_mainButton);
    ring->setStrokeWidth(2);
    m_progress = ring;
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->hide();
    inside->addWidget(m_progress, 0, Qt::AlignCenter);
    connect(m_mainButton, &QPushButton::clicked, this, [this] { submit(); });
    m_column->addWidget(m_mainButton);

    m_syncingNote = new QLabel(m_form);
    m_syncingNote->setObjectName(QStringLiteral("syncingNote"));
    m_syncingNote->setAlignment(Qt::AlignCenter);
    m_syncingNote->hide();
    m_column->addWidget(m_syncingNote);
}

void AuthFormPage::setHeaderTexts(const QString &title, const QString &subtitle, const QString &mainButton) {
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    m_mainText = mainButton;
    m_syncingNote->setText(l10n()->authRestoringData());
    // A language change can come in the middle of a request, and the text must not reappear under
    // the ring then.
    const bool busy = isAuthBusy(m_bloc->state());
    m_mainButton->setText(busy ? QString() : m_mainText);
    applyLook();
}

void AuthFormPage::onState() {
    const AuthState &state = m_bloc->state();
    const bool busy = isAuthBusy(state);
    setBusy(busy);
    m_mainButton->setEnabled(!busy);
    // The ring sits in the middle of the button, so the text goes while it shows; m_mainText keeps
    // the text for afterwards.
    m_mainButton->setText(busy ? QString() : m_mainText);
    m_progress->setVisible(busy);
    m_syncingNote->setVisible(std::holds_alternative<AuthSyncing>(state));
    if (std::holds_alternative<AuthSuccess>(state)) {
        SnackbarUtils::showSuccess(this, successText());
        // Comes last in the branch, as it leads away from this page.
        m_router.go(QStringLiteral("/"));
    } else if (const auto *failure = std::get_if<AuthFailure>(&state)) {
        // This state isn't busy, so the button has already been enabled again above for another
        // try.
        SnackbarUtils::showError(this, failure->localizedMessage(*l10n()));
    }
}

void AuthFormPage::environmentChanged() {
    applyLook();
    KitWidget::environmentChanged();
}

void AuthFormPage::applyLook() {
    // Under a style sheet the labels take the application palette, not this page's: each gets
    // its colour here.
    for (QLabel *label : findChildren<QLabel *>()) {
        // Object names act as roles: "note" and "syncingNote" are small and faded, "subtitle" is
        // faded at body size, and the rest get body size in the primary text colour.
        const QString role = label->objectName();
        // Skipped, so an error label keeps the font and colour it already has.
        if (role == u"error") continue;
        const bool small = role == u"syncingNote" || role == u"note";
        const bool faded = small || role == u"subtitle";
        label->setFont(fontFor(small ? theme().text.bodySmall : theme().text.bodyMedium));
        QPalette look = label->palette();
        look.setColor(QPalette::WindowText, faded ? colors().textSecondary : colors().textPrimary);
        label->setPalette(look);
    }
    // The column's measures follow the interface scale like everything in it.
    m_centring->setContentsMargins(ipx(24), ipx(24), ipx(24), ipx(24));
    m_form->setMaximumWidth(ipx(400));
    m_column->setSpacing(ipx(12));
    // A spacer's new size takes effect only once its layout is invalidated, hence the call below.
    m_headerGap->changeSize(0, ipx(16), QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_column->invalidate();
    m_icon->setPixmap(headerPixmap(m_headerIcon, theme().primary, ipx(80), devicePixelRatioF()));
    // Set after the loop, which has just given the title label the body font.
    QFont title = fontFor(theme().text.headlineSmall);
    title.setBold(true);
    m_title->setFont(title);
    if (m_mainButton) m_mainButton->setMinimumHeight(ipx(48));
    // The ring has a colour of its own, so it is copied from the button's palette again whenever
    // the look is applied.
    if (auto *ring = qobject_cast<BusyRing *>(m_progress))
        ring->setColor(m_mainButton->palette().color(QPalette::ButtonText));
}

void AuthFormPage::paintEvent(QPaintEvent *) {
    QPainter(this).fillRect(rect(), colors().background);
}
