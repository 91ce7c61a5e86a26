/*
 * Converts between stored mark IDs and what a mark cell shows, offers and accepts, with the
 * pupil's class choosing the mark type. KlasseOf finds the class, and NotentypOf turns it (or its
 * absence) into the type that filters both PickItems and Entered. ToStore runs Entered and then
 * refuses, by throwing, a non-empty text that matched no allowed mark, instead of returning -1.
 */
#include "MarkCells.h"

#include "model/Klasse.h"
#include "model/Kurs.h"
#include "model/Note.h"
#include "model/Schueler.h"

#include "GridDataSource.h"

#include "ui/AnsiText.h"
#include "ui/Translation.h"

const TKlasse* TMarkCells::KlasseOf(const TKlassenListe& klassen, const TSchueler& schueler) {
    return klassen.FindByID(schueler.KlasseID);
}

std::int32_t TMarkCells::NotentypOf(const TKlasse* klasse) {
    return klasse != nullptr ? klasse->Notentyp : TNote::TypAlleKlassen;
}

TCellValue TMarkCells::Shown(const TNoten& noten, std::int32_t id) {
    const TNote* note = noten.FindByID(id);
    // The text is taken from the catalogue each time, so a renamed mark shows its new text.
    return TCellValue::Text(note != nullptr ? note->Text.view() : std::string_view());
}

std::vector<TGridPickItem> TMarkCells::PickItems(const TNoten& noten, const TKlasse* klasse) {
    const std::int32_t notentyp = NotentypOf(klasse);
    std::vector<TGridPickItem> items;
    for (const TNote* note : noten) {
        if (note->PasstZuNotentyp(notentyp)) {
            // Each item keeps a pointer to its catalogue mark, so the list only holds while
            // `noten` keeps those marks.
            items.push_back({note->Text.str(), note});
        }
    }
    return items;
}

std::int32_t TMarkCells::Entered(const TNoten& noten, const TKlasse* klasse, const TCellValue& value) {
    if (value.IsNull()) {
        return -1;
    }
    return noten.IDByText(value.ToText(), NotentypOf(klasse));
}

std::int32_t TMarkCells::ToStore(const TNoten& noten, const TKlasse* klasse, const TCellValue& value,
                                 const TSchueler& schueler, const TKurs& kurs) {
    const std::int32_t id = Entered(noten, klasse, value);
    // Only a non-empty text that matched nothing is refused; a null value or an empty text gives
    // -1, so clearing a cell removes the mark.
    if (id == -1 && !value.IsNull() && !value.ToText().empty()) {
        // Named with the pupil and the subject: the notice may come after the cursor has moved on.
        throw ERefusedEntry(Translate("„%1“ ist keine Note für %2 in %3. Die Note bleibt, wie sie war.")
                                .arg(AnsiToQString(value.ToText()),
                                     AnsiToQString(schueler.Nachname.view()) + QStringLiteral(", ") +
                                         AnsiToQString(schueler.Vorname.view()),
                                     AnsiToQString(kurs.Name.view()))
                                .toStdString());
    }
    return id;
}
