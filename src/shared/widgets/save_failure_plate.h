#pragma once

#include "shared/widgets/kit_widget.h"

class AppLocalizations;
class Failure;

// A plate inside a screen saying why what the user typed could not be stored. Unlike a snackbar
// it stays until the screen has stored its input and hides it.
class SaveFailurePlate final : public KitWidget {
    Q_OBJECT
public:
    explicit SaveFailurePlate(QWidget *parent = nullptr);

    void setMessage(const QString &message);
    const QString &message() const { return m_message; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // Why the store refused, as a clause after "Couldn't save …: ": a full disk and a read-only
    // file in the user's language, else what the store said, else `fallback` (the failure's own
    // text in the user's language).
    static QString reasonOf(const Failure &failure, const AppLocalizations &l10n, QString fallback);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMarginsF padding() const;
    double badgeSize() const;
    double gap() const;
    QStringList lines(int width) const;

    QString m_message;
};
