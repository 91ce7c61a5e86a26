#include "Kennwort.h"

#include "core/TolvaneText.h"
#include "persistence/Errors.h"

#include <memory>
#include <openssl/evp.h>

TKennwortHash HashKennwort(std::string_view password) {
    // RIPEMD-160 lives in the default provider of OpenSSL 3.0.7 and later; fetch it explicitly so that a
    // missing algorithm is an error, not a silent fallback.
    std::unique_ptr<EVP_MD, decltype(&EVP_MD_free)> md(EVP_MD_fetch(nullptr, "RIPEMD160", nullptr), &EVP_MD_free);
    TKennwortHash digest{};
    unsigned int length = 0;
    if (md == nullptr || EVP_MD_get_size(md.get()) != static_cast<int>(digest.size()) ||
        EVP_Digest(password.data(), password.size(), digest.data(), &length, md.get(), nullptr) != 1 ||
        length != digest.size()) {
        throw Exception(TolvaneText("Das Kennwort kann nicht geprüft werden: RIPEMD-160 steht nicht zur Verfügung."));
    }
    return digest;
}

bool SameKennwortHash(const TKennwortHash& a, const TKennwortHash& b) {
    return a == b;
}
