#include "Recovery.h"

#include "PasswordDlg.h"

#include "model/Bearbeitung.h"
#include "model/NotaroDatei.h"
#include "persistence/Stream.h"
#include "persistence/TolvaneFiler.h"
#include "ui/AnsiText.h"
#include "ui/Clock.h"
#include "ui/Command.h"
#include "ui/MessageBox.h"
#include "ui/Translation.h"

#include <QFile>
#include <QLocale>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>

namespace {

// The serialisation's own buffer: larger than the data file's, so that a big school goes to memory in few
// steps; the bytes are the same whatever its size.
constexpr int kSnapshotBuffer = 256 * 1024;

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::vector<unsigned char> FileBytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QString Decoded(const std::string& fileName) {
    return QFile::decodeName(QByteArray::fromStdString(fileName));
}

// One slice of a copy takes at most about this long on the interface thread.
constexpr auto kSliceBudget = std::chrono::milliseconds(4);

} // namespace

// The document's bytes exactly as a save would write them, produced a slice at a time: the header and the
// classes, the pupils a few hundred at a time, then the rest. It never calls the document's WriteTo, which
// would mark the document saved. Valid only while the document is unchanged: the owner checks that before
// every slice.
class TDocumentSnapshot {
public:
    // `expectedSize` is reserved at once: growing the bytes step by step would copy them over and over, each
    // copy a pause of its own.
    TDocumentSnapshot(TNotaroDatei& datei, std::size_t expectedSize)
        : Datei(&datei), Edits(datei.Bearbeitungen), Dateiname(datei.Dateiname), FMemory(Reserved(expectedSize)),
          FWriter(std::make_unique<TTolvaneWriter>(FMemory, kSnapshotBuffer)) {}

    TNotaroDatei* const Datei;
    const std::uint64_t Edits;
    const std::string Dateiname;

    // Writes on until done or until `budget` has passed; true when done.
    bool Step(std::chrono::nanoseconds budget) {
        const auto end = std::chrono::steady_clock::now() + budget;
        TNotaroDatei& d = *Datei;
        TTolvaneWriter& w = *FWriter;
        if (FNextPupil < 0) {
            w.WriteInteger(d.Version);
            w.WriteInteger(d.Wert1);
            w.WriteBoolean(d.KeinKennwort);
            w.WriteBuffer(d.KennwortHash.data(), d.KennwortHash.size());
            w.WriteObject(d.Klassen);
            w.WriteInteger(d.Schueler.Count());
            FNextPupil = 0;
        }
        while (FNextPupil < d.Schueler.Count()) {
            w.WriteInteger(0); // the list's one class
            d.Schueler.Items(FNextPupil)->WriteTo(w);
            ++FNextPupil;
            if (FNextPupil % 16 == 0 && std::chrono::steady_clock::now() >= end) {
                return false;
            }
        }
        w.WriteObject(d.Zeugnisbemerkungen);
        w.WriteObject(d.Noten);
        w.WriteObject(d.Zeugnisbeurteilungen);
        w.WriteObject(d.Versetzungsarten);
        w.WriteObject(d.Empfehlungen);
        w.WriteObject(d.Abschluesse);
        w.WriteObject(d.Abschlussarten);
        w.WriteInteger(d.Mandant);
        w.WriteInteger(d.SignaturID);
        w.WriteInteger(d.ZeitraumID);
        w.WriteString(d.Signatur);
        w.WriteString(d.Zeitraum);
        w.WriteString(d.Bemerkung);
        for (int i = 0; i < TVisibleCols::Count; ++i) {
            w.WriteBoolean(d.VisibleCols[i].Visible);
            w.WriteString(d.VisibleCols[i].Caption);
        }
        w.WriteBoolean(d.PositionEditierbar);
        w.WriteBoolean(d.MerkmalEditierbar);
        w.WriteBoolean(d.WeitereDaten);
        w.WriteBoolean(d.WeitereDatenGruppe1);
        w.Flush();
        FWriter.reset();
        return true;
    }
    std::vector<unsigned char> TakeBytes() { return FMemory.TakeBytes(); }

private:
    static std::vector<unsigned char> Reserved(std::size_t size) {
        std::vector<unsigned char> bytes;
        bytes.reserve(size);
        return bytes;
    }

    TMemoryStream FMemory;
    std::unique_ptr<TTolvaneWriter> FWriter;
    int FNextPupil = -1;
};

std::vector<unsigned char> TRecovery::Snapshot(TNotaroDatei& datei) {
    TDocumentSnapshot snapshot(datei, 0);
    snapshot.Step(std::chrono::hours(1));
    return snapshot.TakeBytes();
}

TRecovery::TRecovery(std::function<TTolvaneFileStamp()> diskStamp, QObject* parent)
    : QObject(parent), FDiskStamp(std::move(diskStamp)) {
    FQuietTimer.setSingleShot(true);
    connect(&FQuietTimer, &QTimer::timeout, this, [this] { WriteNow(); });
    connect(&FPollTimer, &QTimer::timeout, this, [this] { Poll(); });
    FPollTimer.start(250);
}

TRecovery::~TRecovery() {
    FSnapshot.reset();
    if (FWriting.valid()) {
        FWriting.wait();
    }
}

std::string TRecovery::Folder() {
    return TTolvaneRecoveryFile::DefaultFolder();
}

void TRecovery::SetDelays(std::chrono::milliseconds quiet, std::chrono::milliseconds longest,
                          std::chrono::milliseconds poll) {
    FQuiet = quiet;
    FLongest = longest;
    FPollTimer.start(poll);
}

void TRecovery::Poll() {
    CollectWrite();
    const TNotaroDatei* datei = NotaroDatei;
    if (datei == nullptr) {
        return;
    }
    if (datei != FSeenDocument) {
        FSeenDocument = datei;
        FSeenEdits = datei->Bearbeitungen;
        FDirty = false;
        return;
    }
    if (datei->Bearbeitungen == FSeenEdits) {
        return;
    }
    FSeenEdits = datei->Bearbeitungen;
    if (!datei->Geaendert) {
        return;
    }
    FChangedAt = TClock::Now();
    if (!FDirty) {
        FDirty = true;
        FFirstUnwritten = std::chrono::steady_clock::now();
    }
    ScheduleAfterChange();
}

void TRecovery::ScheduleAfterChange() {
    // Quiet after the last change, but never later than the longest delay after the first one: a teacher who
    // types on and on is protected as well.
    const auto now = std::chrono::steady_clock::now();
    const auto dueLatest = FFirstUnwritten + FLongest;
    const auto due = std::min(now + FQuiet, dueLatest);
    FQuietTimer.start(
        std::max(std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(due - now)));
}

void TRecovery::CollectWrite() {
    if (!FWriting.valid() || FWriting.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return;
    }
    try {
        FWriting.get();
        ++FWritesDone;
    } catch (const std::exception& error) {
        // A copy that cannot be written must not stop the teacher's work; the next change tries again.
        if (!FWriteFailedReported) {
            FWriteFailedReported = true;
            std::fprintf(stderr, "Notaro: Wiederherstellungsdatei kann nicht geschrieben werden: %s\n", error.what());
        }
    }
}

void TRecovery::WaitForWrite() {
    if (FWriting.valid()) {
        FWriting.wait();
    }
    CollectWrite();
}

void TRecovery::WriteNow() {
    TNotaroDatei* datei = NotaroDatei;
    if (datei == nullptr || !FDirty || FSnapshot) {
        return;
    }
    if (FWriting.valid() && FWriting.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        FQuietTimer.start(50); // one write at a time; this one follows
        return;
    }
    CollectWrite();
    if (!datei->Geaendert) {
        FDirty = false;
        return; // saved meanwhile
    }
    const std::string path = TTolvaneRecoveryFile::PathFor(Folder(), datei->Dateiname);
    if (!FFile.Held() || FFile.Path() != path) {
        FFile.Discard(); // the copy of the document under its former name
        if (!FFile.Acquire(path)) {
            FDirty = false;
            return; // another running Notaro keeps a copy of this file
        }
        // A copy nobody has taken back yet is never overwritten.
        if (Exists(path) && TTolvaneRecoveryFile::SetAside(path).empty()) {
            FFile.Release();
            FDirty = false;
            return;
        }
    }
    FSnapshot = std::make_unique<TDocumentSnapshot>(*datei, FLastSize + FLastSize / 8);
    FSlices.clear();
    FSnapshotPath = path;
    FSnapshotTime = std::chrono::nanoseconds(0);
    ContinueSnapshot();
}

void TRecovery::ContinueSnapshot() {
    if (!FSnapshot) {
        return;
    }
    TNotaroDatei* datei = NotaroDatei;
    // A load keeps the document and its edit count but not its content, and clears Geaendert, as a save does.
    if (datei != FSnapshot->Datei || datei->Bearbeitungen != FSnapshot->Edits || !datei->Geaendert ||
        datei->Dateiname != FSnapshot->Dateiname) {
        // Changed between two slices: begin again after the next quiet, or the longest delay from now. Not at
        // once: while edits come faster than a copy takes (a held Ctrl+Z), starting over at every edit would cost
        // a slice per edit and never finish.
        FSnapshot.reset();
        Poll();
        if (FDirty) {
            FFirstUnwritten = std::chrono::steady_clock::now();
            ScheduleAfterChange();
        }
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool done = FSnapshot->Step(kSliceBudget);
    const auto slice = std::chrono::steady_clock::now() - start;
    FSnapshotTime += slice;
    FLongestSlice = std::max(FLongestSlice, std::chrono::duration_cast<std::chrono::nanoseconds>(slice));
    FSlices.push_back(slice);
    if (!done) {
        QTimer::singleShot(0, this, [this] { ContinueSnapshot(); });
        return;
    }
    FLastSnapshot = FSnapshotTime;
    TTolvaneRecoveryHeader header;
    header.DataFile = datei->Dateiname;
    header.ChangedAtMs = FChangedAt.toMSecsSinceEpoch();
    header.Edits = datei->Bearbeitungen;
    if (!datei->Dateiname.empty() && FDiskStamp) {
        header.Stamp = FDiskStamp();
    }
    std::vector<unsigned char> bytes = FSnapshot->TakeBytes();
    FLastSize = bytes.size();
    FWriting = std::async(std::launch::async, [path = FSnapshotPath, header, bytes = std::move(bytes)] {
        TTolvaneRecoveryFile::Write(path, header, bytes);
    });
    FSnapshot.reset();
    FDirty = false;
}

void TRecovery::Flush() {
    FQuietTimer.stop();
    if (!FSnapshot && FDirty) {
        WriteNow();
    }
    while (FSnapshot) {
        ContinueSnapshot(); // at once: the program is about to end
    }
    WaitForWrite();
}

void TRecovery::Discard() {
    FQuietTimer.stop();
    FSnapshot.reset();
    WaitForWrite();
    FFile.Discard();
    FDirty = false;
    FSeenDocument = NotaroDatei;
    FSeenEdits = NotaroDatei != nullptr ? NotaroDatei->Bearbeitungen : 0;
}

bool TRecovery::OfferForOpenFile(QWidget* parent) {
    if (NotaroDatei == nullptr || NotaroDatei->Dateiname.empty()) {
        return false;
    }
    const std::string dataFile = NotaroDatei->Dateiname;
    return Offer(TTolvaneRecoveryFile::PathFor(Folder(), dataFile), dataFile, parent);
}

bool TRecovery::OfferWithoutFile(QWidget* parent) {
    if (NotaroDatei == nullptr || NotaroDatei->Geaendert) {
        return false;
    }
    return Offer(TTolvaneRecoveryFile::PathFor(Folder(), {}), {}, parent);
}

void TRecovery::ReportDamaged(const std::string& path, const QString& reason) {
    const std::string aside = TTolvaneRecoveryFile::SetAside(path);
    if (aside.empty()) {
        FFile.Release();
    } else {
        FFile.Discard(); // only the lock file is left to go
    }
    QString text = Translate("Die Wiederherstellungsdatei \"%s\" kann nicht gelesen werden und wird nicht verwendet.") +
                   u'\n' + reason + u'\n';
    text += aside.empty() ? Translate("Sie bleibt, wo sie ist.") : Translate("Sie wurde unter \"%s\" aufbewahrt.");
    TMessageBox::Show(
        {Translate("Wiederherstellung"), QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, text, true},
        {Decoded(path), Decoded(aside)});
}

bool TRecovery::Offer(const std::string& path, const std::string& dataFile, QWidget* parent) {
    try {
        // Nothing is offered over a document that has a copy of its own: it has changes to lose.
        if (!Exists(path) || FFile.Held() || TTolvaneRecoveryFile::HeldElsewhere(path)) {
            return false; // none, or the copy of a Notaro that is running
        }
        if (!FFile.Acquire(path)) {
            return false;
        }
        TTolvaneRecoveryContent content;
        auto recovered = std::make_unique<TNotaroDatei>();
        try {
            content = TTolvaneRecoveryFile::Read(path);
            if (content.Header.DataFile != dataFile) {
                throw ETolvaneRecoveryDamaged(
                    Translate("Die Wiederherstellungsdatei gehört zu einer anderen Datei.").toStdString());
            }
            TMemoryStream memory(content.Document);
            recovered->LoadFromStream(memory, kSnapshotBuffer);
        } catch (const std::exception& error) {
            ReportDamaged(path, QString::fromUtf8(error.what()));
            return false;
        }
        if (!dataFile.empty() && FileBytes(dataFile) == content.Document) {
            FFile.Discard(); // the file holds every change already
            return false;
        }

        // The copy opens only to whom the file would open: its own password settings count. The file's
        // password, asked just now, serves when it is the same.
        const TNotaroDatei& current = *NotaroDatei;
        const bool askedAlready = !dataFile.empty() && current.Dateiname == dataFile && current.KennwortAbfragen() &&
                                  SameKennwortHash(current.KennwortHash, recovered->KennwortHash);
        if (recovered->KennwortAbfragen() && !askedAlready) {
            const std::optional<std::string> password = QStringToAnsi(TPasswordDlg::AskPassword(parent));
            if (!password || !SameKennwortHash(HashKennwort(*password), recovered->KennwortHash)) {
                // Kept for whoever knows the password, out of the way of this document's own copy.
                const std::string aside = TTolvaneRecoveryFile::SetAside(path, "gesperrt");
                if (aside.empty()) {
                    FFile.Release();
                } else {
                    FFile.Discard();
                }
                TMessageBox::Show({Translate("Fehler"), QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok,
                                   Translate("Sie haben ein falsches Kennwort eingegeben.") + u'\n' +
                                       Translate("Die nicht gespeicherten Änderungen werden nicht wiederhergestellt; "
                                                 "sie bleiben in \"%s\" aufbewahrt."),
                                   true},
                                  {Decoded(aside.empty() ? path : aside)});
                return false;
            }
        }

        const QDateTime changedAt = QDateTime::fromMSecsSinceEpoch(content.Header.ChangedAtMs).toLocalTime();
        QString text = Translate("Notaro wurde nicht ordnungsgemäß beendet.") + u'\n';
        text += dataFile.empty() ? Translate("Für ein neues Dokument ohne Datei gibt es Änderungen vom %s um %s Uhr, "
                                             "die nicht gespeichert wurden.")
                                 : Translate("Für die Datei \"%s\" gibt es Änderungen vom %s um %s Uhr, die nicht "
                                             "gespeichert wurden.");
        if (!dataFile.empty() && content.Header.Stamp.Exists &&
            !(TTolvaneFileStamp::Of(dataFile) == content.Header.Stamp)) {
            text += u'\n' + Translate("Die Datei wurde seitdem außerhalb dieses Notaro geändert.");
        }
        text += QStringLiteral("\n\n") +
                Translate("Wiederherstellen lädt die Änderungen; in die Datei geschrieben werden sie erst beim "
                          "Speichern. Verwerfen löscht sie.");
        const TMessageBoxSpec question{Translate("Wiederherstellung"),
                                       QMessageBox::Question,
                                       QMessageBox::Yes | QMessageBox::No,
                                       QMessageBox::Yes,
                                       text,
                                       false};
        QStringList arguments;
        if (!dataFile.empty()) {
            arguments << Decoded(dataFile);
        }
        arguments << QLocale().toString(changedAt.date(), QStringLiteral("dd.MM.yyyy"))
                  << QLocale().toString(changedAt.time(), QStringLiteral("HH:mm"));
        if (TMessageBox::Show(question, arguments,
                              {{QMessageBox::Yes, Translate("Wiederherstellen")},
                               {QMessageBox::No, Translate("Verwerfen")}}) != QMessageBox::Yes) {
            FFile.Discard();
            return false;
        }

        // Read again into the document itself, so that everything holding it keeps holding it; the bytes were
        // read once already, so only a lack of memory can fail here, and it leaves an empty document.
        try {
            TMemoryStream memory(content.Document);
            Bearbeitung().Clear(); // its steps point into the objects the reading replaces
            NotaroDatei->LoadFromStream(memory, kSnapshotBuffer);
        } catch (...) {
            FFile.Release();
            FreeNotaroDatei();
            CreateNotaroDatei();
            throw;
        }
        NotaroDatei->Dateiname = dataFile;
        NotaroDatei->MarkGeaendert();
        // The copy on disk is this document: nothing to write until the next change.
        FSeenDocument = NotaroDatei;
        FSeenEdits = NotaroDatei->Bearbeitungen;
        FDirty = false;
        return true;
    } catch (...) {
        ShowEscapedError(std::current_exception());
        return false;
    }
}
