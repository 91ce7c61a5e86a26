/*
 * Holds the whole data file in memory and moves it between disk and memory. Loading first settles
 * an interrupted save, reads into a fresh document and swaps the stored fields in only after the
 * read succeeds, so a failed load leaves the open document as it was. Saving goes through a safe
 * file stream and restores the changed flag when it fails. The count of open marks uses the same
 * visitor as the list of open marks. One global document, reached through NotaroDatei, is created
 * and freed here, always after the edit history is cleared.
 */
#include "NotaroDatei.h"
#include "OffeneNoten.h"

#include "Bearbeitung.h"

#include "core/TolvaneText.h"
#include "persistence/Errors.h"
#include "persistence/Stream.h"
#include "persistence/TolvaneFiler.h"

#include <memory>
#include <stdexcept>
#include <utility>

// The pointer table is built on each call; indices 0..6 are the mark columns, 12 is Spalte13.
// Out-of-range indices throw.
TVisibleCol& TVisibleCols::operator[](int index) {
    TVisibleCol* const entries[Count] = {&Note1,    &Note2,    &Note3,      &Note4,       &Note5,
                                         &Endnote1, &Endnote2, &Fachstatus, &Schwerpunkt, &Unterrichtsart,
                                         &Merkmal,  &Position, &Spalte13,   &Tutor,       &Fachlehrer};
    if (index < 0 || index >= Count) {
        throw std::out_of_range("TVisibleCols");
    }
    return *entries[index];
}

// Geaendert is cleared before the first byte is written; SaveToFile puts it back if the write
// fails.
void TNotaroDatei::WriteTo(TTolvaneWriter& writer) {
    Geaendert = false;
    writer.WriteInteger(Version);
    writer.WriteInteger(Wert1);
    writer.WriteBoolean(KeinKennwort);
    // Exactly the 20 bytes of the digest, with no length prefix.
    writer.WriteBuffer(KennwortHash.data(), KennwortHash.size());
    writer.WriteObject(Klassen);
    writer.WriteObject(Schueler);
    writer.WriteObject(Zeugnisbemerkungen);
    writer.WriteObject(Noten);
    writer.WriteObject(Zeugnisbeurteilungen);
    writer.WriteObject(Versetzungsarten);
    writer.WriteObject(Empfehlungen);
    writer.WriteObject(Abschluesse);
    writer.WriteObject(Abschlussarten);
    writer.WriteInteger(Mandant);
    writer.WriteInteger(SignaturID);
    writer.WriteInteger(ZeitraumID);
    writer.WriteString(Signatur);
    writer.WriteString(Zeitraum);
    writer.WriteString(Bemerkung);
    // Each of the fifteen columns writes its flag followed by its caption.
    for (int i = 0; i < TVisibleCols::Count; ++i) {
        writer.WriteBoolean(VisibleCols[i].Visible);
        writer.WriteString(VisibleCols[i].Caption);
    }
    writer.WriteBoolean(PositionEditierbar);
    writer.WriteBoolean(MerkmalEditierbar);
    writer.WriteBoolean(WeitereDaten); // stored in this order although declared the other way round
    writer.WriteBoolean(WeitereDatenGruppe1);
}

// Lists are read into the existing list objects; on a failing read the document is left half
// filled, which is why LoadFromOpenFile reads into a fresh one.
void TNotaroDatei::ReadFrom(TTolvaneReader& reader) {
    Version = reader.ReadInteger();
    Wert1 = reader.ReadInteger();
    KeinKennwort = reader.ReadBoolean();
    reader.ReadBuffer(KennwortHash.data(), KennwortHash.size());
    reader.ReadObject(Klassen);
    reader.ReadObject(Schueler);
    reader.ReadObject(Zeugnisbemerkungen);
    reader.ReadObject(Noten);
    reader.ReadObject(Zeugnisbeurteilungen);
    reader.ReadObject(Versetzungsarten);
    reader.ReadObject(Empfehlungen);
    reader.ReadObject(Abschluesse);
    reader.ReadObject(Abschlussarten);
    Mandant = reader.ReadInteger();
    SignaturID = reader.ReadInteger();
    ZeitraumID = reader.ReadInteger();
    reader.ReadString(Signatur);
    reader.ReadString(Zeitraum);
    reader.ReadString(Bemerkung);
    for (int i = 0; i < TVisibleCols::Count; ++i) {
        VisibleCols[i].Visible = reader.ReadBoolean();
        reader.ReadString(VisibleCols[i].Caption);
    }
    PositionEditierbar = reader.ReadBoolean();
    MerkmalEditierbar = reader.ReadBoolean();
    WeitereDaten = reader.ReadBoolean();
    WeitereDatenGruppe1 = reader.ReadBoolean();
}

// Swaps only fields that are stored; Geaendert, Bearbeitungen, Dateiname and
// UnterbrochenesSpeichern stay with this object. Lists swap their items, so the list objects
// themselves keep their addresses. Being noexcept, the takeover cannot stop halfway after a
// successful read.
void TNotaroDatei::TakeOverStoredFields(TNotaroDatei& other) noexcept {
    using std::swap;
    swap(KeinKennwort, other.KeinKennwort);
    swap(KennwortHash, other.KennwortHash);
    swap(Version, other.Version);
    swap(Wert1, other.Wert1);
    Klassen.SwapItems(other.Klassen);
    Schueler.SwapItems(other.Schueler);
    Zeugnisbemerkungen.SwapItems(other.Zeugnisbemerkungen);
    Noten.SwapItems(other.Noten);
    Zeugnisbeurteilungen.SwapItems(other.Zeugnisbeurteilungen);
    Versetzungsarten.SwapItems(other.Versetzungsarten);
    Empfehlungen.SwapItems(other.Empfehlungen);
    Abschluesse.SwapItems(other.Abschluesse);
    Abschlussarten.SwapItems(other.Abschlussarten);
    swap(Mandant, other.Mandant);
    swap(SignaturID, other.SignaturID);
    swap(ZeitraumID, other.ZeitraumID);
    swap(Signatur, other.Signatur);
    swap(Zeitraum, other.Zeitraum);
    swap(Bemerkung, other.Bemerkung);
    for (int i = 0; i < TVisibleCols::Count; ++i) {
        swap(VisibleCols[i].Visible, other.VisibleCols[i].Visible);
        swap(VisibleCols[i].Caption, other.VisibleCols[i].Caption);
    }
    swap(PositionEditierbar, other.PositionEditierbar);
    swap(MerkmalEditierbar, other.MerkmalEditierbar);
    swap(WeitereDatenGruppe1, other.WeitereDatenGruppe1);
    swap(WeitereDaten, other.WeitereDaten);
}

namespace {

// Opens a data file for reading; refuses one too large to be a data file.
std::unique_ptr<TFileStream> OpenDataFile(const std::string& fileName) {
    auto stream = std::make_unique<TFileStream>(fileName, TFileStream::Mode::Read);
    // Checked before any byte is read, so a huge file never reaches the reader's allocations.
    if (stream->Size() > TNotaroDatei::MaxDateigroesse) {
        throw EFileReadError(fileName, TolvaneText("Die Datei ist größer als 1 GiB und damit keine Notaro-Datei."));
    }
    return stream;
}

} // namespace

// Any std::exception from reading becomes EFileReadError naming the file; an out-of-memory error
// gets its own message instead of the library's text.
void TNotaroDatei::LoadFromOpenFile(TStream& stream, const std::string& fileName) {
    auto fresh = std::make_unique<TNotaroDatei>();
    try {
        fresh->LoadFromStream(stream, DateiPuffer);
    } catch (const std::bad_alloc&) {
        throw EFileReadError(fileName, TolvaneText("Nicht genügend Arbeitsspeicher."));
    } catch (const std::exception& error) {
        throw EFileReadError(fileName, error.what());
    }
    // Reached only after the whole stream was read without error.
    TakeOverStoredFields(*fresh);
    Dateiname = fileName;
    Geaendert = false;
    // `fresh` now holds the previous content and frees it.
}

void TNotaroDatei::LoadFromFile(const std::string& fileName) {
    // Settling comes before opening because it may complete or drop an interrupted save and so
    // change what the file holds.
    const TJournalOutcome journal = TSaveJournal::Settle(fileName);
    const auto stream = OpenDataFile(fileName);
    LoadFromOpenFile(*stream, fileName);
    // Set only when the load succeeded; a failing load leaves the previous value.
    UnterbrochenesSpeichern = journal;
}

void TNotaroDatei::LoadFromFile(const std::string& fileName, std::vector<unsigned char>& bytes) {
    const TJournalOutcome journal = TSaveJournal::Settle(fileName);
    const auto file = OpenDataFile(fileName);
    std::vector<unsigned char> content;
    try {
        // The buffer is sized once from the file size; a file that shrinks meanwhile makes Read
        // return 0 early.
        content.resize(static_cast<std::size_t>(file->Size()));
        std::size_t got = 0;
        while (got < content.size()) {
            const std::size_t n = file->Read(content.data() + got, content.size() - got);
            if (n == 0) {
                break;
            }
            got += n;
        }
        content.resize(got); // cut short meanwhile: the reader reports what is missing
    } catch (const std::bad_alloc&) {
        throw EFileReadError(fileName, TolvaneText("Nicht genügend Arbeitsspeicher."));
    } catch (const std::exception& error) {
        throw EFileReadError(fileName, error.what());
    }
    // The document is read from memory so that `bytes` can receive exactly the bytes that were
    // parsed.
    TMemoryStream memory(std::move(content));
    LoadFromOpenFile(memory, fileName);
    // Assigned only after a successful load, so `bytes` keep their old content on failure.
    bytes = memory.TakeBytes();
    UnterbrochenesSpeichern = journal;
}

void TNotaroDatei::SaveToFile() {
    // Remembered because WriteTo clears Geaendert before anything is on disk.
    const bool wasChanged = Geaendert;
    try {
        TSafeFileStream stream(Dateiname);
        SaveToStream(stream, DateiPuffer);
        // Commit runs only after the whole document was written to the stream.
        stream.Commit();
    } catch (const EFCreateError&) {
        Geaendert = wasChanged;
        throw;
    } catch (const std::exception& error) {
        Geaendert = wasChanged;
        throw EFileWriteError(Dateiname, error.what());
    }
}

// Counts by the same rule as OffeneNoten, so the welcome view and the list of missing marks give
// the same number.
int TNotaroDatei::CountOffeneNoten() const {
    int count = 0;
    ForEachOffeneNote(*this, [&count](const TSchueler&, const TKurs&, int) { ++count; });
    return count;
}

int TNotaroDatei::CountKurse() const {
    int count = 0;
    for (const TSchueler* schueler : Schueler) {
        count += schueler->Kurse.Count();
    }
    return count;
}

namespace {
// Owns the global document; NotaroDatei is a non-owning pointer to it.
std::unique_ptr<TNotaroDatei> GlobalDocument;
}

TNotaroDatei* NotaroDatei = nullptr;

void CreateNotaroDatei() {
    Bearbeitung().Clear(); // its steps point into the document that goes
    // Cleared first so that NotaroDatei never points at the old document while it is replaced; if
    // construction throws, it stays null.
    NotaroDatei = nullptr;
    GlobalDocument = std::make_unique<TNotaroDatei>();
    NotaroDatei = GlobalDocument.get();
}

void FreeNotaroDatei() {
    // Same order as CreateNotaroDatei: history, pointer, then the document itself.
    Bearbeitung().Clear();
    NotaroDatei = nullptr;
    GlobalDocument.reset();
}
