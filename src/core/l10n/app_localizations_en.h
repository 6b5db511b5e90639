#pragma once

#include "core/l10n/app_localizations.h"

class AppLocalizationsEn final : public AppLocalizations {
public:
    QString localeName() const override { return QStringLiteral("en"); }

    QString navPlacementLeft() const override { return QStringLiteral("Left"); }
    QString navPlacementBottom() const override { return QStringLiteral("Bottom"); }
};
