/*
 * Builds, places and removes a frameless line edit wrapped in a SqueezeCaretField. Callers hold
 * only the line; place and remove find the field through the line's parent, so the line must stay
 * a direct child of it.
 */
#include "features/knowledge_base/presentation/database/db_live_field.h"

#include "shared/widgets/squeeze_caret_field.h"

#include <QLineEdit>

namespace {
constexpr double kCaretHeight = 16;
} // namespace

namespace DbLiveField {

QLineEdit *create(KitWidget *owner, const TextStyle &style, const QString &hint, Qt::Alignment alignment) {
    auto *line = new QLineEdit;
    line->setFrame(false);
    line->setAttribute(Qt::WA_MacShowFocusRect, false);
    line->setAlignment(alignment);
    const AppColors &colors = owner->colors();
    auto *field = new SqueezeCaretField(line,
                                        {.style = style.withColor(colors.textPrimary),
                                         .caretColor = colors.textPrimary,
                                         .caretHeight = kCaretHeight,
                                         .hintText = hint,
                                         .hintStyle = style.withColor(colors.textSecondary)},
                                        owner);
    field->setEditorStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    // A child added to a parent that is already visible stays hidden until it is shown.
    field->show();
    return line;
}

void place(QLineEdit *line, const QRect &rect) {
    if (auto *field = qobject_cast<SqueezeCaretField *>(line->parentWidget())) field->setGeometry(rect);
}

void remove(QLineEdit *line) {
    QWidget *field = qobject_cast<SqueezeCaretField *>(line->parentWidget());
    // A line that is not inside a caret field is removed by itself, whereas place leaves such a
    // line where it is.
    if (!field) field = line;
    field->hide();
    field->deleteLater();
}

} // namespace DbLiveField
