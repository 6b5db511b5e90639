/*
 * Draws the page title on a plain background and lays four round buttons around it, one on the
 * left and three on the right. Setters store the state they are given and either repaint the title
 * or set the button icons again. Taps change nothing here: they leave as signals, and the icons
 * follow only when the owner calls the setters back. The title has no widget of its own, so
 * painting reads the button geometry that the layout step has set.
 */
#include "features/knowledge_base/presentation/pages/knowledge_editor_header.h"

#include "shared/widgets/circle_icon_button.h"

#include <QPainter>

namespace {

constexpr AppIcon kStarFilled = AppIcon::round(0xE838);
constexpr AppIcon kStarOutlined = AppIcon::outlined(0xE83A);
constexpr AppIcon kMoreHorizontal = AppIcon::round(0xE5D3);
constexpr AppIcon kDashboardOutlined = AppIcon::outlined(0xE871);
constexpr AppIcon kNotes = AppIcon::round(0xE26C);
constexpr double kCompactHeight = 56;
constexpr double kDesktopHeight = 52;
constexpr double kButton = 36;
// The favourite star keeps its amber in every look.
const QColor kAmber = QColor::fromRgb(0xFFC107);

} // namespace

KnowledgeEditorHeader::KnowledgeEditorHeader(bool compact, QWidget *parent)
    : KitWidget(parent), m_compact(compact), m_back(new CircleIconButton(AppIcons::kChevronLeft, this)),
      m_mode(new CircleIconButton(kDashboardOutlined, this)),
      m_favoriteButton(new CircleIconButton(kStarOutlined, this)),
      m_more(new CircleIconButton(kMoreHorizontal, this)) {
    setObjectName(compact ? QStringLiteral("MobileKnowledgeEditorHeader")
                          : QStringLiteral("DesktopKnowledgeEditorHeader"));
    m_back->setObjectName(QStringLiteral("KnowledgeEditorBack"));
    m_mode->setObjectName(QStringLiteral("KnowledgeEditorMode"));
    m_favoriteButton->setObjectName(QStringLiteral("KnowledgeEditorFavorite"));
    m_more->setObjectName(QStringLiteral("KnowledgeEditorMore"));
    for (auto *button : {m_back, m_mode, m_favoriteButton, m_more})
        button->setSize(kButton);
    connect(m_back, &CircleIconButton::tapped, this, &KnowledgeEditorHeader::backRequested);
    connect(m_mode, &CircleIconButton::tapped, this, &KnowledgeEditorHeader::modeToggled);
    connect(m_favoriteButton, &CircleIconButton::tapped, this, &KnowledgeEditorHeader::favoriteToggled);
    // The press point is kept here because detailsRequested goes out only on the later tap. The
    // compact header drops it and sends nullopt.
    connect(m_more, &CircleIconButton::tapDown, this, [this](QPointF global) { m_morePress = global; });
    connect(m_more, &CircleIconButton::tapped, this,
            [this] { emit detailsRequested(m_compact ? std::nullopt : std::optional(m_morePress)); });
    refreshIcons();
}

void KnowledgeEditorHeader::setTitle(const QString &title) {
    // The owner may pass the same title on every state change; an equal one costs no repaint.
    if (title == m_title) return;
    m_title = title;
    update();
}

void KnowledgeEditorHeader::setFavorite(bool favorite) {
    if (favorite == m_favorite) return;
    m_favorite = favorite;
    refreshIcons();
}

void KnowledgeEditorHeader::setCanvas(bool canvas) {
    if (canvas == m_canvas) return;
    m_canvas = canvas;
    refreshIcons();
}

void KnowledgeEditorHeader::setModeEnabled(bool enabled) {
    m_mode->setEnabled(enabled);
}

QString KnowledgeEditorHeader::shownTitle() const {
    // Only the drawn text falls back: title() stays empty, and a title of spaces counts as one and
    // is drawn as it is.
    return m_title.isEmpty() ? l10n()->knowledgeNewEntry() : m_title;
}

void KnowledgeEditorHeader::refreshIcons() {
    m_favoriteButton->setIcon(m_favorite ? kStarFilled : kStarOutlined);
    m_favoriteButton->setIconColor(m_favorite ? std::optional(kAmber) : std::nullopt);
    m_mode->setIcon(m_canvas ? kNotes : kDashboardOutlined);
    // The accent is read from colors() at this call, so the button keeps it until refreshIcons
    // runs again.
    m_mode->setBackgroundColor(m_canvas ? std::optional(colors().accentBlue) : std::nullopt);
    m_mode->setIconColor(m_canvas ? std::optional(QColor(Qt::white)) : std::nullopt);
}

void KnowledgeEditorHeader::environmentChanged() {
    // Button colours and pixel sizes were both worked out under the old environment, so both are
    // set again.
    refreshIcons();
    place();
    KitWidget::environmentChanged();
}

void KnowledgeEditorHeader::retranslate() {
    // The fallback title is looked up while painting, so a repaint is enough to change its
    // language.
    update();
}

QSize KnowledgeEditorHeader::sizeHint() const {
    return QSize(ipx(320), ipx(m_compact ? kCompactHeight : kDesktopHeight));
}

void KnowledgeEditorHeader::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    place();
}

void KnowledgeEditorHeader::place() {
    const int size = ipx(kButton);
    const int y = (height() - size) / 2;
    const int margin = ipx(12);
    const int gap = ipx(8);
    m_back->setGeometry(margin, y, size, size);
    int x = width() - margin - size;
    // Placed from the right edge inwards. With ipx leaving numbers unchanged and a width of 800, x
    // is 752, 708 and 664, which makes m_mode the right-hand limit of the title.
    for (auto *button : {m_more, m_favoriteButton, m_mode}) {
        button->setGeometry(x, y, size, size);
        x -= size + gap;
    }
}

void KnowledgeEditorHeader::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), colors().background);
    const int left = m_back->geometry().right() + ipx(12);
    const int right = m_mode->geometry().left() - ipx(12);
    // At width 200 on the same scale, left is 59 and right is 52: no room remains, so only the
    // background is painted.
    if (right <= left) return;
    painter.setFont(fontFor(theme().text.titleMedium));
    painter.setPen(colors().textPrimary);
    const QString text = painter.fontMetrics().elidedText(shownTitle(), Qt::ElideRight, right - left);
    painter.drawText(QRect(left, 0, right - left, height()), Qt::AlignLeft | Qt::AlignVCenter, text);
}
