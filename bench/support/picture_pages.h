#pragma once

// The pages a new device's first sync receives in the picture benchmarks: twelve, each holding a
// picture of 5 MiB (about 85 MB of JSON), written as the server sends them.
#include "core/api/data_transformer.h"

#include <QRandomGenerator>

namespace bench_support {

inline constexpr int kPicturePages = 12;
inline constexpr qsizetype kPictureBytes = 5 * 1024 * 1024;

inline WireJson pagesWithPictures() {
    WireJson pages = WireJson::array();
    QRandomGenerator random(7);
    for (int i = 0; i < kPicturePages; ++i) {
        QByteArray picture(kPictureBytes, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32 *>(picture.data()), kPictureBytes / 4);
        KnowledgeItemModel page;
        page.id = QStringLiteral("page-%1").arg(i);
        page.title = QStringLiteral("Page %1").arg(i);
        page.content = QStringLiteral(R"({"version":1,"blocks":[{"type":"image","id":"p%1","data":"%2"}]})")
                           .arg(i)
                           .arg(QString::fromLatin1(picture.toBase64()));
        page.createdAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
        page.updatedAt = page.createdAt;
        page.version = 1;
        pages.push_back(DataTransformer::knowledgeToJson(page));
    }
    return pages;
}

} // namespace bench_support
