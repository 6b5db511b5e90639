// The start-up benchmark's baseline: the smallest Qt Widgets program that shows a window of the
// application's size and paints it. It links Qt Widgets alone, so its figures carry none of the
// application's own libraries.
#include "support/first_paint_report.h"

#include <QApplication>
#include <QMainWindow>
#include <QPainter>

namespace {

class BareWindowContent : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override {
        QPainter(this).fillRect(rect(), Qt::white);
        if (!std::exchange(m_painted, true)) bench_support::reportFirstPaint();
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new BareWindowContent);
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
