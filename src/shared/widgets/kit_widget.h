#pragma once

#include "app/theme/app_theme.h"
#include "core/l10n/app_localizations.h"
#include "shared/utils/window_size_class.h"

#include <QWidget>

#include <memory>

// The base of the shared widgets: it reads look, scale and texts from its place in the tree and
// re-applies them when the scope or the language changes, keeping its own state.
class KitWidget : public QWidget {
    Q_OBJECT
public:
    explicit KitWidget(QWidget *parent = nullptr);

    const AppTheme &theme() const;
    const AppColors &colors() const { return theme().colors; }
    double scale() const;
    // A length in logical pixels at the interface scale.
    double px(double logical) const { return logical * scale(); }
    int ipx(double logical) const { return qRound(logical * scale()); }
    QFont fontFor(const TextStyle &style) const { return style.font(scale()); }
    WindowSizeClass sizeClass() const;
    // The catalogue of the widget's locale, as the window has it loaded.
    std::shared_ptr<const AppLocalizations> l10n() const;

    // Gives a view built apart from the window the language it will be shown in, and lets it
    // follow the language of wherever it is placed from then on; a plain `setLocale` would hold
    // it to this one for good.
    static void startInLocale(QWidget *widget, const QLocale &locale);

protected:
    bool event(QEvent *event) override;
    // The look, the scale or the place in the tree changed: re-measure and repaint.
    virtual void environmentChanged();
    // The language changed: take the texts again.
    virtual void retranslate() {}

private:
    void noteEnvironment();

    // What the widget last measured itself for. A widget built apart and put into a scope with its
    // parent hears nothing of the move; it catches up when it is shown there.
    const AppTheme *m_measuredTheme = nullptr;
    double m_measuredScale = 1;
};
