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
    gStamp = {};
    TNotaroDatei* datei = NotaroDatei;
    gRead = std::async(std::launch::async, [datei, fileName] {
        // An interrupted save is completed before the stamp is taken, so that the completion does not count as
        // a change by someone else at the next save.
        const TJournalOutcome journal = TSaveJournal::Settle(fileName);
        gStamp = TTolvaneFileStamp::Of(fileName);
        datei->LoadFromFile(fileName);
        if (journal != TJournalOutcome::None) {
            datei->UnterbrochenesSpeichern = journal;
        }
    });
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
    TResult result{gFileName, nullptr, {}};
    try {
        gRead.get();
    } catch (...) {
        result.Error = std::current_exception();
    }
    result.Stamp = gStamp; // written by the read, seen once it is complete
    return result;
}
