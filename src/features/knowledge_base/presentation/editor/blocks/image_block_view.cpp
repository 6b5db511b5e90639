#include "features/knowledge_base/presentation/editor/blocks/image_block_view.h"

#include "app/theme/fade_level.h"
#include "core/platform/file_dialogs.h"
#include "features/knowledge_base/presentation/editor/blocks/image_picture_cache.h"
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
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <cmath>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// The header of a picture sits in its first bytes; a little of the text is enough to read its
// size, never the whole picture, so this stays cheap on the UI thread. A picture whose size
// comes after a large metadata block gets one more, longer look.
QSize headerSize(const QString &data) {
    for (const qsizetype prefix : {qsizetype(8 * 1024), qsizetype(64 * 1024)}) {
        auto bytes = QByteArray::fromBase64Encoding(data.left(prefix - prefix % 4).toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes) return {};
        QBuffer buffer(&*bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        QSize size = reader.size();
        if (!size.isValid()) {
            if (data.size() <= prefix) return {};
            continue;
        }
        if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)) size.transpose();
        return size;
    }
    return {};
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

void lowerThisThreadsPriority() {
#ifdef Q_OS_LINUX
    // A nice value is per thread on Linux; Qt's own thread priorities do not reach it.
    thread_local const bool lowered = setpriority(PRIO_PROCESS, id_t(::gettid()), 10) == 0;
    Q_UNUSED(lowered);
#endif
}

// A view that let a text go may have been the last to show it; its pictures go once the page that
// held the text has gone too, after the event in which the view went.
void dropUnusedPicturesSoon() {
    static bool pending = false;
    if (pending || !qApp) return;
    pending = true;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            pending = false;
            ImagePictureCache::shared().dropUnused();
        },
        Qt::QueuedConnection);
}

} // namespace

// What a worker hands back: the picture ready to copy, or why there is none.
struct ImageBlockView::Prepared {
    ImageData::Decoded::Status status = ImageData::Decoded::Status::empty;
    QImage picture;
    QSize natural;
    double radius = 0;
};

ImageBlockView::ImageBlockView(FileDialogs *dialogs, QWidget *parent)
    : KitWidget(parent), m_dialogs(dialogs), m_spinner(new BusyRing(18, this)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMouseTracking(true);
    m_spinner->setStrokeWidth(2);
    m_spinner->hide();
}

QThreadPool &ImageBlockView::pictureWorkers() {
    static QThreadPool *workers = [] {
        auto *pool = new QThreadPool(qApp);
        pool->setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 2));
        return pool;
    }();
    return *workers;
}

ImageBlockView::~ImageBlockView() {
    m_wanted->store(0);
    dropUnusedPicturesSoon();
}

void ImageBlockView::setBlock(std::shared_ptr<const ImageBlock> block) {
    const bool newData = !m_block || !block || m_block->data() != block->data();
    m_block = std::move(block);
    if (newData) {
        startDecode();
        dropUnusedPicturesSoon();
    }
}

void ImageBlockView::startDecode() {
    m_data = m_block ? m_block->data() : QString();
    m_wanted->store(++m_ticket);
    m_picture = {};
    m_preparing = false;
    m_decoding = false;
    m_natural = {};
    m_status = ImageData::Decoded::Status::empty;
    if (m_data.size() > ImageData::kMaxBase64Length) {
        m_status = ImageData::Decoded::Status::invalidData;
    } else if (!m_data.isEmpty()) {
        // A picture made before (this view scrolled out and back in) shows at once, at whatever
        // size it was made, and gives the size without reading the header again.
        if (const auto made = ImagePictureCache::shared().largest(m_block)) {
            m_status = ImageData::Decoded::Status::ok;
            m_natural = made->natural;
            m_picture = made->image;
            m_picture.setDevicePixelRatio(std::max(1.0, devicePixelRatioF()));
        } else {
            m_decoding = true;
            m_natural = headerSize(m_data);
        }
        fitPicture();
    }
    reportHeight();
    update();
}

ImageData::Box ImageBlockView::box() const {
    // Before the view has a width, the widest column the editor gives; the picture is resized
    // once the width is known.
    return {.width = width() > 0 ? width() : px(900),
            .maxHeight = px(kMaxPictureHeight),
            .devicePixelRatio = std::max(1.0, devicePixelRatioF())};
}

double ImageBlockView::deviceRadius() const {
    return px(8) * std::max(1.0, devicePixelRatioF());
}

QSize ImageBlockView::boxDeviceSize() const {
    return m_natural.isValid() ? box().deviceSize(m_natural) : QSize();
}

void ImageBlockView::fitPicture(bool guessWidth) {
    if (m_preparing || m_data.isEmpty()) return;
    if (width() <= 0 && !guessWidth) {
        // A view is given its width right after it is made; a worker started before would make
        // a size only to make another. One that is never laid out decodes at a guessed width.
        QTimer::singleShot(0, this, [this] { fitPicture(true); });
        return;
    }
    if (!m_decoding && m_status != ImageData::Decoded::Status::ok) return;
    const ImageData::Box where = box();
    const QSize target = boxDeviceSize();
    const double radius = deviceRadius();
    if (!m_picture.isNull() && m_picture.size() == target) return;
    if (target.isValid()) {
        if (const auto made = ImagePictureCache::shared().find(m_block, target, radius)) {
            m_picture = made->image;
            m_picture.setDevicePixelRatio(where.devicePixelRatio);
            update();
            return;
        }
    }
    // A smaller size is scaled from a picture already made; a larger one is decoded again, so
    // widening the window never shows a blurred picture for good.
    QImage source;
    if (const auto made = ImagePictureCache::shared().largest(m_block);
        made && target.isValid() && made->image.width() >= target.width() &&
        made->image.height() >= target.height()) {
        source = made->image;
    }
    m_preparing = true;
    QPointer self(this);
    const quint64 ticket = m_ticket;
    std::shared_ptr<std::atomic<quint64>> wanted = m_wanted;
    const QString data = m_data;
    // Weakly: the picture is kept for the block while it lives, never the block for the picture.
    const std::weak_ptr<const ImageBlock> block = m_block;
    const QSize natural = m_natural;
    pictureWorkers().start([self, ticket, wanted, data, block, natural, source, where, radius] {
        // Work queued for a view that has gone or moved on to other data is not done.
        if (wanted->load() != ticket) return;
        lowerThisThreadsPriority();
        Prepared prepared{.radius = radius};
        if (!source.isNull()) {
            prepared.status = ImageData::Decoded::Status::ok;
            prepared.natural = natural;
            prepared.picture =
                source.scaled(where.deviceSize(natural), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        } else {
            ImageData::Decoded decoded = ImageData::decodeInto(data, where);
            prepared.status = decoded.status;
            prepared.natural = decoded.natural;
            prepared.picture = std::move(decoded.image);
        }
        if (!prepared.picture.isNull()) {
            // Cut in plain pixels, then marked for the screen here, where marking copies nothing.
            prepared.picture.setDevicePixelRatio(1);
            prepared.picture = roundedCorners(prepared.picture, radius);
            prepared.picture.setDevicePixelRatio(where.devicePixelRatio);
        }
        QMetaObject::invokeMethod(
            qApp,
            [self, ticket, block, prepared = std::move(prepared)]() mutable {
                // Kept even when the view has gone: scrolled back in, it shows at once.
                const auto madeFor = block.lock();
                if (madeFor && prepared.status == ImageData::Decoded::Status::ok) {
                    ImagePictureCache::shared().insert(
                        madeFor,
                        {.image = prepared.picture, .natural = prepared.natural, .radius = prepared.radius});
                }
                if (!self || ticket != self->m_ticket) return;
                self->takePrepared(std::move(prepared));
            },
            Qt::QueuedConnection);
    });
}

void ImageBlockView::reportHeight() {
    updateGeometry();
    // Without a layout of its own nothing tells what holds the view (an editor row measuring
    // it) that its height may have changed.
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void ImageBlockView::takePrepared(Prepared prepared) {
    m_preparing = false;
    m_decoding = false;
    m_status = prepared.status;
    if (prepared.natural.isValid()) m_natural = prepared.natural;
    m_picture = std::move(prepared.picture);
    if (!m_picture.isNull()) m_picture.setDevicePixelRatio(std::max(1.0, devicePixelRatioF()));
    reportHeight();
    update();
    // The width may have changed while the worker ran.
    fitPicture();
}

ImageBlockView::Look ImageBlockView::look() const {
    if (m_status == ImageData::Decoded::Status::ok) return Look::picture;
    if (m_decoding) return Look::decoding;
    return Look::placeholder;
}

QString ImageBlockView::placeholderText() const {
    return m_loading ? l10n()->knowledgeImageLoading() : l10n()->knowledgeAddImage();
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
    fitPicture();
}

void ImageBlockView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &c = colors();
    const QRectF box = pictureRect();
    const bool hasData = m_block && !m_block->data().isEmpty();
    const Look current = look();
    const bool pictureShown = current == Look::picture && !m_picture.isNull();
    // The buttons stand over a picture that failed to decode too, so it can be replaced.
    const bool withButtons = hasData && m_status != ImageData::Decoded::Status::empty;

    QPainterPath clip;
    clip.addRoundedRect(box, px(8), px(8));
    if (pictureShown) {
        if (m_picture.size() == boxDeviceSize()) {
            // Made for this box on a worker, corners cut: a plain copy, pixel for pixel.
            painter.drawImage(box.topLeft(), m_picture);
        } else {
            // Another width's picture while the worker makes this one: stretched, unsmoothed,
            // so the frame stays cheap.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            painter.drawImage(box, m_picture);
            fitPicture();
        }
    } else if (current == Look::decoding) {
        painter.fillPath(clip, faded(c.surfaceVariant, FadeLevel::soft));
    } else {
        painter.fillPath(clip, faded(c.surfaceVariant, FadeLevel::soft));
        if (!m_loading && placeholderFeedback() > 0)
            painter.fillPath(clip, m_placeholderPressed ? c.pressedHighlight : c.hoverFill);
        painter.setPen(QPen(faded(c.border, FadeLevel::tint), px(1)));
        painter.drawPath(clip);
        const QFont font = fontFor(theme().text.bodyMedium);
        const QString text = placeholderText();
        const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
        const double lead = px(m_loading ? 18 : 20);
        const double total = lead + px(8) + textWidth;
        const double left = box.center().x() - total / 2;
        if (m_loading) {
            // Each of these does nothing when nothing changed: a paint must not ask for another.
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
        setToolTip(replaceButtonRect().contains(p)  ? l10n()->knowledgeReplaceImage()
                   : deleteButtonRect().contains(p) ? l10n()->deleteAction()
                                                    : QString());
    }
    if (onPlaceholder != m_placeholderHovered) {
        m_placeholderHovered = onPlaceholder;
        update();
    }
}

void ImageBlockView::leaveEvent(QEvent *event) {
    KitWidget::leaveEvent(event);
    if (!m_placeholderHovered) return;
    m_placeholderHovered = false;
    update();
}

ImageBlockView::Control ImageBlockView::controlAt(QPointF point) const {
    const bool hasData = m_block && !m_block->data().isEmpty();
    if (hasData && deleteButtonRect().contains(point)) return Control::remove;
    if (hasData && replaceButtonRect().contains(point)) return Control::replace;
    if (look() == Look::placeholder && pictureRect().contains(point)) return Control::placeholder;
    return Control::none;
}

void ImageBlockView::mousePressEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    m_pressedControl = m_loading ? Control::none : controlAt(event->position());
    if (m_pressedControl != Control::placeholder) return;
    m_placeholderPressed = true;
    update();
}

void ImageBlockView::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    if (std::exchange(m_placeholderPressed, false)) update();
    const Control pressed = std::exchange(m_pressedControl, Control::none);
    if (pressed == Control::none || controlAt(event->position()) != pressed) return;
    if (pressed == Control::remove) {
        emit deleteRequested();
    } else {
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
        if (encoded.error() == ImageData::ReadError::tooLarge)
            SnackbarUtils::showError(this, l10n()->knowledgeImageTooLarge());
        return;
    }
    if (!m_block) return;
    emit changed(m_block->copyWith(*std::move(encoded)));
}
