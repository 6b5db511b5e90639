#include "shared/widgets/kit_widget.h"

#include "shared/utils/app_localizations_x.h"
#include "shared/widgets/ui_scope.h"

#include <QEvent>

KitWidget::KitWidget(QWidget *parent) : QWidget(parent) {}

const AppTheme &KitWidget::theme() const {
    return UiScope::themeFor(this);
}

double KitWidget::scale() const {
    return UiScope::scaleFor(this);
}

WindowSizeClass KitWidget::sizeClass() const {
    return ResponsiveUtils::sizeClassFor(UiScope::logicalWidthFor(this));
}

std::unique_ptr<AppLocalizations> KitWidget::l10n() const {
    auto catalogue = AppLocalizationsX::l10n(locale());
    // The root installs a supported language; a stray widget still gets texts.
    return catalogue ? std::move(catalogue) : lookupAppLocalizations(u"en");
}

bool KitWidget::event(QEvent *event) {
    if (event->type() == UiScope::environmentChangeEvent() || event->type() == QEvent::ParentChange) {
        environmentChanged();
    } else if (event->type() == QEvent::LocaleChange) {
        retranslate();
        environmentChanged();
    }
    return QWidget::event(event);
}

void KitWidget::environmentChanged() {
    updateGeometry();
    update();
}
