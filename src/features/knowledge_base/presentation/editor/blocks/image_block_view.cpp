#include "features/knowledge_base/presentation/editor/blocks/image_block_view.h"

#include "app/theme/fade_level.h"
#include "core/platform/file_dialogs.h"
#include "features/knowledge_base/presentation/editor/editor_icons.h"
#include "shared/widgets/busy_ring.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/snackbar_utils.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QThreadPool>

#include <cmath>

namespace {

// The header of a picture sits in its first bytes; enough of the text to read its size, never
// the whole picture, so this stays cheap on the UI thread.
QSize headerSize(const QString &data) {
    constexpr qsizetype kPrefix = 64 * 1024;
    const QString prefix = data.left(kPrefix - kPrefix % 4);
    auto bytes = QByteArray::fromBase64Encoding(prefix.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes) return {};
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid() && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)) {
        size.transpose();
    }
    return size.isValid() ? size : QSize();
}

// The picture with its corners rounded, cut once so that painting is a plain copy.
QImage roundedCorners(const QImage &image, double radius) {
    QImage rounded(image.size(), QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::transparent);
    QPainter cut(&rounded);
    cut.setRenderHint(QPainter::Antialiasing);
    cut.setPen(Qt::NoPen);
    cut.setBrush(QBrush(image));
    cut.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(image.size())), radius, radius);
    return rounded;
}

bool isRussian(const KitWidget &widget) {
    return widget.l10n()->localeName() == QLatin1String("ru");
}

} // namespace

ImageBlockView::ImageBlockView(FileDialogs *dialogs, QWidget *parent)
    : KitWidget(parent), m_dialogs(dialogs), m_spinner(new BusyRing(18, this)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMouseTracking(true);
    m_spinner->setStrokeWidth(2);
    m_spinner->hide();
}

void ImageBlockView::setBlock(std::shared_ptr<const ImageBlock> block) {
    const bool newData = !m_block || !block || m_block->data() != block->data();
    m_block = std::move(block);
    if (newData) {
        startDecode();
    }
}

void ImageBlockView::startDecode() {
    const QString data = m_block ? m_block->data() : QString();
    ++m_decodeTicket;
    m_image = {};
    m_scaled = {};
    m_decodedData = data;
    if (data.isEmpty()) {
        m_status = ImageData::Decoded::Status::empty;
        m_decoding = false;
        m_natural = {};
    } else if (data.size() > ImageData::kMaxBase64Length) {
        m_status = ImageData::Decoded::Status::invalidData;
        m_decoding = false;
        m_natural = {};
    } else {
        m_natural = headerSize(data);
        m_decoding = true;
        QPointer self(this);
        const quint64 ticket = m_decodeTicket;
        const QSize bounds = decodeBounds();
        const double radius = px(8) * std::max(1.0, devicePixelRatioF());
        QThreadPool::globalInstance()->start([self, ticket, data, bounds, radius] {
            ImageData::Decoded decoded = ImageData::decode(data, bounds);
            if (!decoded.image.isNull()) decoded.image = roundedCorners(decoded.image, radius);
            QMetaObject::invokeMethod(
                qApp,
                [self, ticket, decoded = std::move(decoded)]() mutable {
                    if (!self || ticket != self->m_decodeTicket) return;
                    self->m_decoding = false;
                    self->m_status = decoded.status;
                    self->m_image = std::move(decoded.image);
                    if (decoded.natural.isValid()) self->m_natural = decoded.natural;
                    self->m_scaled = {};
                    self->updateGeometry();
                    self->update();
                },
                Qt::QueuedConnection);
        });
    }
    updateGeometry();
    update();
}

QSize ImageBlockView::decodeBounds() const {
    // The box the picture will take, in device pixels, so the worker scales it once and painting
    // only copies it; before the view has a width, the widest column the editor gives.
    const double dpr = std::max(1.0, devicePixelRatioF());
    const double available = width() > 0 ? width() : px(900);
    if (m_natural.isValid()) {
        const QSizeF box = ImageData::fittedSize(m_natural, available, px(kMaxPictureHeight));
        return QSize(int(std::ceil(box.width() * dpr)), int(std::ceil(box.height() * dpr)));
    }
    return QSize(int(std::ceil(available * dpr)), int(std::ceil(px(kMaxPictureHeight) * dpr)));
}

ImageBlockView::Look ImageBlockView::look() const {
    if (m_status == ImageData::Decoded::Status::ok) return Look::picture;
    if (m_decoding) return Look::decoding;
    return Look::placeholder;
}

QString ImageBlockView::placeholderText() const {
    const bool ru = isRussian(*this);
    if (m_loading) return ru ? QStringLiteral("Загрузка…") : QStringLiteral("Loading...");
    return ru ? QStringLiteral("Добавить изображение") : QStringLiteral("Add image");
}

QRectF ImageBlockView::boxRect(double width) const {
    const Look current = look();
    if (current == Look::placeholder || (current == Look::decoding && !m_natural.isValid())) {
        return QRectF(0, px(kSpace), width, px(kPlaceholderHeight));
    }
    const QSizeF size = ImageData::fittedSize(m_natural, width, px(kMaxPictureHeight));
    return QRectF(QPointF(0, px(kSpace)), size);
}

int ImageBlockView::heightForWidth(int width) const {
    return int(std::ceil(boxRect(width).height() + px(2 * kSpace)));
}

QRectF ImageBlockView::pictureRect() const {
    return boxRect(width());
}

QRectF ImageBlockView::deleteButtonRect() const {
    const QRectF box = pictureRect();
    return QRectF(box.right() - px(6) - px(kButton), box.top() + px(6), px(kButton), px(kButton));
}

QRectF ImageBlockView::replaceButtonRect() const {
    return deleteButtonRect().translated(-px(kButton + 4), 0);
}

void ImageBlockView::resizeEvent(QResizeEvent *event) {
    KitWidget::resizeEvent(event);
    m_scaled = {};
}

void ImageBlockView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &c = colors();
    const QRectF box = pictureRect();
    const bool hasData = m_block && !m_block->data().isEmpty();
    const Look current = look();
    const bool pictureShown = current == Look::picture && !m_image.isNull();
    // The buttons stand over a picture that failed to decode too, so it can be replaced.
    const bool withButtons = hasData && m_status != ImageData::Decoded::Status::empty;

    QPainterPath clip;
    clip.addRoundedRect(box, px(8), px(8));
    if (pictureShown) {
        const double dpr = devicePixelRatioF();
        const QSize target = (box.size() * dpr).toSize();
        const QSize off = m_image.size() - target;
        if (std::abs(off.width()) <= 1 && std::abs(off.height()) <= 1) {
            // The worker scaled it to this box and cut its corners: painting is a plain copy,
            // with no conversion into a pixmap first.
            painter.drawImage(QRectF(box.topLeft(), QSizeF(m_image.size()) / dpr), m_image);
        } else {
            // Only a later change of width scales here, once per width.
            if (m_scaled.size() != target) {
                m_scaled = roundedCorners(
                    m_image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), px(8) * dpr);
            }
            painter.drawImage(QRectF(box.topLeft(), QSizeF(m_scaled.size()) / dpr), m_scaled);
        }
    } else if (current == Look::decoding) {
        painter.fillPath(clip, faded(c.surfaceVariant, FadeLevel::soft));
    } else {
        painter.fillPath(clip, faded(c.surfaceVariant, FadeLevel::soft));
        painter.setPen(QPen(faded(c.border, FadeLevel::tint), px(1)));
        painter.drawPath(clip);
        const QFont font = fontFor(theme().text.bodyMedium);
        const QString text = placeholderText();
        const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
        const double lead = px(m_loading ? 18 : 20);
        const double total = lead + px(8) + textWidth;
        const double left = box.center().x() - total / 2;
        if (m_loading) {
            m_spinner->setColor(c.textSecondary);
            m_spinner->setGeometry(QRectF(left, box.center().y() - lead / 2, lead, lead).toRect());
            m_spinner->show();
        } else {
            m_spinner->hide();
            IconFonts::paint(painter, QRectF(left, box.center().y() - lead / 2, lead, lead),
                             EditorIcons::kImage, c.textSecondary, lead);
        }
        painter.setFont(font);
        painter.setPen(c.textSecondary);
        painter.drawText(QRectF(left + lead + px(8), box.top(), textWidth + 2, box.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    if (!m_loading || pictureShown) {
        m_spinner->hide();
    }
    if (withButtons) {
        const std::pair<QRectF, AppIcon> buttons[] = {{replaceButtonRect(), EditorIcons::kSwap},
                                                      {deleteButtonRect(), EditorIcons::kClose}};
        for (const auto &[rect, icon] : buttons) {
            painter.setPen(Qt::NoPen);
            const bool disabled = icon == EditorIcons::kSwap && m_loading;
            painter.setBrush(QColor(0, 0, 0, 115));
            painter.drawEllipse(rect);
            IconFonts::paint(painter, QRectF(rect.center() - QPointF(px(8), px(8)), QSizeF(px(16), px(16))),
                             icon, disabled ? QColor(255, 255, 255, 110) : QColor(Qt::white), px(16));
        }
    }
}

void ImageBlockView::mouseMoveEvent(QMouseEvent *event) {
    const bool hasData = m_block && !m_block->data().isEmpty();
    const QPointF p = event->position();
    const bool onButton = hasData && (replaceButtonRect().contains(p) || deleteButtonRect().contains(p));
    const bool onPlaceholder = look() == Look::placeholder && pictureRect().contains(p) && !m_loading;
    setCursor(onButton || onPlaceholder ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (hasData) {
        setToolTip(replaceButtonRect().contains(p)
                       ? (isRussian(*this) ? QStringLiteral("Заменить") : QStringLiteral("Replace"))
                   : deleteButtonRect().contains(p)
                       ? (isRussian(*this) ? QStringLiteral("Удалить") : QStringLiteral("Delete"))
                       : QString());
    }
}

void ImageBlockView::mousePressEvent(QMouseEvent *event) {
    event->accept();
}

void ImageBlockView::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    const QPointF p = event->position();
    const bool hasData = m_block && !m_block->data().isEmpty();
    if (hasData && deleteButtonRect().contains(p)) {
        emit deleteRequested();
        return;
    }
    if (hasData && replaceButtonRect().contains(p)) {
        pickImage();
        return;
    }
    if (look() == Look::placeholder && pictureRect().contains(p)) {
        pickImage();
    }
}

void ImageBlockView::setLoading(bool loading) {
    if (m_loading == loading) return;
    m_loading = loading;
    update();
}

void ImageBlockView::pickImage() {
    if (m_loading || !m_dialogs) return;
    setLoading(true);
    QPointer self(this);
    m_dialogs->chooseImagePath([self](PlatformResult<std::optional<QString>> answer) {
        if (!self) return;
        if (!answer || !answer->has_value()) {
            self->setLoading(false);
            return;
        }
        const QString path = **answer;
        // Reading and encoding a file of megabytes stays off the UI thread.
        QThreadPool::globalInstance()->start([self, path] {
            const auto bytes = ImageData::readFile(path);
            std::expected<QString, ImageData::ReadError> encoded =
                bytes ? std::expected<QString, ImageData::ReadError>(QString::fromLatin1(bytes->toBase64()))
                      : std::unexpected(bytes.error());
            QMetaObject::invokeMethod(
                qApp,
                [self, encoded = std::move(encoded)]() mutable {
                    if (self) self->finishPick(std::move(encoded));
                },
                Qt::QueuedConnection);
        });
    });
}

void ImageBlockView::finishPick(std::expected<QString, ImageData::ReadError> encoded) {
    setLoading(false);
    if (!encoded) {
        if (encoded.error() == ImageData::ReadError::tooLarge) {
            SnackbarUtils::showError(this, isRussian(*this)
                                               ? QStringLiteral("Изображение слишком большое (макс. 5 МБ)")
                                               : QStringLiteral("Image is too large (max 5 MB)"));
        }
        return;
    }
    if (!m_block) return;
    emit changed(m_block->copyWith(*std::move(encoded)));
}
