#pragma once

#include "shared/widgets/overlays/overlay_entry.h"

#include <QPointer>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

// Asks for a template's new name over a dimmed window. Save or Enter answer the trimmed text;
// Cancel, Escape or a click beside it answer none. `done` runs once, only while `context` lives.
class RenameTemplateDialog final : public OverlayEntry {
    Q_OBJECT
public:
    static RenameTemplateDialog *open(QWidget *context, const QString &name,
                                      std::function<void(std::optional<QString>)> done);

    QLineEdit *field() const { return m_field; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    RenameTemplateDialog(QWidget *context, const QString &name,
                         std::function<void(std::optional<QString>)> done);
    void finish(std::optional<QString> answer);
    QRect card() const;

    QPointer<QWidget> m_context;
    std::function<void(std::optional<QString>)> m_done;
    QLineEdit *m_field;
    QPushButton *m_cancel;
    QPushButton *m_save;
};
