#pragma once

#include <cstdint>

// The fields a teacher can change. A course's seven marks come first, in the order of TKurs::NoteAt.
enum class TFeld : std::uint8_t {
    Note1,
    Note2,
    Note3,
    Note4,
    Note5,
    Endnote1,
    Endnote2,
    Position, // of a course
    Merkmal,  // of a course
    Verhalten,
    Mitarbeit,
    Unterrichtstage,
    Versaeumnisse,
    Fehltage,
    FehltageU,
    Fehlstunden,
    FehlstundenU,
    Bemerkung, // a remark of the pupil, as a whole (inserted, removed, or its three values changed)
};
