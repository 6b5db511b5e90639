// The kit lab: the shared widgets on a page each, to be tried with mouse and keyboard.
//   tarnel_kit_lab [--section <title>] [--look light|dark|black] [--lang en|ru] [--scale 1.25]
#include "kit_lab.h"

#include "app/theme/app_theme.h"
#include "shared/widgets/icon_fonts.h"
#include "shared/widgets/overlays/overlay_entry.h"
#include "shared/widgets/overlays/overlay_host.h"
#include "shared/widgets/ui_scope.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QCommandLineParser>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QStackedWidget>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Collects the sections that other files register before main runs, then shows one at a time
// inside a UiScope. LabWindow copies the titles into its list once, in its constructor, so a
// section added later would not appear there. A change of any combo box or of the list row leads
// to rebuild, which applies the choices to the scope, drops the old page and runs the section's
// builder on a new one. Results travel through KitLab::report to the status label and standard
// output.
struct Section {
    QString title;
    KitLab::SectionBuilder build;
};

// A function-local static is created on the first call, so registrations from other files work
// whatever order their static objects are initialised in.
std::vector<Section> &sections() {
    static std::vector<Section> all;
    return all;
}

// Becomes null when the window deletes the label, so report can test it and still print when there
// is no label.
QPointer<QLabel> g_status;

AppTheme lookNamed(const QString &name) {
    if (name == u"dark") return AppThemeBuilder::darkTheme();
    if (name == u"black") return AppThemeBuilder::blackTheme();
    return AppThemeBuilder::lightTheme();
}

// The lab's window: the choices of look, language and scale on top, the sections on the left
// and the open section filling the rest. A section is built afresh each time it is opened or a
// choice changes, so it always starts from its first state.
class LabWindow final : public QWidget {
public:
    LabWindow() {
        setWindowTitle(QStringLiteral("Tarnel kit lab"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);

        auto *bar = new QHBoxLayout;
        bar->setContentsMargins(8, 6, 8, 6);
        m_look = new QComboBox;
        m_look->addItems({QStringLiteral("light"), QStringLiteral("dark"), QStringLiteral("black")});
        m_language = new QComboBox;
        m_language->addItems({QStringLiteral("en"), QStringLiteral("ru")});
        m_scale = new QComboBox;
        m_scale->addItems({QStringLiteral("1"), QStringLiteral("1.25"), QStringLiteral("1.5")});
        for (QComboBox *box : {m_look, m_language, m_scale}) {
            bar->addWidget(box);
            connect(box, &QComboBox::currentTextChanged, this, [this] { rebuild(); });
        }
        bar->addStretch(1);
        g_status = new QLabel;
        g_status->setObjectName(QStringLiteral("lab_status"));
        bar->addWidget(g_status);
        column->addLayout(bar);

        auto *row = new QHBoxLayout;
        m_list = new QListWidget;
        m_list->setFixedWidth(170);
        for (const Section &section : sections())
            m_list->addItem(section.title);
        row->addWidget(m_list);
        m_scope = new UiScope;
        row->addWidget(m_scope, 1);
        column->addLayout(row, 1);
        connect(m_list, &QListWidget::currentRowChanged, this, [this] { rebuild(); });
    }

    void choose(const QString &look, const QString &language, const QString &scale, const QString &title) {
        // Blocked signals keep these changes from each starting a rebuild, so the caller has to
        // call rebuild afterwards. The boxes are not editable, so a value outside their items,
        // such as a scale of 2, leaves the current one in place.
        const QSignalBlocker a(m_look), b(m_language), c(m_scale), d(m_list);
        if (!look.isEmpty()) m_look->setCurrentText(look);
        if (!language.isEmpty()) m_language->setCurrentText(language);
        if (!scale.isEmpty()) m_scale->setCurrentText(scale);
        // Without a matching title the first section opens; if two titles match, the later one
        // wins.
        int row = 0;
        for (int i = 0; i < m_list->count(); ++i)
            if (m_list->item(i)->text().compare(title, Qt::CaseInsensitive) == 0) row = i;
        m_list->setCurrentRow(row);
    }

    void rebuild() {
        const int row = m_list->currentRow();
        // The scope gets its look, scale and locale before the builder runs, so the builder can
        // read the new values while it creates widgets.
        m_scope->setTheme(lookNamed(m_look->currentText()));
        m_scope->setScale(m_scale->currentText().toDouble());
        m_scope->setLocale(QLocale(m_language->currentText()));
        // Floating pieces of the old section close with it.
        if (OverlayHost *host = m_scope->findChild<OverlayHost *>())
            for (OverlayEntry *entry : host->entries())
                host->remove(entry);
        // The pointer is taken before the scope is emptied, and the page is deleted only once the
        // scope has let go of it. On the first run it may be null, which delete accepts.
        QWidget *old = m_scope->content();
        m_scope->setContent(nullptr);
        delete old;
        // The row is -1 when the list has no current item; the scope then stays empty.
        if (row < 0 || row >= int(sections().size())) return;
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("lab_page"));
        // The page enters the scope before it is built, since builders may look the scope up from
        // their widgets.
        m_scope->setContent(page);
        sections()[size_t(row)].build(page);
        // Widgets created under a parent that is already visible start hidden. Showing the direct
        // children is enough, as Qt shows their descendants with them, but it also shows a direct
        // child that its builder hid.
        for (QWidget *child : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->show();
        KitLab::report(QStringLiteral("section %1").arg(sections()[size_t(row)].title));
    }

private:
    QComboBox *m_look;
    QComboBox *m_language;
    QComboBox *m_scale;
    QListWidget *m_list;
    UiScope *m_scope;
};

} // namespace

namespace KitLab {

// Returns true so that a call can initialise a namespace-scope constant, which is what makes it
// run at start-up.
bool addLabSection(QString title, SectionBuilder build) {
    sections().push_back({std::move(title), std::move(build)});
    return true;
}

void report(const QString &text) {
    if (g_status) g_status->setText(text);
    std::printf("%s\n", qPrintable(text));
    // Output to a pipe is buffered in blocks; without the flush a driving script could wait for a
    // line that is still in memory.
    std::fflush(stdout);
}

} // namespace KitLab

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption section(QStringLiteral("section"), QStringLiteral("Section to open."),
                                     QStringLiteral("title"));
    const QCommandLineOption look(QStringLiteral("look"), QStringLiteral("light, dark or black."),
                                  QStringLiteral("look"));
    const QCommandLineOption language(QStringLiteral("lang"), QStringLiteral("en or ru."),
                                      QStringLiteral("language"));
    const QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("Interface scale."),
                                   QStringLiteral("factor"));
    parser.addOptions({section, look, language, scale});
    parser.addHelpOption();
    parser.process(app);
    if (!IconFonts::ensureLoaded()) std::fprintf(stderr, "icon fonts did not load\n");

    LabWindow window;
    window.resize(1280, 800);
    window.choose(parser.value(look), parser.value(language), parser.value(scale), parser.value(section));
    window.show();
    // choose was silent, so this call builds the first page.
    window.rebuild();
    return app.exec();
}
