// Lab sections of the fields, cards, controls, frames, removal and pickers.
#include "kit_lab.h"
#include "kit_samples.h"

#include <QBoxLayout>

namespace {

// Registers four lab sections during static initialisation, before main runs. Each builder asks
// KitSamples for a ready page, passes KitLab::report as its callback, and lets fill lay that page
// over the lab's page without margins.
void fill(QWidget *page, QWidget *content) {
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

// The lambda is called on the spot; the constant exists only so that its initialiser runs the
// registrations.
const bool kKitWidgetsSectionRegistered = [] {
    KitLab::addLabSection(QStringLiteral("Fields and cards"), [](QWidget *page) {
        fill(page, KitSamples::fieldsAndCardsPage(page, KitLab::report));
    });
    KitLab::addLabSection(QStringLiteral("Controls and frames"),
                          [](QWidget *page) { fill(page, KitSamples::controlsPage(page, KitLab::report)); });
    KitLab::addLabSection(QStringLiteral("Removal and confetti"),
                          [](QWidget *page) { fill(page, KitSamples::removalPage(page, KitLab::report)); });
    KitLab::addLabSection(QStringLiteral("Icon and link pickers"),
                          [](QWidget *page) { fill(page, KitSamples::pickersPage(page, KitLab::report)); });
    return true;
}();

} // namespace
