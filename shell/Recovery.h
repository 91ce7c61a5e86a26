#pragma once

#include "core/TolvaneFileStamp.h"
#include "core/TolvaneRecoveryFile.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class TDocumentSnapshot;
class TNotaroDatei;

// Keeps a copy of the unsaved document in the user's state folder, so that a crash or a dead battery does not
// lose an evening's work, and offers it back at the next start or open of the file.
//
// It learns of changes by the document's edit counter, which every edit raises; a short while after the last
// change (two seconds of quiet, at most ten seconds after the first unsaved change while typing goes on) the
// document is serialised to memory on this thread, in slices of a few milliseconds between which the event
// loop runs (a big school takes longer than a frame), and the bytes are written on a worker thread. The
// document is never touched off this thread; a change between two slices starts the copy anew. The copy goes away when
// the document is saved, its changes are dropped
// ("Nein"), another file is opened or the program ends normally.
class TRecovery : public QObject {
    Q_OBJECT

public:
    // `diskStamp` tells the data file as it was on disk when the document was last read from or written to it.
    TRecovery(std::function<TTolvaneFileStamp()> diskStamp, QObject* parent);
    ~TRecovery() override; // waits for a write under way; the copy stays

    // The folder of the recovery files: $XDG_STATE_HOME/Notaro or ~/.local/state/Notaro.
    static std::string Folder();

    // The document's changes are on disk or were dropped: the copy goes, and the document as it is now counts
    // as the starting point.
    void Discard();
    // Writes what is not yet in the copy now and waits for it: before the desktop session ends the program.
    void Flush();

    // Called when the data file `NotaroDatei->Dateiname` has just been opened and passed its checks (its
    // password, when it has one, was asked). When a copy of it is left from a program that did not end
    // normally and it differs from the file, asks whether to restore it. True when the document was replaced
    // by the restored one.
    bool OfferForOpenFile(QWidget* parent);
    // At start, when the document holds no changes: offers the copy of a document that never had a file.
    bool OfferWithoutFile(QWidget* parent);

    // The bytes a save of `datei` would write, as the copy holds them; the document stays as it is.
    static std::vector<unsigned char> Snapshot(TNotaroDatei& datei);

    // For tests and the benchmark: the timing, the writes done, waiting for a write under way.
    void SetDelays(std::chrono::milliseconds quiet, std::chrono::milliseconds longest, std::chrono::milliseconds poll);
    int WritesDone() const { return FWritesDone; }
    void WaitForWrite();
    // The recovery file of the document as it is now ("" while it has none).
    std::string CurrentPath() const { return FFile.Held() ? FFile.Path() : std::string(); }
    // How long the last serialisation took on this thread, all its slices together, and the longest slice so
    // far: the longest the event loop waited for the copy.
    std::chrono::nanoseconds LastSnapshotTime() const { return FLastSnapshot; }
    std::chrono::nanoseconds LongestSliceTime() const { return FLongestSlice; }
    // The slices of the copy being made or made last.
    const std::vector<std::chrono::nanoseconds>& Slices() const { return FSlices; }

private:
    void Poll();
    void WriteNow();
    void ContinueSnapshot();
    void ScheduleAfterChange();
    void CollectWrite();
    bool Offer(const std::string& path, const std::string& dataFile, QWidget* parent);
    void ReportDamaged(const std::string& path, const QString& reason);

    std::function<TTolvaneFileStamp()> FDiskStamp;
    TTolvaneRecoveryFile FFile;
    QTimer FPollTimer;
    QTimer FQuietTimer;
    std::chrono::milliseconds FQuiet{2000};
    std::chrono::milliseconds FLongest{10000};
    const void* FSeenDocument = nullptr;
    std::uint64_t FSeenEdits = 0;
    QDateTime FChangedAt;                                  // the last change not yet in the copy
    std::chrono::steady_clock::time_point FFirstUnwritten; // the first change not yet in the copy
    bool FDirty = false;
    std::future<void> FWriting;
    int FWritesDone = 0;
    bool FWriteFailedReported = false;
    std::unique_ptr<TDocumentSnapshot> FSnapshot; // a copy being serialised
    std::string FSnapshotPath;
    std::chrono::nanoseconds FSnapshotTime{0};
    std::chrono::nanoseconds FLastSnapshot{0};
    std::chrono::nanoseconds FLongestSlice{0};
    std::vector<std::chrono::nanoseconds> FSlices;
    std::size_t FLastSize = 0;
};
