/*
 * Keeps subject names in a vector sorted by collation, with a second vector of QString keys at the
 * same indexes that binary search runs on. Add inserts into both vectors at one index, so they
 * stay aligned. Before any collation, the set FGesehen filters out exact byte-for-byte repeats.
 */
#include "FaecherListe.h"

#include "grid/GridSorter.h"
#include "ui/AnsiText.h"

#include <algorithm>
#include <iterator>

void TFaecherListe::Clear() {
    FEintraege.clear();
    FSchluessel.clear();
    FGesehen.clear();
}

// Uses std::lower_bound with the shared collator. This relies on FSchluessel being sorted by that
// same collator, which Add keeps true.
std::size_t TFaecherListe::LowerBound(const QString& key) const {
    const QCollator& collator = TGridSorter::Collator();
    const auto at = std::lower_bound(FSchluessel.begin(), FSchluessel.end(), key,
                                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return static_cast<std::size_t>(std::distance(FSchluessel.begin(), at));
}

bool TFaecherListe::Add(const AnsiString& text, std::int32_t id) {
    // A spelling is recorded even when the collation check below then refuses it, so a later
    // repeat of that exact spelling returns false right here.
    if (!FGesehen.insert(text.str()).second) {
        return false;
    }
    const QString key = AnsiToQString(text.view());
    const std::size_t at = LowerBound(key);
    // A name equal under collation, such as a different case of one already present, is refused,
    // so the first spelling and its ID stay.
    if (at < FSchluessel.size() && TGridSorter::Collator().compare(FSchluessel[at], key) == 0) {
        return false;
    }
    FEintraege.insert(FEintraege.begin() + static_cast<std::ptrdiff_t>(at), TEintrag{text, id});
    FSchluessel.insert(FSchluessel.begin() + static_cast<std::ptrdiff_t>(at), key);
    return true;
}

// FGesehen records spellings but not indexes, so the lookup always goes through collation.
int TFaecherListe::IndexOf(const AnsiString& text) const {
    const QString key = AnsiToQString(text.view());
    const std::size_t at = LowerBound(key);
    if (at < FSchluessel.size() && TGridSorter::Collator().compare(FSchluessel[at], key) == 0) {
        return static_cast<int>(at);
    }
    return -1;
}
