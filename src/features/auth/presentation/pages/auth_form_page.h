#pragma once

#include "features/auth/presentation/bloc/auth_state.h"
#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

#include <memory>

class AppRouter;
class AuthBloc;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

// What the login and registration screens share: the centred column at most 400 wide, the
// header, the main button with its busy look, the syncing note, and the reactions to the
// account state (a plate, then the main page).
class AuthFormPage : public KitWidget {
    Q_OBJECT
public:
    ~AuthFormPage() override;

    AuthBloc &bloc() const { return *m_bloc; }
    QPushButton *mainButton() const { return m_mainButton; }

protected:
    AuthFormPage(std::unique_ptr<AuthBloc> bloc, AppRouter &router, AppIcon headerIcon, QWidget *parent);

    // Rows below the header, then the main button and its note, then rows below those.
    QVBoxLayout *column() const { return m_column; }
    void addMainButton();
    AppRouter &router() const { return m_router; }
    void setHeaderTexts(const QString &title, const QString &subtitle, const QString &mainButton);

    virtual void setBusy(bool busy) = 0;
    virtual void submit() = 0;
    virtual QString successText() const = 0;

    void environmentChanged() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void onState();
    void applyLook();

    std::unique_ptr<AuthBloc> m_bloc;
    AppRouter &m_router;
    AppIcon m_headerIcon;
    QHBoxLayout *m_centring = nullptr;
    QWidget *m_form = nullptr;
    QVBoxLayout *m_column = nullptr;
    QSpacerItem *m_headerGap = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QPushButton *m_mainButton = nullptr;
    QWidget *m_progress = nullptr;
    QLabel *m_syncingNote = nullptr;
    QString m_mainText;
};
