#pragma once

#include "persistence/AnsiString.h"
#include "persistence/TolvanePersistentList.h"

#include <cstdint>

// A report-card remark: an entry of the document's remark catalogue, or a remark of one pupil.
class TBemerkung : public TTolvanePersistent {
    TOLVANE_PERSISTENT_CLASS(TBemerkung)

public:
    AnsiString Merkmal;
    std::int32_t Position = 0; // order on the report card
    AnsiString Text;
    AnsiString Kuerzel; // short code of a catalogue entry; empty for remarks a teacher adds

    void WriteTo(TTolvaneWriter& writer) override;
    void ReadFrom(TTolvaneReader& reader) override;
};

class TZeugnisbemerkungen : public TTypedPersistentList<TBemerkung> {
    TOLVANE_PERSISTENT_CLASS(TZeugnisbemerkungen)
};
