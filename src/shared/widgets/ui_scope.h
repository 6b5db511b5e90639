#pragma once

#include "app/theme/app_theme.h"
#include "shared/utils/window_size_class.h"

#include <QEvent>
#include <QWidget>

#include <optional>
#include <utility>

// Carries the look and the interface scale for every widget below it. Qt cannot scale a
// subtree, so widgets read the factor here and multiply their own sizes, fonts and painting by
// it; a change is announced to every descendant, which re-lays out and repaints. Qt's standard
// controls below (buttons, text fields, menus, tool tips, scroll bars) are styled for the same
// look and scale.
class UiScope : public QWidget {
    Q_OBJECT
public:
    // Sent to each descendant when the look or the scale of its scope changes.
    static QEvent::Type environmentChangeEvent();

    explicit UiScope(QWidget *parent = nullptr);

    // The one content widget, kept filling the scope.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    void setTheme(const AppTheme &theme);
    // The factor is sanitised first; 1 means unscaled.
    void setScale(double scale);
    const std::optional<AppTheme> &ownTheme() const { return m_theme; }
    const std::optional<double> &ownScale() const { return m_scale; }

    // The look of the nearest scope that sets one; the light look when none does.
    static const AppTheme &themeFor(const QWidget *widget);
    // The factor of the nearest scope that sets one; 1 when none does.
    static double scaleFor(const QWidget *widget);
    // The logical width that size checks read: the scaled width inside a scaled scope, the
    // window's width elsewhere.
    static double logicalWidthFor(const QWidget *widget);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void announce();
    // Qt's own controls below take the look and scale through a style sheet and a palette.
    void applyStandardLook();

    std::optional<AppTheme> m_theme;
    std::optional<double> m_scale;
    QWidget *m_content = nullptr;
    std::pair<WindowSizeClass, bool> m_widthAnswers{WindowSizeClass::compact, false};
};
