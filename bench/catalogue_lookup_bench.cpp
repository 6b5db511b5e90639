#include "core/l10n/app_localizations_scope.h"
#include "shared/utils/app_localizations_x.h"

#include <benchmark/benchmark.h>

// One text as a screen asks for it: the catalogue of its locale, then one entry, with the scope
// installed as the window installs it.
static void BM_CatalogueLookup(benchmark::State &state) {
    const QLocale locale = state.range(0) == 0 ? QLocale(QLocale::English, QLocale::UnitedStates)
                                               : QLocale(QLocale::Russian, QLocale::Russia);
    AppLocalizationsScope scope;
    scope.install();
    scope.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    for (auto _ : state)
        benchmark::DoNotOptimize(AppLocalizationsX::l10n(locale)->navSearch());
    state.SetLabel(state.range(0) == 0 ? "en_US, the window's language" : "ru_RU, another language");
}
BENCHMARK(BM_CatalogueLookup)->Arg(0)->Arg(1);

BENCHMARK_MAIN();
