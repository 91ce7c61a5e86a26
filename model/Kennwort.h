#pragma once

#include <array>
#include <string_view>

// The RIPEMD-160 digest of a file password, as the file stores it.
using TKennwortHash = std::array<unsigned char, 20>;

// RIPEMD-160 over the password's Windows-1252 bytes as typed, with nothing added; the empty password gives
// the digest of the empty message.
TKennwortHash HashKennwort(std::string_view password);

// Whether two digests are equal in every byte.
bool SameKennwortHash(const TKennwortHash& a, const TKennwortHash& b);
