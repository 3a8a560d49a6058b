// The formatter on the texts it builds most often: the editor status line (every key
// press) and a phone book list line (every visible row).
#include <benchmark/benchmark.h>

#include "shared/format.h"
#include "shared/strings.h"

namespace {

void BM_StatusLine(benchmark::State& state) {
  int32_t line = 1;
  for (auto _ : state) {
    lx::String s = lx::Format("%5d:%d %9< \xB3 %3d%% \xB3 %s \xB3", {line++, 17, 42, "Einf"});
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_StatusLine);

void BM_PhoneBookLine(benchmark::State& state) {
  const lx::String name = "Mustermann GmbH & Co. KG, Abteilung Einkauf";
  const lx::String number = "0049 89 1234567-89";
  for (auto _ : state) {
    lx::String s = lx::Format("%-30s %-20s", {name, number});
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_PhoneBookLine);

void BM_VisibleLength(benchmark::State& state) {
  const lx::String text = "~F1~-Hilfe ~F2~-Speichern ~F3~-Laden ~F10~-Men\x81 ~Esc~-Ende";
  for (auto _ : state) benchmark::DoNotOptimize(lx::VisibleLength(text));
}
BENCHMARK(BM_VisibleLength);

}  // namespace

BENCHMARK_MAIN();
