#pragma once

#include "CellValue.h"
#include "GridColumn.h"

#include <cstdint>
#include <vector>

class TKlasse;
class TKlassenListe;
class TKurs;
class TNoten;
class TSchueler;

// The rules for cells that hold a mark, shared by every marks grid and the report-card details. A mark is
// stored as the ID of a catalogue mark (-1 for none) but a grid only ever sees its text.
//
// The class of the pupil decides which marks may be given: those whose Typ equals the class's Notentyp, and
// those of Typ 2, which every class may use. A pupil whose KlasseID names no class of the document is treated
// as a class that may use only the Typ-2 marks: it is offered only those, and only those can be entered. Its
// stored marks still show, and nothing is changed unless the user enters a mark.
class TMarkCells {
public:
    // The class whose ID equals the pupil's KlasseID, or none.
    static const TKlasse* KlasseOf(const TKlassenListe& klassen, const TSchueler& schueler);
    // The mark type that governs entry for a pupil of `klasse` (none: the Typ of the marks every class may use).
    static std::int32_t NotentypOf(const TKlasse* klasse);

    // What the cell shows: the text of the first catalogue mark with this ID; empty text for an ID that no mark
    // has, -1 included.
    static TCellValue Shown(const TNoten& noten, std::int32_t id);

    // The pick-list items for a pupil of `klasse`: the marks it may be given, in catalogue order, each with its
    // mark attached.
    static std::vector<TGridPickItem> PickItems(const TNoten& noten, const TKlasse* klasse);

    // The mark ID to store for an entered value: -1 for null; for a text, the ID of the first catalogue mark
    // with exactly that text that the class may be given, else -1. Other values count as their text.
    static std::int32_t Entered(const TNoten& noten, const TKlasse* klasse, const TCellValue& value);
    // The same for a data source's SetValue, which must not wipe out a mark for a typing slip: a text that is no
    // mark the class may be given raises ERefusedEntry naming it, the pupil and the subject of `kurs`, and
    // nothing is to be stored.
    static std::int32_t ToStore(const TNoten& noten, const TKlasse* klasse, const TCellValue& value,
                                const TSchueler& schueler, const TKurs& kurs);
};
