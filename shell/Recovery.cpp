#include "Recovery.h"

#include "FileName.h"
#include "PasswordDlg.h"

#include "core/TolvaneSystemError.h"

#include "model/Aenderungen.h"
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

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <system_error>

namespace {

// The serialisation's own buffer: larger than the data file's, so that a big school goes to memory in few
// steps; the bytes are the same whatever its size.
constexpr int kSnapshotBuffer = 256 * 1024;

std::vector<unsigned char> FileBytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QString Decoded(const std::string& fileName) {
    return DecodeFileName(fileName);
}

// One slice of a copy takes at most about this long on the interface thread.
constexpr auto kSliceBudget = std::chrono::milliseconds(4);

// A pupil serialised again at the end of a copy, because an edit changed it after its slice: the bytes that
// replace the pupil's bytes [Start, End) of the copy.
struct TPatch {
    std::size_t Start = 0;
    std::size_t End = 0;
    std::vector<unsigned char> Bytes;
};

// The copy's bytes with the patches in place of what they replace.
std::vector<unsigned char> Patched(std::vector<unsigned char> bytes, const std::vector<TPatch>& patches) {
    if (patches.empty()) {
        return bytes;
    }
    std::size_t size = bytes.size();
    for (const TPatch& patch : patches) {
        size = size - (patch.End - patch.Start) + patch.Bytes.size();
    }
    std::vector<unsigned char> result;
    result.reserve(size);
    std::size_t at = 0;
    for (const TPatch& patch : patches) {
        result.insert(result.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes.begin() + static_cast<std::ptrdiff_t>(patch.Start));
        result.insert(result.end(), patch.Bytes.begin(), patch.Bytes.end());
        at = patch.End;
    }
    result.insert(result.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
    return result;
}

// Why a copy cannot be made, for the teacher.
QString ReasonOf(const std::exception& error) {
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        switch (system->code().value()) {
        case ENOSPC:
        case EDQUOT:
            return Translate("Auf dem Datenträger ist kein Platz mehr frei.");
        case EACCES:
        case EPERM:
            return Translate("Keine Berechtigung für den Ordner \"%1\".").arg(Decoded(TRecovery::Folder()));
        case EROFS:
            return Translate("Der Ordner \"%1\" ist schreibgeschützt.").arg(Decoded(TRecovery::Folder()));
        case ELOOP:
        case EEXIST:
            return Translate("Im Ordner \"%1\" liegt eine fremde Verknüpfung oder Datei.")
                .arg(Decoded(TRecovery::Folder()));
        default:
            return QString::fromStdString(ExceptionText(error));
        }
    }
    return QString::fromStdString(ExceptionText(error));
}

} // namespace

// The document's bytes exactly as a save would write them, produced a slice at a time: the header and the
// classes, the pupils a few hundred at a time, then the rest. It never calls the document's WriteTo, which
// would mark the document saved. Each pupil's place in the bytes is kept, so that a pupil an edit changes after
// its slice can be serialised again at the end; edits change nothing but pupils (their courses, details and
// remarks), and none adds or removes one.
class TDocumentSnapshot {
public:
    // `expectedSize` is reserved at once: growing the bytes step by step would copy them over and over, each
    // copy a pause of its own.
    TDocumentSnapshot(TNotaroDatei& datei, std::size_t expectedSize)
        : Datei(&datei), Edits(datei.Bearbeitungen), Dateiname(datei.Dateiname), FMemory(Reserved(expectedSize)),
          FWriter(std::make_unique<TTolvaneWriter>(FMemory, kSnapshotBuffer)) {
        FOffsets.reserve(static_cast<std::size_t>(datei.Schueler.Count()) + 1);
    }

    TNotaroDatei* const Datei;
    const std::uint64_t Edits;
    const std::string Dateiname;
    std::uint64_t Announced = 0; // edits the edit path announced since the copy began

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
            w.Flush();
            FNextPupil = 0;
            FChanged.assign(static_cast<std::size_t>(d.Schueler.Count()), false);
        }
        while (FNextPupil < d.Schueler.Count()) {
            FOffsets.push_back(FMemory.Position());
            WritePupil(w, FNextPupil);
            w.Flush(); // so that the pupil's end is known
            ++FNextPupil;
            if (FNextPupil % 16 == 0 && std::chrono::steady_clock::now() >= end) {
                return false;
            }
        }
        FOffsets.push_back(FMemory.Position());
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

    // An edit changed this pupil: when its slice is done already, it is serialised again at the end.
    void Changed(const TSchueler* schueler) {
        if (FNextPupil <= 0 || schueler == nullptr) {
            return;
        }
        const int index = Datei->Schueler.IndexOf(const_cast<TSchueler*>(schueler));
        if (index >= 0 && index < FNextPupil) {
            FChanged[static_cast<std::size_t>(index)] = true;
        }
    }

    // The pupils changed after their slice, serialised as they are now.
    std::vector<TPatch> Patches() {
        std::vector<TPatch> patches;
        for (std::size_t i = 0; i < FChanged.size(); ++i) {
            if (!FChanged[i]) {
                continue;
            }
            TMemoryStream memory;
            {
                TTolvaneWriter writer(memory, 4096);
                WritePupil(writer, static_cast<int>(i));
                writer.Flush();
            }
            patches.push_back({FOffsets[i], FOffsets[i + 1], memory.TakeBytes()});
        }
        return patches;
    }

    std::vector<unsigned char> TakeBytes() { return FMemory.TakeBytes(); }

private:
    static std::vector<unsigned char> Reserved(std::size_t size) {
        std::vector<unsigned char> bytes;
        bytes.reserve(size);
        return bytes;
    }
    void WritePupil(TTolvaneWriter& w, int index) const {
        w.WriteInteger(0); // the list's one class
        Datei->Schueler.Items(index)->WriteTo(w);
    }

    TMemoryStream FMemory;
    std::unique_ptr<TTolvaneWriter> FWriter;
    int FNextPupil = -1;
    std::vector<std::size_t> FOffsets; // where each pupil's bytes begin; the last entry ends the pupils
    std::vector<bool> FChanged;
};

std::vector<unsigned char> TRecovery::Snapshot(TNotaroDatei& datei) {
    TDocumentSnapshot snapshot(datei, 0);
    snapshot.Step(std::chrono::hours(1));
    return snapshot.TakeBytes();
}

TRecovery::TRecovery(std::function<TTolvaneFileStamp()> diskStamp, QObject* parent)
    : QObject(parent), FDiskStamp(std::move(diskStamp)) {
    connect(&FPollTimer, &QTimer::timeout, this, [this] { Poll(); });
    FPollTimer.start(100);
    FHoerer = Bearbeitung().HoereAenderungen([this](const TBearbeitungsZiel& ziel) { EditAnnounced(ziel); });
}

TRecovery::~TRecovery() {
    Bearbeitung().Entferne(FHoerer);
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

void TRecovery::EditAnnounced(const TBearbeitungsZiel& ziel) {
    if (FSnapshot) {
        ++FSnapshot->Announced;
        FSnapshot->Changed(ziel.Schueler);
    }
    NoteChange();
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
        FDue.reset();
        return;
    }
    if (datei->Bearbeitungen != FSeenEdits) {
        NoteChange(); // a change the edit path did not announce
    }
    if (FDue && FUhr() >= *FDue) {
        WriteNow();
    }
}

void TRecovery::NoteChange() {
    const TNotaroDatei* datei = NotaroDatei;
    if (datei == nullptr || datei != FSeenDocument) {
        return; // the poll takes a new document as its starting point
    }
    FSeenEdits = datei->Bearbeitungen;
    if (!datei->Geaendert) {
        return;
    }
    FChangedAt = TClock::Now();
    if (!FDirty) {
        FDirty = true;
        FFirstUnwritten = FUhr();
    }
    if (!FSnapshot) {
        ScheduleAfterChange();
    }
}

void TRecovery::ScheduleAfterChange() {
    // Quiet after the last change, but a copy on disk at the latest the longest delay after the first change
    // not yet in one: it starts as early before that as the last copy took, so that a teacher who types on and
    // on is protected as well.
    const auto lead = std::min<std::chrono::steady_clock::duration>(
        std::max<std::chrono::steady_clock::duration>(FLastCopyTime + FPollTimer.intervalAsDuration(), FLongest / 10),
        FLongest / 2);
    FDue = std::min(FUhr() + FQuiet, FFirstUnwritten + FLongest - lead);
}

void TRecovery::CollectWrite() {
    if (!FWriting.valid() || FWriting.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return;
    }
    try {
        FWriting.get();
        FLastCopyTime = FUhr() - FCopyStarted;
        ++FWritesDone;
        SetProblem({});
    } catch (const std::exception& error) {
        // A copy that cannot be written must not stop the teacher's work; the next change tries again.
        SetProblem(ReasonOf(error));
    }
}

void TRecovery::SetProblem(const QString& problem) {
    if (problem == FProblem) {
        return;
    }
    FProblem = problem;
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "Notaro: Sicherungskopie nicht möglich: %s\n", problem.toLocal8Bit().constData());
    }
    Q_EMIT ProblemChanged(FProblem);
}

void TRecovery::WaitForWrite() {
    if (FWriting.valid()) {
        FWriting.wait();
    }
    CollectWrite();
}

void TRecovery::WriteNow() {
    TNotaroDatei* datei = NotaroDatei;
    if (FSnapshot) {
        return;
    }
    if (datei == nullptr || !FDirty) {
        FDue.reset();
        return;
    }
    if (FWriting.valid() && FWriting.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return; // one write at a time; the next poll begins this one
    }
    FDue.reset();
    CollectWrite();
    if (!datei->Geaendert) {
        FDirty = false;
        return; // saved meanwhile
    }
    if (!FFile.Held() || FFileFor != datei->Dateiname) {
        FFile.Discard(); // the copy of the document under its former name
        try {
            TTolvaneRecoveryFile::RemoveLeftovers(Folder());
            FFile.AcquireNew(Folder(), datei->Dateiname);
            FFileFor = datei->Dateiname;
        } catch (const std::exception& error) {
            SetProblem(ReasonOf(error));
            return; // the next change tries again
        }
    }
    FCopyStarted = FUhr();
    // Room for the whole copy at once: growing it would copy it over and over, each a pause of its own. Before
    // the first copy the file's size is the best guess.
    std::size_t expected = FLastSize;
    if (expected == 0 && FDiskStamp && !datei->Dateiname.empty()) {
        expected = static_cast<std::size_t>(std::max<std::int64_t>(FDiskStamp().Size, 0));
    }
    FSnapshot = std::make_unique<TDocumentSnapshot>(*datei, expected + expected / 8);
    FSlices.clear();
    FSnapshotPath = FFile.Path();
    FSnapshotTime = std::chrono::nanoseconds(0);
    ContinueSnapshot();
}

void TRecovery::ContinueSnapshot() {
    if (!FSnapshot) {
        return;
    }
    TNotaroDatei* datei = NotaroDatei;
    // A load keeps the document but not its content, and clears Geaendert, as a save does; both drop the copy.
    if (datei != FSnapshot->Datei || !datei->Geaendert || datei->Dateiname != FSnapshot->Dateiname) {
        FSnapshot.reset();
        Poll();
        if (FDirty) {
            ScheduleAfterChange();
        }
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    const bool done = FSnapshot->Step(kSliceBudget);
    if (!done) {
        const auto slice = std::chrono::steady_clock::now() - start;
        FSnapshotTime += slice;
        FLongestSlice = std::max(FLongestSlice, std::chrono::duration_cast<std::chrono::nanoseconds>(slice));
        FSlices.push_back(slice);
        QTimer::singleShot(0, this, [this] { ContinueSnapshot(); });
        return;
    }
    FinishSnapshot();
    const auto slice = std::chrono::steady_clock::now() - start;
    FSnapshotTime += slice;
    FLongestSlice = std::max(FLongestSlice, std::chrono::duration_cast<std::chrono::nanoseconds>(slice));
    FSlices.push_back(slice);
    FLastSnapshot = FSnapshotTime;
}

void TRecovery::FinishSnapshot() {
    TNotaroDatei* datei = NotaroDatei;
    std::vector<unsigned char> bytes;
    std::vector<TPatch> patches;
    if (datei->Bearbeitungen - FSnapshot->Edits == FSnapshot->Announced) {
        patches = FSnapshot->Patches();
        bytes = FSnapshot->TakeBytes();
    } else {
        // A change nobody announced: which pupil it touched is unknown, so the copy is made whole, now.
        bytes = Snapshot(*datei);
    }
    FSnapshot.reset();
    TTolvaneRecoveryHeader header;
    header.DataFile = datei->Dateiname;
    header.ChangedAtMs = FChangedAt.toMSecsSinceEpoch();
    header.Edits = datei->Bearbeitungen;
    if (!datei->Dateiname.empty() && FDiskStamp) {
        header.Stamp = FDiskStamp();
    }
    FLastSize = bytes.size();
    FWriting = std::async(std::launch::async, [path = FSnapshotPath, header, bytes = std::move(bytes),
                                               patches = std::move(patches)]() mutable {
        TTolvaneRecoveryFile::Write(path, header, Patched(std::move(bytes), patches));
    });
    // Everything up to now is in this copy.
    FSeenEdits = datei->Bearbeitungen;
    FDirty = false;
}

void TRecovery::Flush() {
    FDue.reset();
    if (!FSnapshot && FDirty) {
        WriteNow();
    }
    while (FSnapshot) {
        ContinueSnapshot(); // at once: the program is about to end
    }
    WaitForWrite();
}

void TRecovery::Discard() {
    FDue.reset();
    FSnapshot.reset();
    WaitForWrite();
    FFile.Discard();
    FFileFor.clear();
    FDirty = false;
    FSeenDocument = NotaroDatei;
    FSeenEdits = NotaroDatei != nullptr ? NotaroDatei->Bearbeitungen : 0;
}

bool TRecovery::OfferForOpenFile(QWidget* parent) {
    if (NotaroDatei == nullptr || NotaroDatei->Dateiname.empty()) {
        return false;
    }
    return Offer(NotaroDatei->Dateiname, parent);
}

bool TRecovery::OfferWithoutFile(QWidget* parent) {
    if (NotaroDatei == nullptr || NotaroDatei->Geaendert) {
        return false;
    }
    return Offer({}, parent);
}

void TRecovery::KeepAside(TTolvaneRecoveryFile& copy, const QString& text, const std::string& why) {
    const std::string path = copy.Path();
    const std::string aside = TTolvaneRecoveryFile::SetAside(path, why);
    if (aside.empty()) {
        copy.Release();
    } else {
        copy.Discard(); // only the lock file is left to go
    }
    TMessageBox::Show(
        {Translate("Wiederherstellung"), QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok,
         text + u'\n' +
             (aside.empty() ? Translate("Sie bleibt, wo sie ist.") : Translate("Sie wurde unter \"%s\" aufbewahrt.")),
         true},
        {Decoded(path), Decoded(aside)});
}

bool TRecovery::Offer(const std::string& dataFile, QWidget* parent) {
    try {
        // Nothing is offered over a document that has a copy of its own: it has changes to lose.
        if (FFile.Held()) {
            return false;
        }
        try {
            TTolvaneRecoveryFile::RemoveLeftovers(Folder());
        } catch (const std::exception&) {
            // a folder that cannot be read has nothing to offer either
        }
        // Newest first; a copy whose header cannot be read is reported when its turn comes, last.
        struct TKandidat {
            std::string Path;
            std::int64_t ChangedAtMs;
        };
        std::vector<TKandidat> kandidaten;
        for (const std::string& path : TTolvaneRecoveryFile::CopiesOf(Folder(), dataFile)) {
            if (TTolvaneRecoveryFile::HeldElsewhere(path)) {
                continue; // the copy of a Notaro that is running
            }
            std::int64_t changedAt = std::numeric_limits<std::int64_t>::min();
            try {
                changedAt = TTolvaneRecoveryFile::ReadHeader(path).ChangedAtMs;
            } catch (const std::exception&) {
            }
            kandidaten.push_back({path, changedAt});
        }
        std::stable_sort(kandidaten.begin(), kandidaten.end(),
                         [](const TKandidat& a, const TKandidat& b) { return a.ChangedAtMs > b.ChangedAtMs; });
        for (const TKandidat& kandidat : kandidaten) {
            TTolvaneRecoveryFile copy;
            if (!copy.Acquire(kandidat.Path)) {
                continue; // another Notaro took it meanwhile
            }
            if (OfferOne(copy, dataFile, parent) == TAntwort::Wiederhergestellt) {
                FFile = std::move(copy); // this program's copy from now on
                FFileFor = dataFile;
                return true; // the others stay for the next open
            }
        }
        return false;
    } catch (...) {
        ShowEscapedError(std::current_exception());
        return false;
    }
}

TRecovery::TAntwort TRecovery::OfferOne(TTolvaneRecoveryFile& copy, const std::string& dataFile, QWidget* parent) {
    const std::string path = copy.Path();
    const QString unreadable =
        Translate("Die Wiederherstellungsdatei \"%s\" kann nicht gelesen werden und wird nicht verwendet.");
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
        KeepAside(copy, unreadable + u'\n' + QString::fromStdString(ExceptionText(error)), "beschaedigt");
        return TAntwort::Uebergangen;
    }
    // The same check as for the file itself: a copy another edition wrote would be saved into a file that
    // opens nowhere.
    if (recovered->Version != TNotaroDatei::AktuelleVersion) {
        KeepAside(copy,
                  unreadable + u'\n' +
                      Translate("Sie ist mit einer anderen Ausgabe der Version 5 von Notaro erstellt worden."),
                  "andere-ausgabe");
        return TAntwort::Uebergangen;
    }
    if (!dataFile.empty() && FileBytes(dataFile) == content.Document) {
        copy.Discard(); // the file holds every change already
        return TAntwort::Verworfen;
    }

    // The copy opens only to whom the file would open: its own password settings count. The file's password,
    // asked just now, serves when it is the same.
    const TNotaroDatei& current = *NotaroDatei;
    const bool askedAlready = !dataFile.empty() && current.Dateiname == dataFile && current.KennwortAbfragen() &&
                              SameKennwortHash(current.KennwortHash, recovered->KennwortHash);
    if (recovered->KennwortAbfragen() && !askedAlready) {
        const std::optional<std::string> password = QStringToAnsi(TPasswordDlg::AskPassword(parent));
        if (!password || !SameKennwortHash(HashKennwort(*password), recovered->KennwortHash)) {
            // Kept for whoever knows the password, out of the way of this document's own copy.
            const std::string aside = TTolvaneRecoveryFile::SetAside(path, "gesperrt");
            if (aside.empty()) {
                copy.Release();
            } else {
                copy.Discard();
            }
            TMessageBox::Show({Translate("Fehler"), QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok,
                               Translate("Sie haben ein falsches Kennwort eingegeben.") + u'\n' +
                                   Translate("Die nicht gespeicherten Änderungen werden nicht wiederhergestellt; "
                                             "sie bleiben in \"%s\" aufbewahrt."),
                               true},
                              {Decoded(aside.empty() ? path : aside)});
            return TAntwort::Uebergangen;
        }
    }

    const QDateTime changedAt = QDateTime::fromMSecsSinceEpoch(content.Header.ChangedAtMs).toLocalTime();
    const QString day = QLocale().toString(changedAt.date(), QStringLiteral("dd.MM.yyyy"));
    const QString time = QLocale().toString(changedAt.time(), QStringLiteral("HH:mm"));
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
            Translate("Wiederherstellen lädt die Änderungen; in die Datei geschrieben werden sie erst beim Speichern. "
                      "Später lässt sie aufbewahrt, bis die Datei wieder geöffnet wird. Verwerfen löscht sie.");
    QStringList arguments;
    if (!dataFile.empty()) {
        arguments << Decoded(dataFile);
    }
    arguments << day << time;
    const std::optional<int> anzahl = ZaehleAenderungen(*NotaroDatei, *recovered);
    for (;;) {
        const QMessageBox::StandardButton answer =
            TMessageBox::Show({Translate("Wiederherstellung"), QMessageBox::Question,
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, text, false},
                              arguments,
                              {{QMessageBox::Yes, Translate("Wiederherstellen")},
                               {QMessageBox::Cancel, Translate("Später")},
                               {QMessageBox::No, Translate("Verwerfen")}});
        if (answer == QMessageBox::Yes) {
            break;
        }
        if (answer != QMessageBox::No) {
            copy.Release(); // Escape, the close box, "Später": kept for the next open
            return TAntwort::Behalten;
        }
        // The only copy of an evening goes only when the teacher says so twice.
        QString lost;
        if (!anzahl || *anzahl == 0) {
            lost = Translate("Die Änderungen vom %1 um %2 Uhr gehen damit verloren.").arg(day, time);
        } else if (*anzahl == 1) {
            lost = Translate("Eine Änderung vom %1 um %2 Uhr geht damit verloren.").arg(day, time);
        } else {
            lost = Translate("%1 Änderungen vom %2 um %3 Uhr gehen damit verloren.")
                       .arg(QString::number(*anzahl), day, time);
        }
        if (TMessageBox::Show(
                {Translate("Wiederherstellung"), QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
                 QMessageBox::No,
                 lost + u'\n' + Translate("Wirklich verwerfen? Das kann nicht rückgängig gemacht werden."), true}) ==
            QMessageBox::Yes) {
            copy.Discard();
            return TAntwort::Verworfen;
        }
    }

    // Read again into the document itself, so that everything holding it keeps holding it; the bytes were read
    // once already, so only a lack of memory can fail here, and it leaves an empty document.
    try {
        TMemoryStream memory(content.Document);
        Bearbeitung().Clear(); // its steps point into the objects the reading replaces
        NotaroDatei->LoadFromStream(memory, kSnapshotBuffer);
    } catch (...) {
        copy.Release();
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
    return TAntwort::Wiederhergestellt;
}
