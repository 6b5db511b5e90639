#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;
class FadeScaleDialog;

// "Add link": one field with the current address, focused at once; Save or Enter answer its text
// untrimmed, Cancel, Escape or a click beside it answer none. In the language of `context`.
namespace LinkDialog {
FadeScaleDialog *show(QWidget *context, const QString &initial,
                      std::function<void(std::optional<QString>)> done);
}
