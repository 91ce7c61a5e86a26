#pragma once

#include "Feld.h"

#include "persistence/AnsiString.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

class TBemerkung;
class TKurs;
class TSchueler;

// A stored value exactly as the document holds it: an ID or number (-1 included) or Windows-1252 bytes.
using TWert = std::variant<std::int32_t, AnsiString>;

// What an edit changed, for the views that show it: the pupil always, the course for a course field, the
// remark's index in the pupil's list for a remark. Also where an undone edit is brought back into sight.
struct TBearbeitungsZiel {
    TSchueler* Schueler = nullptr;
    TKurs* Kurs = nullptr;
    TFeld Feld = TFeld::Note1;
    int Bemerkung = -1; // index in the pupil's Bemerkungen
    int Ansicht = 0;    // the view the edit was made in (TBearbeitung::Ansicht when it was made)
};

// One undoable step: what the teacher did in one go (a mark, the details of a pupil, all remarks deleted).
// It names its target and keeps the old and new values, never a copy of the document.
class TSchritt {
public:
    enum class TArt : std::uint8_t {
        Feld,           // one field of a course or a pupil
        Zeugnisdetails, // the details of a pupil stored together
        BemerkungHinzugefuegt,
        BemerkungGeaendert,
        BemerkungGeloescht,
        AlleBemerkungenGeloescht,
    };

    TArt Art = TArt::Feld;
    TBearbeitungsZiel Ziel;
    // The value the step sets, for its name ("Note 2- für ..."); the first field's for a step of several.
    TWert Neu;

    // One change: a field of the target, or a remark going into or out of the pupil's list.
    struct TAenderung {
        enum class TArt : std::uint8_t { Feld, Einfuegen, Entfernen, BemerkungFelder };
        TArt Art = TArt::Feld;
        TFeld Feld = TFeld::Note1;
        TWert Alt;
        TWert Neu;
        int Index = -1;                       // of the remark in the pupil's list
        std::unique_ptr<TBemerkung> Gehalten; // a remark while it is out of the list
        // The remark's Position, Merkmal and Text before and after (BemerkungFelder).
        std::int32_t AltPosition = 0, NeuPosition = 0;
        AnsiString AltMerkmal, NeuMerkmal, AltText, NeuText;
    };
    std::vector<TAenderung> Aenderungen;
    // About how many bytes of memory the step holds, its texts and held remarks included; set when it is kept.
    std::size_t Groesse = 0;
    // A later edit of the same fields of the same target may join this step (typing into a counter).
    bool Verschmelzbar = false;

    TSchritt();
    ~TSchritt();
    TSchritt(TSchritt&&) noexcept;
    TSchritt& operator=(TSchritt&&) noexcept;
};

// The one path through which every change a teacher makes reaches the document: it applies the change,
// marks the document changed (once per applied edit, undo and redo included), keeps it for undo and tells
// whoever listens which object changed, so that every view showing it repaints.
//
// The history belongs to the open document: it addresses the pupils, courses and remarks by pointer, which
// holds while that document lives. Whoever replaces the document's content calls Clear (CreateNotaroDatei and
// FreeNotaroDatei do it themselves). Steps that change no value mark the document changed but are not kept.
class TBearbeitung {
public:
    // How many steps are kept, and about how much memory they may hold together; beyond either the oldest go
    // first. The newest step stays whatever it holds, so that the last edit can always be undone.
    static constexpr std::size_t MaxSchritte = 100000;
    static constexpr std::size_t MaxBytes = std::size_t{64} * 1024 * 1024;

    using TAenderungsHoerer = std::function<void(const TBearbeitungsZiel&)>;
    using TVerlaufsHoerer = std::function<void()>;

    // One field of a course of the pupil becomes `wert` (a mark ID, a Position, Merkmal bytes).
    void SetzeKurs(TSchueler& schueler, TKurs& kurs, TFeld feld, TWert wert);
    // Fields of the pupil (conduct, participation, counters) become the given values, as one step. With
    // `verschmelzen`, a step that sets the same fields of the same pupil directly after another such step joins it:
    // "1", "12" typed into a counter are one step from the old value to 12, and one that ends where it began is
    // none.
    void SetzeSchueler(TSchueler& schueler, const std::vector<std::pair<TFeld, TWert>>& werte,
                       bool verschmelzen = false);
    // Inserts a remark into the pupil's list at `index`.
    void BemerkungEinfuegen(TSchueler& schueler, int index, std::unique_ptr<TBemerkung> bemerkung);
    // The remark at `index` takes the three values.
    void BemerkungAendern(TSchueler& schueler, int index, std::int32_t position, AnsiString merkmal, AnsiString text);
    void BemerkungLoeschen(TSchueler& schueler, int index);
    void AlleBemerkungenLoeschen(TSchueler& schueler);
    // The last step takes nothing more in: what comes next is a step of its own (after a save, say).
    void Abschliessen();

    bool KannRueckgaengig() const { return FPosition > 0; }
    bool KannWiederherstellen() const { return FPosition < FSchritte.size(); }
    // The step the next undo or redo would take back or do again; none when there is none.
    const TSchritt* NaechstesRueckgaengig() const;
    const TSchritt* NaechstesWiederherstellen() const;
    // Takes back the last step and returns it (none when there is nothing to undo).
    const TSchritt* Rueckgaengig();
    const TSchritt* Wiederherstellen();
    std::size_t Anzahl() const { return FSchritte.size(); }
    // About how much memory the kept steps hold (the sum of their Groesse).
    std::size_t Bytes() const { return FBytes; }
    void Clear();

    // The view in which edits are being made now; kept with each step so that an undo can go back to it.
    int Ansicht = 0;

    // Listeners stay until removed by the id they were given.
    int HoereAenderungen(TAenderungsHoerer hoerer);
    int HoereVerlauf(TVerlaufsHoerer hoerer);
    void Entferne(int id);

private:
    void Ausfuehren(std::unique_ptr<TSchritt> schritt);
    // Keeps an applied step as the last one, dropping what was undone before it.
    void Behalten(std::unique_ptr<TSchritt> schritt);
    // Joins `schritt`, applied already, to the last step when it may; true when it did.
    bool Verschmelzen(TSchritt& schritt);
    void Anwenden(TSchritt& schritt, bool vorwaerts);
    void MeldeAenderung(const TBearbeitungsZiel& ziel);
    void MeldeVerlauf();

    std::deque<std::unique_ptr<TSchritt>> FSchritte;
    std::size_t FPosition = 0; // steps before it are done, from it on undone
    std::size_t FBytes = 0;
    int FNaechsteId = 1;
    std::vector<std::pair<int, TAenderungsHoerer>> FAenderungsHoerer;
    std::vector<std::pair<int, TVerlaufsHoerer>> FVerlaufsHoerer;
};

// The edit path of the open document.
TBearbeitung& Bearbeitung();
