#pragma once

#include "persistence/AnsiString.h"
#include "persistence/TolvanePersistentList.h"

#include <cstdint>

// One school class. Its pupils are the pupils of the document whose KlasseID equals its ID.
class TKlasse : public TTolvanePersistent {
    TOLVANE_PERSISTENT_CLASS(TKlasse)

public:
    std::int32_t ID = -1;
    AnsiString Name;
    std::int32_t Notentyp = 0; // selects which catalogue marks its pupils are offered

    void WriteTo(TTolvaneWriter& writer) override;
    void ReadFrom(TTolvaneReader& reader) override;
};

class TKlassenListe : public TTypedPersistentList<TKlasse> {
    TOLVANE_PERSISTENT_CLASS(TKlassenListe)

public:
    // The first class with this ID, or none.
    TKlasse* FindByID(std::int32_t id) const;
};
