#pragma once

#include <QDateTime>
#include <QString>

// The stored form of one activity template; the blueprint activity travels as JSON in `payload`.
struct ActivityTemplateModel {
    QString id;
    QString name;
    int sortOrder = 0;
    QString payload;
    QDateTime createdAt;
    QDateTime updatedAt;
};
