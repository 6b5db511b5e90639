/*
 * Declares the registration page on top of AuthFormPage, adding four fields, a way back to login
 * and a back arrow that is redrawn when the environment changes.
 */
#pragma once

#include "features/auth/presentation/pages/auth_form_page.h"

class AuthFormField;
class QToolButton;

// "/register": a new account on the sync server.
class RegisterPage final : public AuthFormPage {
    Q_OBJECT
public:
    // Takes over the bloc; the router is kept by reference and must outlive the page.
    RegisterPage(std::unique_ptr<AuthBloc> bloc, AppRouter &router, QWidget *parent = nullptr);

    AuthFormField *nameField() const { return m_name; }
    AuthFormField *emailField() const { return m_email; }
    AuthFormField *passwordField() const { return m_password; }
    AuthFormField *confirmationField() const { return m_confirmation; }
    QPushButton *loginButton() const { return m_login; }
    QToolButton *backButton() const { return m_back; }

protected:
    void setBusy(bool busy) override;
    void submit() override;
    QString successText() const override;
    void retranslate() override;
    void environmentChanged() override;

private:
    // Needs the back button to exist; it sets the button's geometry as well as its icon.
    void paintBackArrow();

    QToolButton *m_back = nullptr;
    AuthFormField *m_name = nullptr;
    AuthFormField *m_email = nullptr;
    AuthFormField *m_password = nullptr;
    AuthFormField *m_confirmation = nullptr;
    QLabel *m_haveAccount = nullptr;
    QPushButton *m_login = nullptr;
};
