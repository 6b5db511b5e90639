#include "features/knowledge_base/presentation/database/database_view_bar.h"

#include "features/knowledge_base/presentation/database/db_cell_painter.h"
#include "shared/animations/keyed_fades.h"
#include "shared/widgets/icon_fonts.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr double kBarHeight = 30;
constexpr double kTabPadding = 12;
constexpr double kIconGap = 4;
constexpr double kTabGap = 2;

QColor mixInk(const QColor &from, const QColor &to, double t) {
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}
} // namespace

DatabaseViewBar::DatabaseViewBar(DatabaseTexts texts, Callbacks callbacks, QWidget *parent)
    : KitWidget(parent), m_texts(std::move(texts)), m_callbacks(std::move(callbacks)) {
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_tabFades = new KeyedFades(std::chrono::milliseconds(120), this);
    connect(m_tabFades, &KeyedFades::ticked, this, qOverload<>(&QWidget::update));
}

void DatabaseViewBar::setViews(QList<DbView> views, QString activeViewId) {
    m_views = std::move(views);
    m_activeViewId = std::move(activeViewId);
    QSet<QString> ids;
    for (const auto &view : m_views) {
        ids.insert(view.id());
        m_tabFades->setTarget(view.id(), view.id() == m_activeViewId);
    }
    m_tabFades->keepOnly(ids);
    relayout();
}

void DatabaseViewBar::setTexts(DatabaseTexts texts) {
    m_texts = std::move(texts);
    relayout();
}

void DatabaseViewBar::setInset(double logical) {
    m_inset = logical;
    relayout();
}

QString DatabaseViewBar::labelOf(const DbView &view) const {
    return view.name().isEmpty() ? m_texts.viewLabel(view.type()) : view.name();
}

QSize DatabaseViewBar::sizeHint() const {
    return QSize(ipx(400), ipx(kBarHeight));
}

QRectF DatabaseViewBar::tabRect(int index) const {
    return index >= 0 && index < m_tabs.size() ? m_tabs[index] : QRectF();
}

double DatabaseViewBar::tabFill(int index) const {
    return index >= 0 && index < m_views.size() ? m_tabFades->value(m_views[index].id()) : 0;
}

void DatabaseViewBar::environmentChanged() {
    KitWidget::environmentChanged();
    relayout();
}

void DatabaseViewBar::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    relayout();
}

QFont DatabaseViewBar::tabFont(bool active) const {
    return fontFor(theme().text.bodySmall.withWeight(active ? 600 : 500));
}

void DatabaseViewBar::relayout() {
    const QFont font = tabFont(true);
    const QFontMetricsF metrics(font);
    const QFontMetricsF inactiveMetrics(tabFont(false));
    const double h = px(kBarHeight);
    // The toolbar sits at the right; the tabs take what is left.
    const QString newText = m_texts.newRow;
    const double newWidth = px(8) + px(16) + px(2) + metrics.horizontalAdvance(newText) + px(8);
    m_newRect = QRectF(width() - newWidth, (h - px(28)) / 2, newWidth, px(28));
    m_settingsRect = QRectF(m_newRect.left() - px(4) - px(24), (h - px(24)) / 2, px(24), px(24));
    double x = px(m_inset);
    m_tabs.clear();
    for (const auto &view : m_views) {
        // Each tab is as wide as its label in the wider of the two weights, so choosing another
        // view moves no tab.
        const QString label = labelOf(view);
        const double text =
            std::max(metrics.horizontalAdvance(label), inactiveMetrics.horizontalAdvance(label));
        const double w = px(kTabPadding) + px(16) + px(kIconGap) + std::ceil(text) + px(kTabPadding);
        m_tabs.append(QRectF(x, (h - px(26)) / 2, w, px(26)));
        x += w + px(kTabGap);
    }
    m_addRect = QRectF(x, (h - px(26)) / 2, px(26), px(26));
    updateGeometry();
    update();
}

void DatabaseViewBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &c = colors();
    const QFont font = fontFor(theme().text.bodySmall.withWeight(600));
    const double tabsEnd = m_settingsRect.left() - px(6);
    painter.save();
    painter.setClipRect(QRectF(0, 0, tabsEnd, height()));
    static constexpr AppIcon kViewIcons[] = {AppIcon::filled(0xF101), AppIcon::filled(0xEB85),
                                             AppIcon::filled(0xE8EB), AppIcon::filled(0xEB7F)};
    for (int i = 0; i < m_views.size(); ++i) {
        const QRectF tab = m_tabs[i];
        const double fill = m_tabFades->value(m_views[i].id());
        if (fill > 0) {
            QColor brush = c.chipFill;
            brush.setAlphaF(float(brush.alphaF() * fill));
            painter.setPen(Qt::NoPen);
            painter.setBrush(brush);
            painter.drawRoundedRect(tab, tab.height() / 2, tab.height() / 2);
        }
        const bool active = m_views[i].id() == m_activeViewId;
        const QColor ink = mixInk(c.textSecondary, c.textPrimary, fill);
        IconFonts::paint(painter, QRectF(tab.left() + px(kTabPadding), tab.top(), px(16), tab.height()),
                         kViewIcons[int(m_views[i].type())], mixInk(c.navIconInactive, c.accentBlue, fill),
                         px(16));
        // The weight follows the choice at once; fill and colours fade.
        painter.setFont(tabFont(active));
        painter.setPen(ink);
        painter.drawText(tab.adjusted(px(kTabPadding + 16 + kIconGap), 0, -px(kTabPadding), 0),
                         Qt::AlignVCenter | Qt::AlignLeft, labelOf(m_views[i]));
    }
    IconFonts::paint(painter, m_addRect, DbIcons::kAdd, c.navIconInactive, px(18));
    painter.restore();
    IconFonts::paint(painter, m_settingsRect, DbIcons::kTune, c.textSecondary, px(16));
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.accentBlue);
    painter.drawRoundedRect(m_newRect, m_newRect.height() / 2, m_newRect.height() / 2);
    IconFonts::paint(painter, QRectF(m_newRect.left() + px(8), m_newRect.top(), px(16), m_newRect.height()),
                     DbIcons::kAdd, Qt::white, px(16));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(m_newRect.adjusted(px(26), 0, -px(8), 0), Qt::AlignVCenter | Qt::AlignLeft,
                     m_texts.newRow);
    if (hasFocus()) {
        const auto active = std::find_if(m_views.begin(), m_views.end(),
                                         [&](const DbView &v) { return v.id() == m_activeViewId; });
        if (active != m_views.end()) {
            painter.setPen(QPen(c.accentBlue, px(1.5)));
            painter.setBrush(Qt::NoBrush);
            const QRectF tab = m_tabs[int(active - m_views.begin())];
            painter.drawRoundedRect(tab, tab.height() / 2, tab.height() / 2);
        }
    }
}

void DatabaseViewBar::mousePressEvent(QMouseEvent *event) {
    const QPointF point = event->position();
    const QPoint global = event->globalPosition().toPoint();
    if (m_newRect.contains(point)) {
        if (m_callbacks.newRow) m_callbacks.newRow();
        return;
    }
    if (m_settingsRect.contains(point)) {
        if (m_callbacks.viewSettings) m_callbacks.viewSettings(global);
        return;
    }
    if (point.x() >= m_settingsRect.left() - px(6)) return;
    if (m_addRect.contains(point)) {
        if (m_callbacks.addView) m_callbacks.addView(global);
        return;
    }
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i].contains(point)) {
            if (m_callbacks.selectView) m_callbacks.selectView(m_views[i].id());
            return;
        }
    }
}

void DatabaseViewBar::keyPressEvent(QKeyEvent *event) {
    const auto active = std::find_if(m_views.begin(), m_views.end(),
                                     [&](const DbView &v) { return v.id() == m_activeViewId; });
    const int index = active == m_views.end() ? -1 : int(active - m_views.begin());
    if ((event->key() == Qt::Key_Right || event->key() == Qt::Key_Left) && !m_views.isEmpty()) {
        const int next =
            std::clamp(index + (event->key() == Qt::Key_Right ? 1 : -1), 0, int(m_views.size()) - 1);
        if (next != index && m_callbacks.selectView) m_callbacks.selectView(m_views[next].id());
        return;
    }
    if (event->key() == Qt::Key_Plus && m_callbacks.addView) {
        m_callbacks.addView(mapToGlobal(m_addRect.bottomLeft()).toPoint());
        return;
    }
    KitWidget::keyPressEvent(event);
}
