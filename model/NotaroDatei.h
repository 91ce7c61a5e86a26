#pragma once

#include "Bemerkung.h"
#include "Katalog.h"
#include "Kennwort.h"
#include "Klasse.h"
#include "Kurs.h"
#include "Note.h"
#include "Schueler.h"

#include "persistence/AnsiString.h"
#include "persistence/ByteBool.h"
#include "persistence/SaveJournal.h"
#include "persistence/TolvanePersistent.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Visibility and caption of one configurable marks-grid column. An empty caption keeps the built-in one.
struct TVisibleCol {
    ByteBool Visible = true;
    AnsiString Caption;
};

// The fifteen column settings of a file, in file order.
struct TVisibleCols {
    TVisibleCol Note1;
    TVisibleCol Note2;
    TVisibleCol Note3;
    TVisibleCol Note4;
    TVisibleCol Note5;
    TVisibleCol Endnote1;
    TVisibleCol Endnote2;
    TVisibleCol Fachstatus;
    TVisibleCol Schwerpunkt;
    TVisibleCol Unterrichtsart;
    TVisibleCol Merkmal;
    TVisibleCol Position;
    TVisibleCol Spalte13{false, {}}; // governs no column
    TVisibleCol Tutor;
    TVisibleCol Fachlehrer;

    static constexpr int Count = 15;
    // Entry 0..14 in file order; the seven mark columns are 0..6 (Note1..Endnote2).
    TVisibleCol& operator[](int index);
    const TVisibleCol& operator[](int index) const { return (*const_cast<TVisibleCols*>(this))[index]; }
};

// The open data file: header, the nine lists of the school's data and the display settings of the marks grids.
// The file is nothing but this object's WriteTo output.
class TNotaroDatei : public TTolvanePersistent {
    TOLVANE_PERSISTENT_CLASS(TNotaroDatei)

public:
    static constexpr std::int32_t AktuelleVersion = 8;
    static constexpr int DateiPuffer = 1024; // the filer's buffer for the data file
    // Far more than any school's file holds; a larger file is damaged or hostile and is not read.
    static constexpr std::int64_t MaxDateigroesse = std::int64_t{1} << 30;

    // Every edit of the document ends here: it is changed, and one edit further on.
    void MarkGeaendert() {
        Geaendert = true;
        ++Bearbeitungen;
    }

    ByteBool KeinKennwort = false;
    TKennwortHash KennwortHash{};
    std::int32_t Version = AktuelleVersion;
    std::int32_t Wert1 = -1; // carried
    bool Geaendert = false;  // not stored: changed since the last load or save
    // Not stored: how many edits the document has seen since it was made, never reset; whoever keeps a copy of
    // it (the crash recovery) can tell by this whether the copy is behind.
    std::uint64_t Bearbeitungen = 0;
    TKlassenListe Klassen;
    std::string Dateiname; // not stored: full path of the file, in the file system's encoding
    // Not stored: what the last successful LoadFromFile found of an interrupted save of the file before it read
    // it (completed or dropped; see TSaveJournal), for the caller to tell the user; None when nothing.
    TJournalOutcome UnterbrochenesSpeichern = TJournalOutcome::None;
    TSchuelerListe Schueler;
    TZeugnisbemerkungen Zeugnisbemerkungen;
    TNoten Noten;
    TZeugnisbeurteilungen Zeugnisbeurteilungen;
    TVersetzungsarten Versetzungsarten;
    TEmpfehlungen Empfehlungen;
    TAbschluesse Abschluesse;
    TAbschlussarten Abschlussarten;
    std::int32_t Mandant = -1;
    std::int32_t SignaturID = -1;
    std::int32_t ZeitraumID = -1;
    AnsiString Signatur;
    AnsiString Zeitraum;
    AnsiString Bemerkung;
    TVisibleCols VisibleCols;
    ByteBool PositionEditierbar = true;
    ByteBool MerkmalEditierbar = true;
    ByteBool WeitereDatenGruppe1 = true;
    ByteBool WeitereDaten = false;

    // Sets Geaendert to false, then writes the fields in file order.
    void WriteTo(TTolvaneWriter& writer) override;
    // Reads the fields in file order; Geaendert and Dateiname stay as they are.
    void ReadFrom(TTolvaneReader& reader) override;

    // Reads the whole file into a fresh document and takes it over only when every byte of it was read; then
    // Dateiname is `fileName` and Geaendert false. On failure this document, Dateiname included, is as before
    // and the error (EFOpenError or EFileReadError) names the file. Only a regular file of at most
    // MaxDateigroesse bytes is read: anything else is refused before a byte is read.
    // First an interrupted save of the file is completed or dropped (TSaveJournal::Settle), so that what is read
    // is the file as one save or the other left it; UnterbrochenesSpeichern says what was found.
    void LoadFromFile(const std::string& fileName);
    // The same, reading the file once into `bytes`, which hold the file's content afterwards.
    void LoadFromFile(const std::string& fileName, std::vector<unsigned char>& bytes);

    // Writes the document to Dateiname through TSafeFileStream: a temporary file beside it that replaces the file
    // only when complete and on the disk, or, where the file must be written in place, after a journal of the new
    // content. On failure Geaendert is as before the save, no temporary file is left, the error (EFCreateError or
    // EFileWriteError) propagates, and the previous file is untouched, except when the disk failed while the file
    // was written in place: then the next LoadFromFile completes the save from its journal.
    void SaveToFile();

    // Marks still to be entered: mark references that are exactly 0 in the visible mark columns, counted over
    // every course of every pupil by the rule the list of missing marks follows too (ForEachOffeneNote).
    int CountOffeneNoten() const;
    // All courses of all pupils.
    int CountKurse() const;
    // Whether opening the file asks for its password.
    bool KennwortAbfragen() const { return WeitereDaten && !KeinKennwort; }

private:
    void LoadFromOpenFile(TStream& stream, const std::string& fileName);
    void TakeOverStoredFields(TNotaroDatei& other) noexcept;
};

// The one process-wide document; none until CreateNotaroDatei.
extern TNotaroDatei* NotaroDatei;
// Creates a new, empty global document (freeing one that exists).
void CreateNotaroDatei();
// Frees the global document; NotaroDatei is none afterwards.
void FreeNotaroDatei();
