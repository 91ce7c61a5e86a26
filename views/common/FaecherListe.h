#pragma once

#include "persistence/AnsiString.h"

#include <QString>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

// The subjects of a class (or of the whole school): each course name once, kept sorted by name in German
// collation without regard to case, each with the ID of the first course added under that name. A name that is
// already there, in any spelling of upper and lower case, is ignored, so the first spelling and its ID stay.
class TFaecherListe {
public:
    struct TEintrag {
        AnsiString Text;
        std::int32_t ID = -1;
    };

    int Count() const { return static_cast<int>(FEintraege.size()); }
    const TEintrag& Items(int index) const { return FEintraege.at(static_cast<std::size_t>(index)); }

    void Clear();
    // Adds the name with its ID at its sorted place; false when the name is present already.
    bool Add(const AnsiString& text, std::int32_t id);
    // The index of the entry with this name (in any case), -1 when none.
    int IndexOf(const AnsiString& text) const;

private:
    // The first index whose name does not sort before `key`.
    std::size_t LowerBound(const QString& key) const;

    std::vector<TEintrag> FEintraege;
    std::vector<QString> FSchluessel;         // the names as shown, beside the entries, for comparing
    std::unordered_set<std::string> FGesehen; // every spelling met: most repeats are found without collating
};
