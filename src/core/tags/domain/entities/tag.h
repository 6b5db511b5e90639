#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// A label that activities and knowledge pages link by id. Soft deletion lives only in storage,
// so the tag carries no deletion flag.
class Tag {
public:
    struct Fields {
        // Empty asks the tags state holder to assign a new one.
        QString id;
        QString name;
        // 32-bit ARGB.
        qint64 color = 0;
        std::optional<QString> iconName;
        std::optional<qint64> sortOrder;
        QDateTime createdAt;
        std::optional<QDateTime> updatedAt;
        std::optional<qint64> version;

        bool operator==(const Fields &) const = default;
    };

    // A value left empty keeps the field; `resetIconName` clears the icon whatever `iconName`
    // says. `version` is always kept.
    struct Changes {
        std::optional<QString> id;
        std::optional<QString> name;
        std::optional<qint64> color;
        std::optional<QString> iconName;
        std::optional<qint64> sortOrder;
        std::optional<QDateTime> createdAt;
        std::optional<QDateTime> updatedAt;
        bool resetIconName = false;

        bool operator==(const Changes &) const = default;
    };

    explicit Tag(Fields fields);

    Tag copyWith(const Changes &changes) const;
    const Fields &fields() const { return m; }

    const QString &id() const { return m.id; }
    const QString &name() const { return m.name; }
    qint64 color() const { return m.color; }
    const std::optional<QString> &iconName() const { return m.iconName; }
    const std::optional<qint64> &sortOrder() const { return m.sortOrder; }
    const QDateTime &createdAt() const { return m.createdAt; }
    const std::optional<QDateTime> &updatedAt() const { return m.updatedAt; }
    const std::optional<qint64> &version() const { return m.version; }

    bool operator==(const Tag &) const = default;

private:
    Fields m;
};

size_t qHash(const Tag &tag, size_t seed = 0);
