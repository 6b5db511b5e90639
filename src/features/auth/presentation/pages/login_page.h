/*
 * Declares the sign-in page on top of AuthFormPage, adding two fields and the ways to registration
 * and guest mode, and filling in the base's hooks for busy state, submitting and texts.
 */
#pragma once

#include "features/auth/presentation/pages/auth_form_page.h"

class AuthFormField;

// "/login": sign in, go to registration, or continue without an account.
class LoginPage final : public AuthFormPage {
    Q_OBJECT
public:
    // Takes over the bloc; the router is kept by reference and must outlive the page.
    LoginPage(std::unique_ptr<AuthBloc> bloc, AppRouter &router, QWidget *parent = nullptr);

    AuthFormField *emailField() const { return m_email; }
    AuthFormField *passwordField() const { return m_password; }
    QPushButton *registerButton() const { return m_register; }
    QPushButton *guestButton() const { return m_guest; }

protected:
    void setBusy(bool busy) override;
    void submit() override;
    QString successText() const override;
    void retranslate() override;

private:
    AuthFormField *m_email = nullptr;
    AuthFormField *m_password = nullptr;
    QLabel *m_noAccount = nullptr;
    QPushButton *m_register = nullptr;
    QLabel *m_or = nullptr;
    QPushButton *m_guest = nullptr;
    QLabel *m_localOnly = nullptr;
};
