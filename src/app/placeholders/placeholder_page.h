#pragma once

#include "shared/widgets/kit_widget.h"

#include <QDateTime>

#include <functional>
#include <optional>

class QPushButton;

// Stands for a screen that is not built yet: it shows the screen's name in the interface
// language, and at most one action.
class PlaceholderPage : public KitWidget {
    Q_OBJECT
public:
    // A text taken from the catalogue of the page's language whenever that changes.
    using Text = std::function<QString(const AppLocalizations &)>;

    // `name` identifies the screen (its object name); `title` is what it shows.
    PlaceholderPage(QString name, Text title, QWidget *parent = nullptr);

    const QString &name() const { return m_name; }
    QString title() const;
    // A button under the title.
    QPushButton *addAction(Text text, std::function<void()> onClick);
    // Shown on a dialog's surface: no background of its own, a dialog's title and a size in
    // logical pixels that follows the interface scale.
    void showAsDialog(QSizeF logicalSize);

    QSize sizeHint() const override;

    // What the activities page answers for a new activity's day: none until it is built.
    std::optional<QDateTime> getInitialDueDateForNewActivity(bool /*desktop*/) const { return std::nullopt; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;

private:
    void placeAction();

    QString m_name;
    Text m_title;
    Text m_actionText;
    QPushButton *m_action = nullptr;
    std::optional<QSizeF> m_dialogSize;
};
