/*
 * Shows a modal card with a text field and two buttons, and reports the answer through a callback.
 * open() builds the dialog, puts it into the overlay host and focuses the field. The field, the
 * buttons, Escape and a press outside the card all end in finish(), which takes the dialog out of
 * the host before it runs the callback. card() is the one source of the card's position, shared by
 * layout, painting and the outside-press test.
 */
#include "features/activities/presentation/widgets/activities_page/rename_template_dialog.h"

#include "shared/widgets/overlays/overlay_host.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

// Returns null when no overlay host is found for the context; in that case nothing is built and
// the callback does not run.
RenameTemplateDialog *RenameTemplateDialog::open(QWidget *context, const QString &name,
                                                 std::function<void(std::optional<QString>)> done) {
    OverlayHost *host = OverlayHost::of(context);
    if (!host) return nullptr;
    auto *dialog = new RenameTemplateDialog(context, name, std::move(done));
    host->insert(dialog);
    dialog->place();
    dialog->show();
    dialog->m_field->setFocus();
    // With the old name selected, the first typed character replaces it.
    dialog->m_field->selectAll();
    return dialog;
}

RenameTemplateDialog::RenameTemplateDialog(QWidget *context, const QString &name,
                                           std::function<void(std::optional<QString>)> done)
    : m_context(context), m_done(std::move(done)) {
    setObjectName(QStringLiteral("RenameTemplateDialog"));
    const auto texts = l10n();
    m_field = new QLineEdit(name, this);
    m_cancel = new QPushButton(texts->cancel(), this);
    m_save = new QPushButton(texts->save(), this);
    m_cancel->setFlat(true);
    m_save->setFlat(true);
    // A field holding only blanks answers an empty string, which is still an answer and differs
    // from the none of Cancel; the caller has to tell them apart.
    connect(m_field, &QLineEdit::returnPressed, this, [this] { finish(m_field->text().trimmed()); });
    connect(m_save, &QPushButton::clicked, this, [this] { finish(m_field->text().trimmed()); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(std::nullopt); });
}

// Centred, and at least 16 px from each side in a narrow window. At scale 1, a 1000 by 700 window
// gives x 320, y 266, width 360; a window 300 wide gives width 268 at x 16.
QRect RenameTemplateDialog::card() const {
    const int w = std::min(ipx(360), width() - ipx(32));
    const int h = ipx(168);
    return QRect((width() - w) / 2, (height() - h) / 2, w, h);
}

// The children have no layout, so they are placed by hand from card() on each resize. Cancel is
// placed from Save's position, so Save has to come first.
void RenameTemplateDialog::resizeEvent(QResizeEvent *event) {
    OverlayEntry::resizeEvent(event);
    const QRect c = card();
    m_field->setGeometry(c.left() + ipx(24), c.top() + ipx(64), c.width() - ipx(48), ipx(40));
    const QSize button(ipx(96), ipx(36));
    m_save->setGeometry(c.right() - ipx(16) - button.width(), c.bottom() - ipx(12) - button.height(),
                        button.width(), button.height());
    m_cancel->setGeometry(m_save->x() - ipx(8) - button.width(), m_save->y(), button.width(),
                          button.height());
}

void RenameTemplateDialog::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0, 0, 0, 115));
    const QRectF c = card();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors().surface);
    painter.drawRoundedRect(c, px(24), px(24));
    painter.setPen(colors().textPrimary);
    painter.setFont(fontFor(theme().text.titleMedium.withWeight(600)));
    painter.drawText(c.adjusted(px(24), px(20), -px(24), 0), Qt::AlignLeft | Qt::AlignTop,
                     l10n()->renameTemplate());
}

void RenameTemplateDialog::mousePressEvent(QMouseEvent *event) {
    // The field and buttons sit on top and take their own presses, so this sees the dimmed area
    // and the bare parts of the card.
    if (!card().contains(event->position().toPoint())) finish(std::nullopt);
}

void RenameTemplateDialog::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        finish(std::nullopt);
        return;
    }
    OverlayEntry::keyPressEvent(event);
}

void RenameTemplateDialog::finish(std::optional<QString> answer) {
    // Emptying m_done makes a second call find nothing to run. The callback and the context are
    // held in locals because after remove() no member may be read: the dialog may no longer be
    // there.
    auto done = std::exchange(m_done, nullptr);
    const QPointer<QWidget> context = m_context;
    if (auto *host = qobject_cast<OverlayHost *>(parentWidget())) host->remove(this);
    if (done && context) done(std::move(answer));
}
