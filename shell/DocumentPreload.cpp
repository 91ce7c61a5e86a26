#include "DocumentPreload.h"

#include "model/NotaroDatei.h"

#include <future>

namespace {

std::future<void> gRead;
std::string gFileName;
TTolvaneFileStamp gStamp;

} // namespace

void TDocumentPreload::Start(const std::string& fileName) {
    Finish();
    CreateNotaroDatei();
    gFileName = fileName;
    gStamp = TTolvaneFileStamp::Of(fileName);
    TNotaroDatei* datei = NotaroDatei;
    gRead = std::async(std::launch::async, [datei, fileName] { datei->LoadFromFile(fileName); });
}

bool TDocumentPreload::Pending() {
    return gRead.valid();
}

void TDocumentPreload::Wait() {
    if (gRead.valid()) {
        gRead.wait();
    }
}

std::optional<TDocumentPreload::TResult> TDocumentPreload::Finish() {
    if (!gRead.valid()) {
        return std::nullopt;
    }
    TResult result{gFileName, nullptr, gStamp};
    try {
        gRead.get();
    } catch (...) {
        result.Error = std::current_exception();
    }
    return result;
}
