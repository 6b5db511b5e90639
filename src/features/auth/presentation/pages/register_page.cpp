/*
 * Builds the registration form in the base's column, with a back arrow that floats over the page
 * outside any layout. Enter walks through the four fields and, in the last one, calls submit,
 * which checks them all and adds a RegisterRequested only when none shows a message. The arrow and
 * the login button both change the route to the login page. The arrow is a drawn pixmap, so it is
 * painted again when the texts or the environment change.
 */
#include "features/auth/presentation/pages/register_page.h"

#include "app/router/app_router.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/auth/presentation/pages/auth_form_rules.h"
#include "features/auth/presentation/widgets/auth_form_field.h"
#include "shared/animations/page_navigator.h"
#include "shared/widgets/icon_fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr AppIcon kPersonAdd = AppIcon::filled(0xE7FE);
constexpr AppIcon kPerson = AppIcon::filled(0xE7FD);
constexpr AppIcon kEmail = AppIcon::filled(0xE0BE);
constexpr AppIcon kLock = AppIcon::filled(0xE897);
constexpr AppIcon kArrowBack = AppIcon::filled(0xE5C4);

} // namespace

RegisterPage::RegisterPage(std::unique_ptr<AuthBloc> bloc, AppRouter &router, QWidget *parent)
    : AuthFormPage(std::move(bloc), router, kPersonAdd, parent) {
    setObjectName(QStringLiteral("RegisterPage"));
    // The app bar's back arrow stays usable while a request runs.
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->raise();

    m_name = new AuthFormField(kPerson, false, this);
    m_name->setObjectName(QStringLiteral("nameField"));
    m_email = new AuthFormField(kEmail, false, this);
    m_email->setObjectName(QStringLiteral("emailField"));
    m_email->editor()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_password = new AuthFormField(kLock, true, this);
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_confirmation = new AuthFormField(kLock, true, this);
    m_confirmation->setObjectName(QStringLiteral("confirmationField"));
    // The column shows rows in the order they are added, so the fields have to go in before
    // addMainButton.
    for (AuthFormField *field : {m_name, m_email, m_password, m_confirmation})
        column()->addWidget(field);
    addMainButton();

    auto *loginRow = new QHBoxLayout;
    loginRow->setSpacing(0);
    loginRow->addStretch();
    m_haveAccount = new QLabel(this);
    m_login = new QPushButton(this);
    m_login->setObjectName(QStringLiteral("loginButton"));
    m_login->setFlat(true);
    m_login->setCursor(Qt::PointingHandCursor);
    loginRow->addWidget(m_haveAccount);
    loginRow->addWidget(m_login);
    loginRow->addStretch();
    column()->addLayout(loginRow);

    // This list sets both the Enter chain and the Tab chain. Four fields give three links: name to
    // e-mail, e-mail to password, password to confirmation.
    const QList<AuthFormField *> order{m_name, m_email, m_password, m_confirmation};
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        QLineEdit *next = order[i + 1]->editor();
        // The next editor is also the connection's context, so the connection ends with it and the
        // captured pointer is not used after that.
        connect(order[i]->editor(), &QLineEdit::returnPressed, next,
                [next] { next->setFocus(Qt::TabFocusReason); });
        setTabOrder(order[i]->editor(), next);
    }
    // The last field has no next one, so Enter submits, but only while the main button is enabled.
    connect(m_confirmation->editor(), &QLineEdit::returnPressed, this, [this] {
        if (mainButton()->isEnabled()) submit();
    });
    const auto toLogin = [this] { this->router().go(QStringLiteral("/login")); };
    connect(m_back, &QToolButton::clicked, this, toLogin);
    connect(m_login, &QPushButton::clicked, this, toLogin);
    // Also gives the back arrow its first place and picture, through paintBackArrow.
    retranslate();
}

void RegisterPage::setBusy(bool busy) {
    for (AuthFormField *field : {m_name, m_email, m_password, m_confirmation})
        field->setBusy(busy);
    m_login->setEnabled(!busy);
}

void RegisterPage::submit() {
    const auto texts = l10n();
    m_name->setError(AuthFormRules::name(m_name->text(), *texts));
    m_email->setError(AuthFormRules::email(m_email->text(), *texts));
    m_password->setError(AuthFormRules::newPassword(m_password->text(), *texts));
    // Compared with the password as typed, even if that one failed its own check: "abc" entered
    // twice shows only the length message.
    m_confirmation->setError(AuthFormRules::confirmation(m_confirmation->text(), m_password->text(), *texts));
    // Looked at only after all four checks have run, so every wrong field shows its message, not
    // just the first.
    for (AuthFormField *field : {m_name, m_email, m_password, m_confirmation})
        if (!field->error().isEmpty()) return;
    // Outer spaces are cut from the e-mail and the name; the password is sent exactly as typed.
    bloc().add(RegisterRequested{.email = m_email->text().trimmed(),
                                 .password = m_password->text(),
                                 .name = m_name->text().trimmed()});
}

QString RegisterPage::successText() const {
    return l10n()->registrationSuccessful();
}

void RegisterPage::retranslate() {
    const auto texts = l10n();
    setHeaderTexts(texts->registerTitle(), texts->registerSubtitle(), texts->registerButton());
    m_name->setTexts(texts->registerNameLabel(), texts->registerNameHint());
    m_email->setTexts(texts->authEmailLabel(), texts->authEmailHint());
    m_password->setTexts(texts->authPasswordLabel(), QString());
    m_confirmation->setTexts(texts->registerConfirmLabel(), QString());
    m_haveAccount->setText(texts->registerHaveAccount());
    m_login->setText(texts->loginButton());
    m_back->setToolTip(texts->backAction());
    m_back->setAccessibleName(texts->backAction());
    paintBackArrow();
}

void RegisterPage::environmentChanged() {
    AuthFormPage::environmentChanged();
    // The pointer is null until the constructor body has made the button, so a change arriving
    // earlier must not draw.
    if (m_back) paintBackArrow();
}

// No layout holds the button, so its place is set here along with its picture, both from the
// current scale.
void RegisterPage::paintBackArrow() {
    m_back->setGeometry(ipx(8), ipx(8), ipx(40), ipx(40));
    const int side = ipx(24);
    // The pixmap has device pixels while painting uses logical ones: a side of 24 at a ratio of 2
    // gives 48 by 48 pixels, still drawn as 24 by 24.
    QPixmap arrow(QSize(side, side) * devicePixelRatioF());
    arrow.setDevicePixelRatio(devicePixelRatioF());
    arrow.fill(Qt::transparent);
    QPainter painter(&arrow);
    IconFonts::paint(painter, QRectF(0, 0, side, side), kArrowBack, colors().textPrimary, side);
    // Painting has to end before the icon takes its copy of the pixmap.
    painter.end();
    m_back->setIconSize(QSize(side, side));
    m_back->setIcon(QIcon(arrow));
}
