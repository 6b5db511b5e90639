#include "core/settings/date_format_helper.h"
#include "core/settings/time_format_x.h"
#include "shared/utils/date_formatter.h"

#include <benchmark/benchmark.h>

// The time axis of one day view: 24 hour labels, written on every rebuild.
static void BM_HourAxisLabels(benchmark::State &state) {
    const TimeFormat format = state.range(0) == 0 ? TimeFormat::h24 : TimeFormat::system;
    for (auto _ : state) {
        for (int hour = 0; hour < 24; ++hour)
            benchmark::DoNotOptimize(hourAxisLabel(format, hour, u"en_US"));
    }
}
BENCHMARK(BM_HourAxisLabels)->Arg(0)->Arg(1)->ArgName("system");

// Start times of a 500-row list through the kept formatters.
static void BM_ListTimes(benchmark::State &state) {
    const QString pattern = timeFormatPattern(TimeFormat::system, u"ru_RU");
    const QDateTime start(QDate(2026, 3, 14), QTime(6, 0));
    for (auto _ : state) {
        for (int row = 0; row < 500; ++row) {
            benchmark::DoNotOptimize(DateFormatter::formatWith(pattern, u"ru_RU", start.addSecs(row * 60)));
        }
    }
}
BENCHMARK(BM_ListTimes)->Unit(benchmark::kMicrosecond);

// The same rows with a formatter built for each, as a screen would without the kept ones.
static void BM_ListTimesFreshFormatter(benchmark::State &state) {
    const QString pattern = timeFormatPattern(TimeFormat::system, u"ru_RU");
    const QDateTime start(QDate(2026, 3, 14), QTime(6, 0));
    for (auto _ : state) {
        for (int row = 0; row < 500; ++row) {
            benchmark::DoNotOptimize(
                DateFormatter::fromPattern(pattern, u"ru_RU").format(start.addSecs(row * 60)));
        }
    }
}
BENCHMARK(BM_ListTimesFreshFormatter)->Unit(benchmark::kMicrosecond);

static void BM_ShortDate(benchmark::State &state) {
    const QDateTime date(QDate(2024, 3, 7), QTime(9, 0));
    for (auto _ : state)
        benchmark::DoNotOptimize(DateFormatHelper::shortDate(date, u"ru_RU"));
}
BENCHMARK(BM_ShortDate);

BENCHMARK_MAIN();
