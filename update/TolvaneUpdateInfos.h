#pragma once

#include "TolvaneURI.h"
#include "core/TolvaneExceptions.h"
#include "core/TolvaneGuid.h"
#include "core/TolvaneLists.h"

#include <cstdint>
#include <istream>
#include <string>

// One update package of a product, as the update information offers it.
class TTolvaneUpdateInfo : public TTolvaneObject {
public:
    TGuid ProductCode;
    std::string Version;    // the version the package installs
    std::string Minimum;    // the lowest installed version the package may be applied to
    std::int32_t Size = -1; // size of the download, handed on to the updater
    TTolvaneURI Link;       // where the updater fetches the package
};

// The update information could not be read: an unreadable file, a document that is not well-formed XML, or a
// product code that is not a GUID.
class ETolvaneUpdateInfoError : public ETolvaneException {
public:
    using ETolvaneException::ETolvaneException;
};

// The packages of an update-information document, in document order, one entry per Package element of every
// Product element below the root. Element and attribute names are matched without regard to letter case;
// character references are resolved, but a document type declaration is skipped, so that no entity it declares
// is ever expanded. Reading replaces the whole content; on an error the list is left empty.
class TTolvaneUpdateInfos {
public:
    // The largest document read; the update information is a few lines, and a server must not be able to fill
    // the memory.
    static constexpr std::size_t MaxDocumentSize = 4 * 1024 * 1024;

    void LoadFromFile(const std::string& fileName);
    void LoadFromStream(std::istream& stream);

    std::int32_t Count() const { return FItems.Count(); }
    const TTolvaneUpdateInfo& Items(std::int32_t index) const;
    void Clear() { FItems.Clear(); }

private:
    TTolvaneArrayList FItems; // owns its TTolvaneUpdateInfo entries
};
