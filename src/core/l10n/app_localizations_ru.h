#pragma once

#include "core/l10n/app_localizations.h"

class AppLocalizationsRu final : public AppLocalizations {
public:
    QString localeName() const override { return QStringLiteral("ru"); }

    QString navPlacementLeft() const override { return QStringLiteral("Слева"); }
    QString navPlacementBottom() const override { return QStringLiteral("Снизу"); }
};
