// Tokenizer throughput on a large generated keyword file, next to a plain byte scan of the same
// bytes (the limit any tokenizer can reach).
#include <benchmark/benchmark.h>

#include <string>

#include "base/random_streams.hpp"
#include "base/text_file.hpp"

namespace {

// Compares reading words through soubor_read_word with a bare loop over the same characters. The
// text is built on the first call, from a fixed seed, and shared by both benchmarks, so they work
// on identical bytes and its making is not timed. It grows by whole lines until it reaches 8 MiB,
// so it ends with a complete line slightly past or at that size.
const std::string& sample_text() {
    static const std::string text = [] {
        vnta::init_random_streams(1);
        std::string t;
        const char* words[] = {"UNIT", "HEX", "12", "-7", "\"quoted words &\"here\"", "3.25", "END_OF_UNIT"};
        while (t.size() < (8u << 20)) {
            for (int i = 0; i < 8; ++i) {
                t += words[vnta::random_draw(7)];
                t += ' ';
            }
            if (vnta::random_draw(4) == 0) t += "{ a comment }";
            t += "\r\n";
        }
        return t;
    }();
    return text;
}

void BM_TokenizerWords(benchmark::State& state) {
    const std::string& text = sample_text();
    int64_t words = 0;
    for (auto _ : state) {
        vnta::tsoubor f;
        vnta::soubor_open_text(f, text);
        std::string w;
        // The first word is read before the test, so the end word stops the loop without being
        // counted, and a text with no words counts none.
        for (vnta::soubor_read_word(f, w); !vnta::is_end_word(w); vnta::soubor_read_word(f, w)) {
            benchmark::DoNotOptimize(w.data());
            ++words;
        }
    }
    state.counters["words/s"] = benchmark::Counter(static_cast<double>(words), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TokenizerWords)->Unit(benchmark::kMillisecond);

void BM_ByteScan(benchmark::State& state) {
    const std::string& text = sample_text();
    for (auto _ : state) {
        // Counts word starts: the least work that still looks at every byte.
        int64_t starts = 0;
        bool in_word = false;
        for (char c : text) {
            bool blank = c == ' ' || c == '\r' || c == '\n' || c == '\t';
            // A word starts where a non-blank follows a blank or the beginning of the text: "HEX
            // 12" gives 2. Quotes mean nothing here, so the quoted sample entry counts as three.
            starts += !blank && !in_word;
            in_word = !blank;
        }
        benchmark::DoNotOptimize(starts);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ByteScan)->Unit(benchmark::kMillisecond);

}  // namespace
