#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

class AppLocalizations;

// The label of the days a mode bar shows: "1–7 June 2025", "28 Apr – 4 May 2025" or
// "Today, 10 June 2025". Without `singleDay` one day is shown when `count` is 1; `locale` is the
// screen's, such as "ru_RU".
QString dayRangeLabel(const AppLocalizations &texts, QStringView locale, QDate start, int count, QDate today,
                      std::optional<bool> singleDay = std::nullopt);
