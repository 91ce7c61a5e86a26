#pragma once

#include "persistence/AnsiString.h"
#include "persistence/TolvanePersistentList.h"

#include <cstdint>

// A report-card remark: an entry of the document's remark catalogue, or a remark of one pupil.
class TBemerkung : public TTolvanePersistent {
    TOLVANE_PERSISTENT_CLASS(TBemerkung)

public:
    // The most characters of Text a teacher may type: what a report card can hold of one remark. A longer text
    // that comes with a file stays as it is.
    static constexpr int MaxTextZeichen = 4000;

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
