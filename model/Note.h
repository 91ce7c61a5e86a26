#pragma once

#include "persistence/AnsiString.h"
#include "persistence/TolvanePersistentList.h"

#include <cstdint>
#include <string_view>

// One entry of the marks catalogue. Mark fields of courses and pupils hold its ID.
class TNote : public TTolvanePersistent {
    TOLVANE_PERSISTENT_CLASS(TNote)

public:
    static constexpr std::int32_t TypAlleKlassen = 2; // offered to every class, whatever its Notentyp

    std::int32_t ID = -1;
    AnsiString Text;       // the mark as shown and chosen
    AnsiString Zusatztext; // carried
    float Wert = 0.0F;     // carried
    std::int32_t Typ = -1; // offered to classes whose Notentyp equals it

    // Whether the mark may be given to a pupil of a class with this Notentyp.
    bool PasstZuNotentyp(std::int32_t notentyp) const { return Typ == notentyp || Typ == TypAlleKlassen; }

    void WriteTo(TTolvaneWriter& writer) override;
    void ReadFrom(TTolvaneReader& reader) override;
};

// The marks catalogue. Lookups are linear scans in catalogue order; the first match wins.
class TNoten : public TTypedPersistentList<TNote> {
    TOLVANE_PERSISTENT_CLASS(TNoten)

public:
    TNote* FindByID(std::int32_t id) const;
    // The Text of the mark with this ID, or empty when there is none.
    AnsiString TextByID(std::int32_t id) const;
    // The ID of the first mark whose Text equals `text` exactly and that fits `typ`; -1 when none does.
    std::int32_t IDByText(std::string_view text, std::int32_t typ) const;
};
