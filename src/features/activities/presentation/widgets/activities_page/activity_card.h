#pragma once

#include "app/theme/app_theme.h"
#include "features/activities/domain/entities/activity.h"
#include "shared/utils/window_size_class.h"

#include <QColor>
#include <QDate>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class AppLocalizations;
class QPainter;

// What a card needs from where it is drawn. Sizes come out in device-independent pixels at
// `scale`; the locale is a language and country such as "ru_RU".
struct ActivityCardEnvironment {
    const AppTheme *theme = nullptr;
    const AppLocalizations *texts = nullptr;
    double scale = 1;
    WindowSizeClass sizeClass = WindowSizeClass::compact;
    QString locale = QStringLiteral("en_US");
    // The user's time format; none gives 24-hour "HH:mm".
    std::function<QString(const QDateTime &)> formatTime;
};

// The rounded card of one activity in the compact lists, as a paint routine: rows of a painted
// list build one per paint or layout, so it holds only the values it draws.
class ActivityCard {
public:
    struct Options {
        Activity activity;
        bool isDark = false;
        QDate day;
        std::optional<QColor> accentColor;
        std::optional<QColor> backgroundColor;
        std::optional<bool> completed;
        std::optional<QString> parentTitle;
        // 0..1 of the card's width, drawn behind the content while not completed.
        std::optional<double> progress;
    };

    ActivityCard(Options options, const ActivityCardEnvironment &environment);

    // The colours the views of the compact lists draw a type with; not the link picker's.
    static QColor typeColor(ActivityType type, const AppColors &colors);
    static QColor accentFor(const Activity &activity, const AppColors &colors,
                            const std::optional<QColor> &given = std::nullopt);
    // Whole minutes, truncated; negative counts stay as minutes.
    static QString durationText(qint64 minutes, const AppLocalizations &texts);
    // Empty without a due time. `day` is the day a series' occurrence is shown on.
    static QString timeText(const Activity &activity, const ActivityCardEnvironment &environment,
                            QDate day = {});
    // Logical pixels.
    static double minimumHeight(const Activity &activity);

    // The card's height at a width, both at the environment's scale.
    double heightFor(double width) const;
    // The check box's square inside `card`; empty where the width class shows none.
    QRectF checkBoxRect(const QRectF &card) const;
    void paint(QPainter &painter, const QRectF &card) const;

    bool isCompleted() const { return m_completed; }
    const QColor &accent() const { return m_accent; }
    const QString &subtitle() const { return m_subtitle; }
    bool hasCheckBox() const { return m_environment.sizeClass != WindowSizeClass::compact; }

private:
    double px(double logical) const { return logical * m_environment.scale; }
    double horizontalPadding() const;
    double verticalPadding() const;
    QRectF textColumn(const QRectF &card) const;
    double descriptionHeight(double width) const;

    Options m_options;
    ActivityCardEnvironment m_environment;
    QColor m_accent;
    bool m_completed = false;
    QString m_timeText;
    QString m_subtitle;
};
