// Runs a fuzz target without libFuzzer: every file of the given folders or paths,
// then a fixed-seed series of random and mutated inputs (--random N).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Turns files and generated data into calls of the fuzz target, one at a time in a single process.
// main gathers every input file in memory as a seed and replays the seeds unchanged. It then draws
// from one generator to make mutated seeds and purely random buffers. A fault shows as the target
// ending the process, so the closing line is printed only when each input has passed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

// An empty input arrives as a null pointer with size 0, so a target has to cope with that pair.
void run(const Bytes& input) {
  // A copy of exactly the input's size, so that reads past its end are caught by ASan.
  std::vector<uint8_t> copy(input);
  LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}

Bytes readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes mutate(const Bytes& seed, std::mt19937& rng) {
  Bytes b = seed;
  // One to eight edits are stacked on a copy, and the seed itself stays as it was. Truncation can
  // empty the buffer midway, hence the checks before each modulo by its size.
  int steps = 1 + static_cast<int>(rng() % 8);
  for (int i = 0; i < steps; ++i) {
    switch (rng() % 5) {
      case 0:
        if (!b.empty()) b[rng() % b.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:
        if (!b.empty()) b[rng() % b.size()] = static_cast<uint8_t>(rng());
        break;
      case 2:
        // The new size is 0 to size - 1, so this step always shortens the buffer.
        if (!b.empty()) b.resize(rng() % b.size());
        break;
      case 3:
        b.insert(b.begin() + static_cast<long>(b.empty() ? 0 : rng() % b.size()),
                 static_cast<uint8_t>(rng()));
        break;
      default:
        if (!b.empty()) {
          size_t from = rng() % b.size();
          size_t len = 1 + rng() % (b.size() - from);
          b.insert(b.end(), b.begin() + static_cast<long>(from),
                   b.begin() + static_cast<long>(from + len));
        }
        break;
    }
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  long randomRuns = 0;
  std::vector<Bytes> seeds;
  for (int i = 1; i < argc; ++i) {
    // Without a number after it, the option falls through and is taken as a path.
    if (std::strcmp(argv[i], "--random") == 0 && i + 1 < argc) {
      randomRuns = std::strtol(argv[++i], nullptr, 10);
      continue;
    }
    std::filesystem::path p(argv[i]);
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) {
      // Only the files directly in the folder are read; subfolders are not entered.
      for (const auto& e : std::filesystem::directory_iterator(p))
        if (e.is_regular_file()) seeds.push_back(readFile(e.path()));
    } else if (std::filesystem::is_regular_file(p, ec)) {
      seeds.push_back(readFile(p));
    }
  }
  for (const auto& s : seeds) run(s);
  // The fixed seed makes a run repeatable as long as the seeds load in the same order.
  std::mt19937 rng(20261220);
  for (long i = 0; i < randomRuns; ++i) {
    // With seeds, runs 0, 4, 8 and so on use random bytes and the other three of four mutate a
    // seed; without seeds all are random.
    if (!seeds.empty() && (i % 4) != 0) {
      run(mutate(seeds[rng() % seeds.size()], rng));
    } else {
      Bytes b(rng() % 4096);
      for (auto& c : b) c = static_cast<uint8_t>(rng());
      run(b);
    }
  }
  std::printf("%zu seeds, %ld generated inputs: no fault\n", seeds.size(), randomRuns);
  return 0;
}
