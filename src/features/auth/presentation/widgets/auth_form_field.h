#pragma once

#include "shared/utils/app_icon.h"
#include "shared/widgets/kit_widget.h"

class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;

// One outlined field of the account forms: label, leading icon, the text, the error of the last
// check under it, and for a password the show/hide button, which stays usable while the field
// is disabled.
class AuthFormField final : public KitWidget {
    Q_OBJECT
public:
    AuthFormField(AppIcon icon, bool secret, QWidget *parent = nullptr);

    void setTexts(const QString &label, const QString &hint);
    QLineEdit *editor() const { return m_editor; }
    QString text() const;
    // Empty hides the error line.
    void setError(const QString &error);
    QString error() const;
    void setBusy(bool busy);
    bool isTextHidden() const { return m_hidden; }
    QToolButton *visibilityButton() const { return m_toggle; }

protected:
    void environmentChanged() override;
    void resizeEvent(QResizeEvent *event) override;
    void retranslate() override;

private:
    void applyLook();
    void placeToggle();

    AppIcon m_icon;
    QLabel *m_label = nullptr;
    QHBoxLayout *m_row = nullptr;
    QLineEdit *m_editor = nullptr;
    QAction *m_leading = nullptr;
    QToolButton *m_toggle = nullptr;
    QLabel *m_error = nullptr;
    bool m_hidden = false;
};
