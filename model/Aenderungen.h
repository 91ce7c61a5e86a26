#pragma once

#include <optional>

class TNotaroDatei;

// How many values a teacher changed between two states of one school: the fields the edit path changes (the
// marks, Position and Merkmal of the courses; conduct, participation and the absence counters of the pupils; the
// remarks), one per field or remark. None when the two are not states of the same school (other pupils or
// courses), where a count would mean nothing. Used to say what dropping unsaved changes would lose.
std::optional<int> ZaehleAenderungen(const TNotaroDatei& vorher, const TNotaroDatei& nachher);
