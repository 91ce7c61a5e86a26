#pragma once

#include "core/TolvaneFileStamp.h"
#include "core/TolvaneRecoveryFile.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;
class TDocumentSnapshot;
class TNotaroDatei;
struct TBearbeitungsZiel;

// Keeps a copy of the unsaved document in the user's state folder, so that a crash or a dead battery does not
// lose an evening's work, and offers it back at the next start or open of the file.
//
// It learns of changes from the edit path (and, for anything else, by the document's edit counter); two seconds
// after the last change, and at the latest ten seconds after the first change not yet copied however fast the
// teacher types, the document is serialised to memory on this thread, in slices of a few milliseconds between
// which the event loop runs (a big school takes longer than a frame), and the bytes are written on a worker
// thread. An edit between two slices does not start the copy anew: the pupil it changed is serialised again at
// the end, so that the copy is the document as it is when the last slice ends. The document is never touched
// off this thread.
//
// Each running program has a copy of its own; a copy left by a program that ended without removing it is an
// orphan of its file, offered at the next open of that file, newest first. An orphan is never overwritten: the
// teacher restores it (it then becomes this program's copy), keeps it for later ("Später", also Escape or the
// close box) or discards it, after being asked once more. The program's own copy goes away when the document is
// saved, its changes are dropped ("Nein"), another file is opened or the program ends normally.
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
    // password, when it has one, was asked). Offers each copy of it left by a program that did not end
    // normally and that differs from the file, newest first. True when the document was replaced by one of them.
    bool OfferForOpenFile(QWidget* parent);
    // At start, when the document holds no changes: offers the copies of documents that never had a file.
    bool OfferWithoutFile(QWidget* parent);

    // The bytes a save of `datei` would write, as the copy holds them; the document stays as it is.
    static std::vector<unsigned char> Snapshot(TNotaroDatei& datei);

    // Why the last copy could not be made, in the teacher's words ("" while copies are made).
    const QString& Problem() const { return FProblem; }

    // For tests and the benchmark: the timing, the clock it is measured by, the writes done, waiting for a write
    // under way. The clock is asked at every poll; a copy starts at the first poll at or after its time.
    using TUhr = std::function<std::chrono::steady_clock::time_point()>;
    void SetDelays(std::chrono::milliseconds quiet, std::chrono::milliseconds longest, std::chrono::milliseconds poll);
    void SetClock(TUhr uhr) { FUhr = std::move(uhr); }
    int WritesDone() const { return FWritesDone; }
    void WaitForWrite();
    // This program's copy of the document as it is now ("" while it has none).
    std::string CurrentPath() const { return FFile.Held() ? FFile.Path() : std::string(); }
    // How long the last serialisation took on this thread, all its slices together, and the longest slice so
    // far: the longest the event loop waited for the copy.
    std::chrono::nanoseconds LastSnapshotTime() const { return FLastSnapshot; }
    std::chrono::nanoseconds LongestSliceTime() const { return FLongestSlice; }
    // The slices of the copy being made or made last (the last one includes the pupils serialised again).
    const std::vector<std::chrono::nanoseconds>& Slices() const { return FSlices; }

Q_SIGNALS:
    // Copies cannot be made (or can again, with an empty text).
    void ProblemChanged(const QString& problem);

private:
    enum class TAntwort { Wiederhergestellt, Behalten, Verworfen, Uebergangen };

    void Poll();
    void NoteChange();
    void EditAnnounced(const TBearbeitungsZiel& ziel);
    void WriteNow();
    void ContinueSnapshot();
    void FinishSnapshot();
    void ScheduleAfterChange();
    void CollectWrite();
    void SetProblem(const QString& problem);
    bool Offer(const std::string& dataFile, QWidget* parent);
    TAntwort OfferOne(TTolvaneRecoveryFile& copy, const std::string& dataFile, QWidget* parent);
    void KeepAside(TTolvaneRecoveryFile& copy, const QString& text, const std::string& why);

    std::function<TTolvaneFileStamp()> FDiskStamp;
    TTolvaneRecoveryFile FFile;
    std::string FFileFor; // the data file FFile is the copy of
    TUhr FUhr = [] { return std::chrono::steady_clock::now(); };
    QTimer FPollTimer;
    std::optional<std::chrono::steady_clock::time_point> FDue; // when the next copy begins
    std::chrono::milliseconds FQuiet{2000};
    std::chrono::milliseconds FLongest{10000};
    const void* FSeenDocument = nullptr;
    std::uint64_t FSeenEdits = 0;
    QDateTime FChangedAt;                                  // the last change not yet in the copy
    std::chrono::steady_clock::time_point FFirstUnwritten; // the first change not yet in the copy
    bool FDirty = false;
    int FHoerer = 0;
    std::future<void> FWriting; // ends when the copy is on disk
    std::chrono::steady_clock::time_point FCopyStarted;
    std::chrono::steady_clock::duration FLastCopyTime{0}; // from the first slice until on disk
    int FWritesDone = 0;
    QString FProblem;
    std::unique_ptr<TDocumentSnapshot> FSnapshot; // a copy being serialised
    std::string FSnapshotPath;
    std::chrono::nanoseconds FSnapshotTime{0};
    std::chrono::nanoseconds FLastSnapshot{0};
    std::chrono::nanoseconds FLongestSlice{0};
    std::vector<std::chrono::nanoseconds> FSlices;
    std::size_t FLastSize = 0;
};
