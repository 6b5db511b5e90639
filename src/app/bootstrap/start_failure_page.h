#pragma once

#include "app/bootstrap/start_failure.h"
#include "shared/widgets/kit_widget.h"

#include <functional>

class QLabel;
class QPushButton;
class QSpacerItem;

// What the window shows when start-up could not open the data: what went wrong in plain words,
// the file, and the way out. Quit has the focus; Enter presses the focused button, and Escape
// quits too, as there is nothing else to go back to.
class StartFailurePage final : public KitWidget {
    Q_OBJECT
public:
    StartFailurePage(StartFailure failure, std::function<void()> quit, QWidget *parent = nullptr);

    const StartFailure &failure() const { return m_failure; }
    // The sentence that says what went wrong, in the page's language.
    QString message() const;
    QPushButton *quitButton() const { return m_quit; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void environmentChanged() override;
    void retranslate() override;

private:
    void applyLook();

    StartFailure m_failure;
    std::function<void()> m_onQuit;
    QWidget *m_column;
    QWidget *m_iconSlot;
    QLabel *m_title;
    QLabel *m_message;
    QLabel *m_unchanged;
    QLabel *m_fileLabel;
    QLabel *m_path;
    QLabel *m_details;
    QPushButton *m_quit;
    // Owned by the column's layout.
    QSpacerItem *m_beforeFile;
    QSpacerItem *m_beforeQuit;
};
