/*
 * Shows why start-up stopped, with the file concerned and a quit button, centred across the
 * window. The constructor decides once which labels are visible, from the parts of the failure
 * that are filled in. Sizes, fonts and colours are set apart from texts, in applyLook and
 * retranslate, so each can be repeated when the theme, scale or language changes. The background
 * and the error icon are painted by hand, with an empty child widget holding the icon's place in
 * the layout.
 */
#include "app/bootstrap/start_failure_page.h"

#include "shared/utils/app_icon.h"
#include "shared/widgets/icon_fonts.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

QLabel *wrappedLabel(QWidget *parent, const char *name) {
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    label->setWordWrap(true);
    // Plain text keeps Qt from reading markup into a path or error message, so a "<" in one is
    // shown as it is.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Changes the label's own palette, as QLabel draws plain text in the WindowText colour.
void paintText(QLabel *label, const QColor &color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

// Members are set up in the order the class declares them, so m_column exists before the labels
// and the button that take it as parent. The spacers start at zero and get their size in
// applyLook.
StartFailurePage::StartFailurePage(StartFailure failure, std::function<void()> quit, QWidget *parent)
    : KitWidget(parent), m_failure(std::move(failure)), m_onQuit(std::move(quit)),
      m_column(new QWidget(this)), m_iconSlot(new QWidget(m_column)),
      m_title(wrappedLabel(m_column, "startFailureTitle")),
      m_message(wrappedLabel(m_column, "startFailureMessage")),
      m_unchanged(wrappedLabel(m_column, "startFailureFileUnchanged")),
      m_fileLabel(wrappedLabel(m_column, "startFailureFileLabel")),
      m_path(wrappedLabel(m_column, "startFailurePath")),
      m_details(wrappedLabel(m_column, "startFailureDetails")), m_quit(new QPushButton(m_column)),
      m_beforeFile(new QSpacerItem(0, 0)), m_beforeQuit(new QSpacerItem(0, 0)) {
    setObjectName(QStringLiteral("StartFailurePage"));
    // Tells Qt not to clear the background first; this holds because paintEvent fills the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_quit->setObjectName(QStringLiteral("startFailureQuit"));
    m_quit->setCursor(Qt::PointingHandCursor);
    // Enter presses it here too, not only in dialogs.
    m_quit->setAutoDefault(true);
    connect(m_quit, &QPushButton::clicked, this, [this] { m_onQuit(); });
    // The path is there to be copied.
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_path->setText(m_failure.filePath);
    m_path->setVisible(!m_failure.filePath.isEmpty());
    m_fileLabel->setVisible(!m_failure.filePath.isEmpty());
    // Only a refused file has been looked at and left alone.
    m_unchanged->setVisible(m_failure.problem.has_value());
    m_details->setVisible(!m_failure.detail.isEmpty());

    // What went wrong, then the file, then the way out, each group a little apart.
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_iconSlot, 0, Qt::AlignLeft);
    column->addWidget(m_title);
    column->addWidget(m_message);
    column->addWidget(m_unchanged);
    column->addSpacerItem(m_beforeFile);
    column->addWidget(m_fileLabel);
    column->addWidget(m_path);
    column->addWidget(m_details);
    column->addSpacerItem(m_beforeQuit);
    column->addWidget(m_quit, 0, Qt::AlignLeft);

    auto *across = new QHBoxLayout;
    // The column gets four of six parts until it reaches its maximum width: 600 pixels to share
    // give 100, 400 and 100. Downwards the spare height is split one to two, which puts the block
    // above the middle.
    across->addStretch(1);
    across->addWidget(m_column, 4);
    across->addStretch(1);
    auto *down = new QVBoxLayout(this);
    down->addStretch(1);
    down->addLayout(across);
    down->addStretch(2);

    // Focus given to the page lands on the button. The two calls after it need the finished layout
    // and children.
    setFocusProxy(m_quit);
    applyLook();
    retranslate();
}

// A failure without a problem gets the general sentence. The switch has no default, so a compiler
// can warn about a new problem that lacks a text; unreadable leaves the switch and shares the
// final return.
QString StartFailurePage::message() const {
    const auto texts = l10n();
    if (!m_failure.problem) return texts->startFailureOther();
    switch (*m_failure.problem) {
    case DbOpenProblem::damaged:
        return texts->startFailureDamaged();
    case DbOpenProblem::truncated:
        return texts->startFailureTruncated();
    case DbOpenProblem::folderNotWritable:
        return texts->startFailureFolderNotWritable();
    case DbOpenProblem::fileNotWritable:
        return texts->startFailureFileNotWritable();
    case DbOpenProblem::newerVersion:
        return texts->startFailureNewerVersion();
    case DbOpenProblem::inUse:
        return texts->startFailureInUse();
    case DbOpenProblem::unreadable:
        break;
    }
    return texts->startFailureUnreadable();
}

void StartFailurePage::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), colors().background);
    // The slot lies inside the column, so its corner is mapped to the page's coordinates and the
    // icon follows the layout.
    const QRectF icon(m_iconSlot->mapTo(this, QPoint(0, 0)), m_iconSlot->size());
    IconFonts::paint(painter, icon, AppIcons::kError, theme().errorColor, icon.height());
}

void StartFailurePage::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        m_onQuit();
        return;
    }
    KitWidget::keyPressEvent(event);
}

void StartFailurePage::showEvent(QShowEvent *event) {
    KitWidget::showEvent(event);
    // Repeated at each show, so Enter works as soon as the page appears.
    m_quit->setFocus(Qt::OtherFocusReason);
}

void StartFailurePage::environmentChanged() {
    applyLook();
    KitWidget::environmentChanged();
}

// Sets only texts. Labels hidden by the constructor are filled too and stay hidden.
void StartFailurePage::retranslate() {
    const auto texts = l10n();
    m_title->setText(texts->startFailureTitle());
    m_message->setText(message());
    m_unchanged->setText(texts->startFailureFileUnchanged());
    m_fileLabel->setText(texts->startFailureFileLabel());
    m_details->setText(texts->startFailureDetails() + QStringLiteral(": ") + m_failure.detail);
    m_quit->setText(texts->startFailureQuit());
}

void StartFailurePage::applyLook() {
    const AppTextTheme &text = theme().text;
    m_iconSlot->setFixedSize(ipx(48), ipx(48));
    m_column->setMaximumWidth(ipx(560));
    // The constructor gave the column a QVBoxLayout, which this cast relies on; applyLook must not
    // run before that.
    auto *column = static_cast<QVBoxLayout *>(m_column->layout());
    column->setSpacing(ipx(8));
    m_beforeFile->changeSize(0, ipx(12), QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_beforeQuit->changeSize(0, ipx(16), QSizePolicy::Minimum, QSizePolicy::Fixed);
    // A spacer already in a layout does not announce changeSize, so the layout is told to measure
    // itself again.
    column->invalidate();
    m_title->setFont(fontFor(text.headlineSmall));
    paintText(m_title, colors().textPrimary);
    m_message->setFont(fontFor(text.bodyLarge));
    paintText(m_message, colors().textPrimary);
    m_unchanged->setFont(fontFor(text.bodyMedium));
    paintText(m_unchanged, colors().textSecondary);
    m_fileLabel->setFont(fontFor(text.labelMedium));
    paintText(m_fileLabel, colors().textSecondary);
    m_path->setFont(fontFor(text.bodyMedium));
    paintText(m_path, colors().textPrimary);
    m_details->setFont(fontFor(text.bodySmall));
    paintText(m_details, colors().textTertiary);
    m_quit->setMinimumWidth(ipx(120));
}
