#pragma once

#include <QObject>
#include <QRectF>

#include <optional>

// Values a drag changes on every pointer move. Only what watches them repaints, never the whole view.
class ObservableReal final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    double value() const { return m_value; }
    void setValue(double value) {
        if (value == m_value) return;
        m_value = value;
        emit changed();
    }
signals:
    void changed();

private:
    double m_value = 0;
};

class ObservableRect final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const std::optional<QRectF> &value() const { return m_value; }
    void setValue(std::optional<QRectF> value) {
        if (value == m_value) return;
        m_value = value;
        emit changed();
    }
signals:
    void changed();

private:
    std::optional<QRectF> m_value;
};
