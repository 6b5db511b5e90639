/*
 * Builds the sign-in form in the base's column and turns its input into bloc events or a route
 * change. Enter in the password calls submit, which checks both fields and adds a LoginRequested
 * only when neither shows a message. Guest mode skips those checks, and registration only changes
 * the route. Texts are set in retranslate, which the constructor calls once the widgets exist.
 */
#include "features/auth/presentation/pages/login_page.h"

#include "app/router/app_router.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/auth/presentation/pages/auth_form_rules.h"
#include "features/auth/presentation/widgets/auth_form_field.h"
#include "shared/animations/page_navigator.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr AppIcon kAccountCircle = AppIcon::filled(0xE853);
constexpr AppIcon kEmail = AppIcon::filled(0xE0BE);
constexpr AppIcon kLock = AppIcon::filled(0xE897);

QFrame *rule(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

} // namespace

// The bloc is moved into the base, which leaves the parameter empty, so the code below reaches it
// through the accessor.
LoginPage::LoginPage(std::unique_ptr<AuthBloc> bloc, AppRouter &router, QWidget *parent)
    : AuthFormPage(std::move(bloc), router, kAccountCircle, parent) {
    setObjectName(QStringLiteral("LoginPage"));
    m_email = new AuthFormField(kEmail, false, this);
    m_email->setObjectName(QStringLiteral("emailField"));
    m_email->editor()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_password = new AuthFormField(kLock, true, this);
    m_password->setObjectName(QStringLiteral("passwordField"));
    column()->addWidget(m_email);
    column()->addWidget(m_password);
    addMainButton();

    auto *registerRow = new QHBoxLayout;
    registerRow->addStretch();
    m_noAccount = new QLabel(this);
    m_register = new QPushButton(this);
    m_register->setObjectName(QStringLiteral("registerButton"));
    m_register->setFlat(true);
    m_register->setCursor(Qt::PointingHandCursor);
    registerRow->addWidget(m_noAccount);
    registerRow->addWidget(m_register);
    registerRow->addStretch();
    column()->addLayout(registerRow);

    auto *orRow = new QHBoxLayout;
    m_or = new QLabel(this);
    // Equal stretch keeps the label centred: in a row 400 wide, a label of 40 without spacing
    // leaves 180 for each line.
    orRow->addWidget(rule(this), 1);
    orRow->addWidget(m_or);
    orRow->addWidget(rule(this), 1);
    column()->addLayout(orRow);

    m_guest = new QPushButton(this);
    m_guest->setObjectName(QStringLiteral("guestButton"));
    m_guest->setProperty("outlined", true);
    m_guest->setCursor(Qt::PointingHandCursor);
    column()->addWidget(m_guest);
    m_localOnly = new QLabel(this);
    m_localOnly->setObjectName(QStringLiteral("note"));
    m_localOnly->setAlignment(Qt::AlignCenter);
    m_localOnly->setWordWrap(true);
    column()->addWidget(m_localOnly);

    // Enter in the e-mail moves on; in the password it presses the main button.
    connect(m_email->editor(), &QLineEdit::returnPressed, m_password->editor(),
            [this] { m_password->editor()->setFocus(Qt::TabFocusReason); });
    // Enter does not pass through the main button, so the button's disabled state has to be
    // checked here.
    connect(m_password->editor(), &QLineEdit::returnPressed, this, [this] {
        if (mainButton()->isEnabled()) submit();
    });
    // Inside the constructor a plain router would name the parameter, which the lambda does not
    // capture; this-> reaches the accessor.
    connect(m_register, &QPushButton::clicked, this,
            [this] { this->router().go(QStringLiteral("/register")); });
    connect(m_guest, &QPushButton::clicked, this, [this] { this->bloc().add(GuestModeRequested{}); });
    setTabOrder(m_email->editor(), m_password->editor());
    // Must stay last: it writes to the fields, labels and buttons made above without checking for
    // null.
    retranslate();
}

void LoginPage::setBusy(bool busy) {
    m_email->setBusy(busy);
    m_password->setBusy(busy);
    m_register->setEnabled(!busy);
    m_guest->setEnabled(!busy);
}

void LoginPage::submit() {
    const auto texts = l10n();
    // Both checks run before the return, so an empty form shows both messages at once; a field
    // that passes gets an empty text, which clears its old message.
    m_email->setError(AuthFormRules::email(m_email->text(), *texts));
    m_password->setError(AuthFormRules::loginPassword(m_password->text(), *texts));
    if (!m_email->error().isEmpty() || !m_password->error().isEmpty()) return;
    // Only the e-mail is trimmed: " a@b " is sent as "a@b", while spaces in a password count as
    // part of it.
    bloc().add(LoginRequested{.email = m_email->text().trimmed(), .password = m_password->text()});
}

QString LoginPage::successText() const {
    return l10n()->loginSuccessful();
}

void LoginPage::retranslate() {
    const auto texts = l10n();
    setHeaderTexts(texts->loginWelcome(), texts->loginSubtitle(), texts->loginButton());
    m_email->setTexts(texts->authEmailLabel(), texts->authEmailHint());
    m_password->setTexts(texts->authPasswordLabel(), QString());
    m_noAccount->setText(texts->loginNoAccount());
    m_register->setText(texts->registerButton());
    m_or->setText(texts->loginOr());
    m_guest->setText(texts->loginContinueWithoutAccount());
    m_localOnly->setText(texts->loginLocalOnlyNote());
}
