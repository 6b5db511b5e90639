#pragma once

// Stores of pages as the program keeps them, for the benchmarks of the whole program at rest: 36
// pages each holding one 4000×3000 photo (a JPEG of about 8 MB that the encoder cannot squeeze
// much) beside 20 pages of text, the same 56 pages without their photos, the 20 text pages alone,
// and 1,000 pages of about 5 KB of text each, in every kind of block that holds text. Content is
// written by the block serializer, pages through the knowledge DAO.
#include "core/database/app_database.h"
#include "core/database/daos/knowledge_dao.h"
#include "features/knowledge_base/domain/document/block_helpers.h"
#include "features/knowledge_base/domain/document/block_serializer.h"
#include "features/knowledge_base/domain/document/callout_block.h"
#include "features/knowledge_base/domain/document/column_container_block.h"
#include "features/knowledge_base/domain/document/image_block.h"
#include "features/knowledge_base/domain/document/table_block.h"
#include "features/knowledge_base/domain/document/text_block.h"
#include "features/knowledge_base/domain/document/toggle_block.h"
#include "support/await_task.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdio>

namespace bench_support {

enum class PhotoStore { pictures, samePagesWithoutPictures, textOnly, thousandTextPages };

inline constexpr int kPhotoPages = 36;
inline constexpr int kTextPages = 20;
inline constexpr int kThousandTextPages = 1000;
inline constexpr QSize kPhotoSize(4000, 3000);
// What one photo costs decoded for the screen, in MiB (32 bits a pixel).
inline constexpr double kDecodedPhotoMiB = 4000.0 * 3000.0 * 4.0 / 1048576.0;
// The first line of every photo page; the editing benchmark types after it.
inline const QString kPhotoLine = QStringLiteral("Photos from the trip.");
inline const QString kPhotoLineId = QStringLiteral("line");

inline const char *storeName(PhotoStore store) {
    switch (store) {
    case PhotoStore::pictures:
        return "pictures";
    case PhotoStore::samePagesWithoutPictures:
        return "same_pages";
    case PhotoStore::textOnly:
        return "text_only";
    case PhotoStore::thousandTextPages:
        return "text_1000";
    }
    return "";
}

inline int pagesIn(PhotoStore store) {
    switch (store) {
    case PhotoStore::textOnly:
        return kTextPages;
    case PhotoStore::thousandTextPages:
        return kThousandTextPages;
    default:
        return kPhotoPages + kTextPages;
    }
}

inline QString photoPageId(int i) {
    return QStringLiteral("photo-page-%1").arg(i);
}

// A photo's worth of detail: shapes over a gradient with strong grain; made once per process.
inline const QImage &photoBase() {
    static const QImage image = [] {
        QImage made(kPhotoSize, QImage::Format_RGB32);
        {
            QPainter painter(&made);
            QLinearGradient gradient(0, 0, kPhotoSize.width(), kPhotoSize.height());
            gradient.setColorAt(0, QColor(40, 90, 160));
            gradient.setColorAt(1, QColor(220, 160, 60));
            painter.fillRect(made.rect(), gradient);
            QRandomGenerator random(3);
            painter.setPen(Qt::NoPen);
            for (int i = 0; i < 4000; ++i) {
                painter.setBrush(QColor::fromRgb(random.generate()));
                painter.drawEllipse(
                    QPointF(random.bounded(kPhotoSize.width()), random.bounded(kPhotoSize.height())),
                    random.bounded(5, 80), random.bounded(5, 80));
            }
        }
        QRandomGenerator grain(5);
        for (int y = 0; y < made.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(made.scanLine(y));
            for (int x = 0; x < made.width(); ++x) {
                const int n = int(grain.bounded(48)) - 24;
                const QRgb c = line[x];
                line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255),
                               qBound(0, qBlue(c) + n, 255));
            }
        }
        return made;
    }();
    return image;
}

// The JPEG of photo `i`: the same scene with a corner of its own, so that no two pages share bytes.
inline QByteArray photoJpeg(int i) {
    QImage image = photoBase();
    QRandomGenerator random(quint32(100 + i));
    for (int y = 0; y < 64; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < 256; ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(95);
    writer.write(image);
    return buffer.data();
}

inline QString paragraph(QRandomGenerator &random, int words) {
    static const QStringList vocabulary{u"plan"_qs,  u"trip"_qs,  u"review"_qs, u"the"_qs,    u"release"_qs,
                                        u"notes"_qs, u"draft"_qs, u"garden"_qs, u"budget"_qs, u"meeting"_qs};
    QStringList result;
    for (int i = 0; i < words; ++i)
        result.append(vocabulary[int(random.bounded(qsizetype(vocabulary.size())))]);
    return result.join(u' ');
}

inline KnowledgeItemModel storedPage(QString id, QString title, const BlockList &blocks, qint64 order) {
    KnowledgeItemModel page;
    page.id = std::move(id);
    page.title = std::move(title);
    page.content = BlockSerializer::serialize(*EditorDocument::create(blocks));
    page.createdAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
    page.updatedAt = page.createdAt.addSecs(order);
    page.sortOrder = order;
    page.version = 1;
    return page;
}

// About 5 KB of text (as UTF-8) in the kinds of block that hold it: a heading and paragraphs at the
// top, a callout, a toggle with paragraphs inside, two columns and a table of 3 by 3.
inline BlockList textPageBlocks(QRandomGenerator &random) {
    BlockList blocks{TextBlock::create(paragraph(random, 4), {.type = TextBlockType::heading1})};
    for (int p = 0; p < 22; ++p)
        blocks.append(TextBlock::create(paragraph(random, 24)));
    blocks.append(CalloutBlock::create(CalloutVariant::info, std::nullopt, paragraph(random, 24)));
    BlockList inToggle;
    for (int p = 0; p < 6; ++p)
        inToggle.append(TextBlock::create(paragraph(random, 24)));
    blocks.append(ToggleBlock::create(inToggle, false, std::nullopt, paragraph(random, 3)));
    blocks.append(ColumnContainerBlock::create(
        std::nullopt, {LayoutColumn(std::nullopt, {TextBlock::create(paragraph(random, 24))}),
                       LayoutColumn(std::nullopt, {TextBlock::create(paragraph(random, 24))})}));
    TableCells cells;
    for (int r = 0; r < 3; ++r)
        cells.append({paragraph(random, 2), paragraph(random, 2), paragraph(random, 2)});
    blocks.append(TableBlock::create(cells, {160, 160, 160}));
    return blocks;
}

// The characters of text the pages of a store hold in their blocks, as the clipboard copies them.
inline qsizetype textCharacters(const BlockList &blocks) {
    qsizetype characters = 0;
    for (const BlockPtr &block : blocks)
        characters += plainTextForBlock(*block).size() + 1;
    return characters;
}

// Writes the store `which` into a new file at `path`; a picture page at a time, so that the
// filling process holds one photo at most.
inline void fillPhotoStore(const QString &path, PhotoStore which) {
    AppDatabase database(path);
    const auto put = [&](KnowledgeItemModel page) {
        if (!await(database.knowledgeDao().put(std::move(page)))) qFatal("could not fill the store");
    };
    qint64 order = 0;
    if (which == PhotoStore::thousandTextPages) {
        QRandomGenerator random(23);
        qsizetype characters = 0, bytes = 0;
        for (int i = 0; i < kThousandTextPages; ++i) {
            const BlockList blocks = textPageBlocks(random);
            characters += textCharacters(blocks);
            KnowledgeItemModel page = storedPage(QStringLiteral("page-%1").arg(i),
                                                 QStringLiteral("Notes %1").arg(i + 1), blocks, order++);
            bytes += page.content.toUtf8().size();
            put(std::move(page));
        }
        std::fprintf(stderr, "%d pages: %.2f MiB of text as UTF-16 (%lld characters), %.2f MiB stored\n",
                     kThousandTextPages, double(characters) * 2 / 1048576.0, (long long)characters,
                     double(bytes) / 1048576.0);
        return;
    }
    if (which != PhotoStore::textOnly) {
        for (int i = 0; i < kPhotoPages; ++i) {
            BlockList blocks{TextBlock::create(kPhotoLine, {.id = kPhotoLineId})};
            if (which == PhotoStore::pictures) {
                const QByteArray jpeg = photoJpeg(i);
                if (i == 0)
                    std::fprintf(stderr, "each photo: a JPEG of %.2f MB\n", double(jpeg.size()) / 1e6);
                blocks.append(
                    ImageBlock::create(QStringLiteral("photo"), QString::fromLatin1(jpeg.toBase64())));
            }
            put(storedPage(photoPageId(i), QStringLiteral("Photo %1").arg(i + 1), blocks, order++));
        }
    }
    QRandomGenerator random(17);
    for (int i = 0; i < kTextPages; ++i) {
        BlockList blocks;
        for (int p = 0; p < 30; ++p)
            blocks.append(TextBlock::create(paragraph(random, 24)));
        put(storedPage(QStringLiteral("text-page-%1").arg(i), QStringLiteral("Notes %1").arg(i + 1), blocks,
                       order++));
    }
}

} // namespace bench_support
