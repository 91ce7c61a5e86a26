// Loads and saves a data file several times and prints the median times of each step, so that the script
// beside it can set them against `cp` of the same file in the same run.
//
//   datafile_bench FILE OUT_FOLDER [RUNS]
//
// Steps: load (LoadFromFile), write (the document's bytes into a new file, no sync), save (SaveToFile: temporary
// file, flush to disk, rename).
#include "model/NotaroDatei.h"
#include "persistence/Stream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "Aufruf: datafile_bench DATEI AUSGABEORDNER [DURCHLÄUFE]\n");
        return 64;
    }
    const std::string input = argv[1];
    const std::string folder = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    std::vector<double> load;
    std::vector<double> write;
    std::vector<double> save;
    int pupils = 0;
    const std::string written = folder + "/bench-write.ntz";
    const std::string saved = folder + "/bench-save.ntz";
    for (int run = 0; run < runs; ++run) {
        // Every step writes a new file, as `cp` does in the script: freeing the pages of an old file of the same
        // name is not part of the step.
        std::remove(written.c_str());
        std::remove(saved.c_str());
        auto datei = std::make_unique<TNotaroDatei>();
        const auto t0 = std::chrono::steady_clock::now();
        datei->LoadFromFile(input);
        const auto t1 = std::chrono::steady_clock::now();
        {
            TFileStream stream(written, TFileStream::Mode::Create);
            datei->SaveToStream(stream, TNotaroDatei::DateiPuffer);
            stream.Close();
        }
        const auto t2 = std::chrono::steady_clock::now();
        datei->Dateiname = saved;
        datei->SaveToFile();
        const auto t3 = std::chrono::steady_clock::now();
        pupils = datei->Schueler.Count();
        load.push_back(Seconds(t1 - t0));
        write.push_back(Seconds(t2 - t1));
        save.push_back(Seconds(t3 - t2));
        datei.reset(); // freeing is not part of any step
    }
    std::printf("pupils %d runs %d\n", pupils, runs);
    std::printf("load_s %.3f\nwrite_s %.3f\nsave_s %.3f\n", Median(load), Median(write), Median(save));
    std::printf("first_load_s %.3f\n", load.front());
    std::remove(written.c_str());
    std::remove(saved.c_str());
    return 0;
}
